// CommandActive: clear while the menu waits and in the book form, set inside the commands with
// dialogs of their own, and given back by every command and handler as it found it.
#include <vector>

#include "catalogue_fixture.h"

namespace app_test {
namespace {

TEST(CommandScope, NestedScopesGiveBackWhatEachFound) {
  app::Reset();
  {
    app::CommandScope command;
    {
      app::CommandScope handler;
      EXPECT_TRUE(app::AppState().command_active);
    }
    EXPECT_TRUE(app::AppState().command_active);
  }
  EXPECT_FALSE(app::AppState().command_active);
}

std::vector<bool> seen;

// Stands in for the F6 handler and notes whether CommandActive was set when it ran.
void Probe() {
  seen.push_back(app::AppState().command_active);
}

using CommandTest = CatalogueTest;

// The want key sees the flag of what it runs in: clear in Add and Edit, set inside the F4 dialog
// and in Find; F4 and Shift+F1 give back the flag they found.
TEST_F(CommandTest, WantKeysWorkInTheBookFormButNotInFind) {
  seen.clear();
  const std::string end_dialog =
      "\x17"
      "1";  // Ctrl+W ends the form, 1 answers the colour
  std::string in_add = "A" + F(6) + F(4) + F(6) + end_dialog + F(6) + kEsc;
  std::string in_edit = "E" + F(6) + Ext(84) + " " + F(6) + kEsc;
  std::string in_find = "F" + F(6) + F(4) + end_dialog + F(6) + kEsc;
  Run({{AddBookKeys("Austen", "Emma"), [] { screen::SetHotKey(64, Probe); }},
       {in_add + in_edit + in_find, nullptr},
       {"", [] { EXPECT_FALSE(app::AppState().command_active); }}});
  EXPECT_EQ(seen, (std::vector<bool>{false, true, false, false, false, true, true}));
}

}  // namespace
}  // namespace app_test
