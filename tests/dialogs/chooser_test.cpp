// The record chooser over a small indexed table of names on a headless screen: the frame and
// the first page, movement at the ends, capital letters acting as cursor keys, the search box,
// Esc giving the screen back, and a record number beyond 16 bits.
#include "dialogs/chooser.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/record_types.h"
#include "base/text.h"
#include "forms/forms.h"
#include "index/index.h"
#include "platform/headless.h"
#include "screen/screen.h"
#include "screen/screen_fixture.h"
#include "screen/window.h"
#include "support/sandbox.h"
#include "table/table.h"

namespace {

#pragma pack(push, 1)
struct Name {
  bool deleted;
  base::PString<15> name;
};
#pragma pack(pop)

Name record;

std::string NameKey() {
  std::string key = base::Upper(record.name.str());
  key.resize(15, ' ');
  return key;
}
std::string NameLine() {
  return base::RTrim(record.name.str());
}

std::string Ext(uint8_t scan) {
  return std::string(1, '\0') + static_cast<char>(scan);
}
const std::string kDown = Ext(80), kUp = Ext(72), kEnd = Ext(79), kHome = Ext(71);
const std::string kPgDn = Ext(81), kPgUp = Ext(73);

// The list of the tests: columns 10 to 69 of rows 6 to 19, as the catalogue places it.
constexpr int kX1 = 10, kY1 = 6, kX2 = 70, kY2 = 19;
constexpr uint8_t kBar = 0x71;   // blue on white (white backgrounds show as light grey)
constexpr uint8_t kList = 0x4F;  // white on red

struct Step {
  std::string keys;
  std::function<void()> check;  // runs once the keys are used up
};

class ChooserTest : public screen_test::HeadlessScreen {
 protected:
  void SetUp() override {
    HeadlessScreen::SetUp();
    table::Start();
    indexes::Start();
    forms::Start();
  }
  void TearDown() override {
    platform::headless::SetIdle({});
    HeadlessScreen::TearDown();
  }

  // NAMES.DBF with the names in that physical order, indexed by name, at its first record.
  static void OpenNames(const std::vector<std::string>& names) {
    table::CreateDbf("NAMES.DBF", {{"NAME", 'C', 15, 0}});
    table::USE("NAMES", record);
    for (const std::string& n : names) {
      table::ClearRecord();
      record.name.assign(n);
      table::Append();
    }
    indexes::Index_On(NameKey, "NAMES.IND");
    indexes::SET_INDEX_TO(NameKey, "NAMES.IND", 1);
    table::GoTop();
  }

  // Runs the chooser over the steps: each step's keys are fed when the earlier ones are used up,
  // and its check sees the screen after them (steps without keys: the screen as it stands). The
  // last step must leave the chooser.
  static int32_t Choose(const std::vector<Step>& steps) {
    size_t next = 0;
    platform::headless::SetIdle([&] {
      for (;;) {
        if (next > 0 && steps[next - 1].check) steps[next - 1].check();
        if (next == steps.size()) {
          ADD_FAILURE() << "the chooser still waits for a key";
          throw platform::headless::ScriptEnded{};
        }
        const std::string& keys = steps[next++].keys;
        if (!keys.empty()) return platform::headless::FeedKeys(keys);
      }
    });
    int32_t chosen = dialogs::ChooseRecord(kX1, kY1, kX2, kY2, "Pick a name  ", NameLine);
    platform::headless::SetIdle({});
    return chosen;
  }

  // The name shown on a list row, without its padding.
  static std::string RowName(int row) { return base::RTrim(Text(row, kX1, kX2 - 1)); }
  // The row of the highlight bar, 0 when none.
  static int BarRow() {
    for (int row = kY1; row <= kY2; ++row) {
      if (AttrAt(kX1, row) == kBar) return row;
    }
    return 0;
  }
  static std::string Named(int32_t recno) {
    table::GO(recno);
    return base::RTrim(record.name.str());
  }

  test_support::Sandbox sandbox_{"chooser"};
  const std::filesystem::path dir_ = sandbox_.dir();
};

const std::vector<std::string> kFew = {"Smith", "Adams", "Jones"};

TEST_F(ChooserTest, FrameFirstPageAndBarThenEscGivesTheScreenBack) {
  OpenNames(kFew);
  Pattern();
  const std::string before = Snapshot();
  int32_t chosen =
      Choose({{"",
               [] {
                 EXPECT_NE(Text(kY1 - 1, 8, 72).find("[ Pick a name ]"), std::string::npos);
                 EXPECT_EQ(Text(kY2 + 1, kX2, kX2 + 1), "\x18\x19");
                 EXPECT_EQ(RowName(6), "Adams");
                 EXPECT_EQ(RowName(7), "Jones");
                 EXPECT_EQ(RowName(8), "Smith");
                 EXPECT_EQ(RowName(9), "");
                 EXPECT_EQ(BarRow(), 6);
                 EXPECT_EQ(Attrs(6, kX1, kX2 - 1), Same(60, kBar));
                 EXPECT_EQ(Attrs(7, kX1, kX2 - 1), Same(60, kList));
                 EXPECT_EQ(CharAt(kX2, 7), ' ');  // the line is x2 - x1 wide
               }},
              {"\x1b", nullptr}});
  EXPECT_EQ(chosen, 0);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(screen::WindowStackDepth(), 0);
  EXPECT_EQ(screen::ColorStackDepth(), 0);
}

// Keys and the name they leave chosen on the three names Adams, Jones, Smith.
TEST_F(ChooserTest, MovesAtTheEndsAndCapitalLettersAsCursorKeys) {
  struct Case {
    std::string keys;
    std::string chosen;
    int bar;
  } cases[] = {
      {kDown, "Jones", 7},
      {"P", "Jones", 7},                   // the scan code of Down
      {"PPPPP", "Smith", 8},               // Down on the last record stays
      {kDown + kDown + "HK", "Adams", 6},  // Up and Left
      {kUp + kUp, "Adams", 6},             // Up on the first record stays
      {"M" + kEnd + kUp, "Jones", 18},
      {kEnd + kHome, "Adams", 6},
      {"O", "Smith", 19},           // the scan code of End
      {"Q", "Smith", 19},           // PgDn past the end goes to the last record
      {kEnd + "I", "Adams", 6},     // PgUp past the start
      {"x\r" + kHome, "Adams", 6},  // a search past every name, then Home
      {"Z!", "Adams", 6},           // other keys do nothing
  };
  OpenNames(kFew);
  for (const Case& c : cases) {
    SCOPED_TRACE("case " + std::to_string(&c - cases));
    table::GoTop();
    int bar = 0;
    int32_t chosen = Choose({{c.keys, [&] { bar = BarRow(); }}, {"\r", nullptr}});
    EXPECT_EQ(Named(chosen), c.chosen);
    EXPECT_EQ(bar, c.bar);
  }
}

TEST_F(ChooserTest, EndWithFewerRecordsThanRowsFillsFromTheBottom) {
  OpenNames(kFew);
  Choose({{kEnd,
           [] {
             for (int row = kY1; row <= 16; ++row) EXPECT_EQ(RowName(row), "") << row;
             EXPECT_EQ(RowName(17), "Adams");
             EXPECT_EQ(RowName(18), "Jones");
             EXPECT_EQ(RowName(19), "Smith");
             EXPECT_EQ(BarRow(), 19);
           }},
          {"\x1b", nullptr}});
}

TEST_F(ChooserTest, SearchBoxJumpsToTheNearestName) {
  OpenNames({"Smyth", "Adams", "Smith", "Baker", "Smart", "Taylor"});
  int32_t chosen =
      Choose({{"s",
               [] {
                 EXPECT_NE(Text(15, 25, 57).find("[ Enter Search String ]"), std::string::npos);
                 EXPECT_EQ(CharAt(27, 16), 'S');
                 EXPECT_EQ(AttrAt(27, 16), 0x70);
               }},
              {"mith", [] { EXPECT_EQ(Text(16, 27, 31), "SMITH"); }},
              {"\r",
               [] {
                 EXPECT_EQ(RowName(6), "Smith");
                 EXPECT_EQ(RowName(7), "Smyth");
                 EXPECT_EQ(RowName(8), "Taylor");
                 EXPECT_EQ(RowName(9), "");
                 EXPECT_EQ(BarRow(), 6);
                 // The list covers the search box in its own colours.
                 EXPECT_EQ(Attrs(16, kX1, kX2 - 1), Same(60, kList));
               }},
              {"\r", nullptr}});
  EXPECT_EQ(Named(chosen), "Smith");

  // A text after every name leaves the list on the last one.
  table::GoTop();
  chosen = Choose({{"zz\r",
                    [] {
                      EXPECT_EQ(RowName(6), "Taylor");
                      EXPECT_EQ(RowName(7), "");
                    }},
                   {"\r", nullptr}});
  EXPECT_EQ(Named(chosen), "Taylor");
}

TEST_F(ChooserTest, PagesScrollAListLongerThanTheBox) {
  std::vector<std::string> names;
  for (int i = 0; i < 40; ++i) names.push_back("Name" + std::to_string(100 + i));
  OpenNames(names);
  int32_t chosen = Choose({{kPgDn,
                            [] {
                              // 13 down from the first: Name113 on the bottom row.
                              EXPECT_EQ(RowName(19), "Name113");
                              EXPECT_EQ(RowName(6), "Name100");
                              EXPECT_EQ(BarRow(), 19);
                            }},
                           {kDown,
                            [] {
                              EXPECT_EQ(RowName(19), "Name114");
                              EXPECT_EQ(RowName(6), "Name101");
                            }},
                           {kPgUp,
                            [] {
                              EXPECT_EQ(RowName(6), "Name101");
                              EXPECT_EQ(BarRow(), 6);
                            }},
                           {kUp, [] { EXPECT_EQ(RowName(6), "Name100"); }},
                           {kEnd + kPgUp, [] { EXPECT_EQ(RowName(6), "Name126"); }},
                           {"\r", nullptr}});
  EXPECT_EQ(Named(chosen), "Name126");
}

// A record number past 65,535 comes back whole (not as its low 16 bits, which would be 0 for
// the 65,536th record).
TEST_F(ChooserTest, ReturnsTheWholeRecordNumber) {
  table::CreateDbf("NAMES.DBF", {{"NAME", 'C', 15, 0}});
  table::USE("NAMES", record);
  for (int i = 1; i <= 65536; ++i) {
    record.name.assign(i == 65536 ? "Zuckerman" : "Name");
    table::Append();
  }
  indexes::Index_On(NameKey, "NAMES.IND");
  indexes::SET_INDEX_TO(NameKey, "NAMES.IND", 1);
  table::GoTop();
  EXPECT_EQ(Choose({{kEnd + "\r", nullptr}}), 65536);
}

}  // namespace
