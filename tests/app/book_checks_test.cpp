// The book form's checks on the whole catalogue: the duplicate warning on Add and Edit, the
// want-list match after Add, and the ISBN check digit, with the renamed label that switches the
// ISBN checks off.
#include "app/book_checks.h"

#include <fstream>
#include <string>
#include <vector>

#include "base/text.h"
#include "catalogue_fixture.h"
#include "runtime/runtime.h"
#include "schema/buffers.h"
#include "screen/screen.h"

namespace app_test {
namespace {

using BookChecksTest = CatalogueTest;

std::string Fields(int n) {
  return std::string(static_cast<size_t>(n), '\r');
}

// Add with author, title and ISBN, the rest blank; the form is ended in the ISBN field.
std::string AddWithIsbn(const std::string& author, const std::string& title,
                        const std::string& isbn) {
  return "A" + author + kEnter + kEnter + title + Fields(15) + isbn + kEndForm;
}

const std::string kClearField = "\x19";  // Ctrl+Y

bool Asks() {
  return OnScreen("[y/n]");
}

TEST_F(BookChecksTest, SameAuthorAndTitleInOtherCaseAndSpacingWarnsAndOnlyYSaves) {
  Run({{AddBookKeys("Austen, Jane", "Emma"), nullptr},
       {AddBookKeys("AUSTEN  JANE", "e m m a"), nullptr},
       {"n",
        [] {
          EXPECT_TRUE(OnScreen("Already in the catalogue: EMMA by Austen, Jane (Item # 1)."))
              << Screen();
          EXPECT_TRUE(OnScreen("Save anyway? [y/n]"));
        }},
       // Back in the form with everything typed, the cursor in AUTHOR.
       {kEndForm,
        [] {
          EXPECT_FALSE(Asks()) << Screen();
          EXPECT_TRUE(At(4, 3, "AUTHOR: AUSTEN  JANE "));
          EXPECT_TRUE(At(4, 5, "TITLE: E M M A "));
          EXPECT_EQ(screen::WhereY(), 3);
        }},
       {kEsc, [] { EXPECT_TRUE(OnScreen("Save anyway? [y/n]")) << Screen(); }},
       {kEndForm, [] { EXPECT_TRUE(At(4, 5, "TITLE: E M M A ")) << Screen(); }},
       {"y", nullptr},
       {"", [] {
          EXPECT_FALSE(Asks()) << Screen();
          EXPECT_TRUE(At(30, 2, "[ Item # 2 of 2 ]"));
        }}});
  EXPECT_EQ(DbfRows(), (std::vector<std::string>{" Austen, Jane|EMMA", " AUSTEN  JANE|E M M A"}));
}

TEST_F(BookChecksTest, EditAsksOnlyAboutTheFieldsItChanged) {
  Run({{AddWithIsbn("Austen, Jane", "Emma", "0141439580"), nullptr},
       {AddWithIsbn("Austen, Jane", "Emma", "0141439580"), nullptr},
       {"y", nullptr},
       {AddBookKeys("Austen, Jane", "Persuasion"), nullptr},
       // Only the subject of the second twin: nothing is asked, the change is stored.
       {"P" + std::string("E") + Fields(3) + kClearField + "Novel" + kEndForm, nullptr},
       {"",
        [] {
          EXPECT_FALSE(Asks()) << Screen();
          EXPECT_TRUE(At(4, 6, "SUBJECT: Novel "));
        }},
       // The third book's title made the first one's: asked, and Esc in the form stores nothing.
       {"B" + std::string("E") + kEnter + kEnter + kClearField + "EMMA" + kEndForm, nullptr},
       {"n",
        [] {
          EXPECT_TRUE(OnScreen("Already in the catalogue: EMMA by Austen, Jane (Item # 1)."))
              << Screen();
        }},
       {kEsc, nullptr},
       // Its ISBN made the first one's: asked about the ISBN alone.
       {"E" + Fields(17) + "978-0-14-143958-7" + kEndForm, nullptr},
       {"n",
        [] {
          EXPECT_TRUE(OnScreen("Already in the catalogue: EMMA by Austen, Jane (Item # 1)."))
              << Screen();
        }},
       {kEsc, nullptr},
       {"", [] { EXPECT_FALSE(Asks()) << Screen(); }}});
  EXPECT_EQ(DbfRows("AUTHOR,TITLE,SUBJECT,KEY1"),
            (std::vector<std::string>{" Austen, Jane|EMMA||0141439580",
                                      " Austen, Jane|EMMA|Novel|0141439580",
                                      " Austen, Jane|PERSUASION||"}));
}

TEST_F(BookChecksTest, ABookMarkedDeletedCountsAndSaysSo) {
  Run({{AddBookKeys("Woolf, Virginia", "Orlando") + "D", nullptr},
       {AddBookKeys("woolf virginia", "orlando!"), nullptr},
       {"y",
        [] {
          // Too wide for one line: broken at a blank, the question on a line of its own.
          EXPECT_TRUE(
              OnScreen("Already in the catalogue: ORLANDO by Woolf, Virginia (Item # 1, marked "))
              << Screen();
          EXPECT_TRUE(OnScreen("deleted).  "));
          EXPECT_TRUE(OnScreen("Save anyway? [y/n]  "));
        }},
       {"", [] { EXPECT_TRUE(At(30, 2, "[ Item # 2 of 2 ]")) << Screen(); }}});
  EXPECT_EQ(DbfRows(),
            (std::vector<std::string>{" woolf virginia|ORLANDO!", "*Woolf, Virginia|ORLANDO"}));
}

class WantMatchTest : public CatalogueTest {
 protected:
  std::vector<std::string> Wants() {
    platform::ResetAll();
    runtime::Start();
    table::Start();
    table::USE("WANT", schema::Records().want);
    std::vector<std::string> rows;
    for (int32_t n = 1; n <= table::RecCount(); ++n) {
      table::GO(n);
      const schema::WantRecord& w = schema::Records().want;
      rows.push_back(std::string(w.deleted ? "*" : "") + base::RTrim(w.author.view()) + "|" +
                     base::RTrim(w.title.view()));
    }
    return rows;
  }
};

std::string WantKeys(const std::string& author, const std::string& title) {
  return F(6) + author + kEnter + title + kEndForm;
}

TEST_F(WantMatchTest, YRemovesTheWantNKeepsItAndAnUnwantedBookAsksNothing) {
  Run({{WantKeys("austen jane", "Emma") + WantKeys("Eco", "Baudolino") +
            WantKeys("Woolf", "Orlando"),
        nullptr},
       {AddBookKeys("Austen, Jane", "EMMA"), nullptr},
       {"y",
        [] {
          EXPECT_TRUE(OnScreen("On your want list: EMMA.")) << Screen();
          EXPECT_TRUE(OnScreen("Remove it from the want list? [y/n]"));
        }},
       // The want list's pack looks at the keyboard: the next keys wait until the book screen
       // is drawn again after it.
       Step(
           AddBookKeys("Woolf", "Orlando"), [] { EXPECT_FALSE(Asks()) << Screen(); },
           "[ Item # 1 of 1 ]"),
       {"n", [] { EXPECT_TRUE(OnScreen("On your want list: ORLANDO.")) << Screen(); }},
       {AddBookKeys("Eco", "Foucault's Pendulum"), [] { EXPECT_FALSE(Asks()) << Screen(); }},
       {"", [] {
          EXPECT_FALSE(Asks()) << Screen();
          EXPECT_TRUE(At(30, 2, "[ Item # 3 of 3 ]"));
          EXPECT_EQ(table::CurrentArea(), 1);
        }}});
  EXPECT_EQ(Wants(), (std::vector<std::string>{"Eco|BAUDOLINO", "Woolf|ORLANDO"}));
}

struct DigitCase {
  const char* name;
  std::string typed;
  std::string question;  // empty: none
  std::string answer;    // the keys after the question
  std::string stored;
};

class IsbnDigitTest : public CatalogueTest, public ::testing::WithParamInterface<DigitCase> {};

TEST_P(IsbnDigitTest, AskedOnlyForAWrongCheckDigit) {
  const DigitCase& c = GetParam();
  std::vector<Step> steps = {{AddWithIsbn("Author", "Title", c.typed), nullptr}};
  if (!c.question.empty()) {
    steps.push_back({c.answer, [&] { EXPECT_TRUE(OnScreen(c.question)) << Screen(); }});
  }
  steps.push_back({"", [] {
                     EXPECT_FALSE(Asks()) << Screen();
                     EXPECT_TRUE(At(30, 2, "[ Item # 1 of 1 ]"));
                   }});
  Run(steps);
  EXPECT_EQ(DbfRows("KEY1"), std::vector<std::string>{" " + c.stored});
}

// N leaves the cursor in the field, where Ctrl+Y clears it for the number as it should be.
INSTANTIATE_TEST_SUITE_P(
    Cases, IsbnDigitTest,
    ::testing::Values(
        DigitCase{"TenKeptAsTyped", "0-306-40615-3",
                  "ISBN check digit should be 2. Keep as typed? [y/n]", "y", "0-306-40615-3"},
        DigitCase{"TenCorrected", "0-306-40615-3",
                  "ISBN check digit should be 2. Keep as typed? [y/n]",
                  "n" + kClearField + "0-306-40615-2" + kEndForm, "0-306-40615-2"},
        DigitCase{"TenShouldEndInX", "0 8044 2957 5",
                  "ISBN check digit should be X. Keep as typed? [y/n]",
                  kEsc + kClearField + "080442957X" + kEndForm, "080442957X"},
        DigitCase{"ThirteenKeptAsTyped", "9780306406158",
                  "ISBN check digit should be 7. Keep as typed? [y/n]", "Y", "9780306406158"},
        DigitCase{"ThirteenCorrected", "978-0-306-40615-8",
                  "ISBN check digit should be 7. Keep as typed? [y/n]",
                  "N" + kClearField + "978-0-306-40615-7" + kEndForm, "978-0-306-40615-7"},
        DigitCase{"NineDigitsTakenSilently", "030640615", "", "", "030640615"},
        DigitCase{"RightDigitTakenSilently", "979-10-90636-07-1", "", "", "979-10-90636-07-1"},
        DigitCase{"OtherIdentifierTakenSilently", "LC 2001-123456", "", "", "LC 2001-123456"}),
    [](const auto& info) { return std::string(info.param.name); });

// After N the cursor is back in the ISBN field (row 14, from column 10).
TEST_F(BookChecksTest, NPutsTheCursorBackOnTheIsbnField) {
  Run({{AddWithIsbn("Author", "Title", "0306406153"), nullptr},
       {"n", nullptr},
       {kEsc, [] {
          EXPECT_FALSE(Asks()) << Screen();
          EXPECT_EQ(screen::WhereY(), 14);
          EXPECT_GE(screen::WhereX(), 10);
          EXPECT_TRUE(At(4, 14, "ISBN: 0306406153 "));
        }}});
  EXPECT_EQ(DbfRows(), std::vector<std::string>{});
}

// Under another label the field is the user's own: no check digit, no duplicate by its value.
TEST_F(BookChecksTest, ARenamedLabelSwitchesTheIsbnChecksOff) {
  std::ofstream("FO.CFG", std::ios::binary)
      << "0\r\n5\r\n5\r\n60\r\n$\r\n  Shelf No\r\nMedia Type\r\n1\r\n";
  Run({{AddWithIsbn("Eco", "Baudolino", "0-306-40615-3"), nullptr},
       {AddWithIsbn("Calvino", "Palomar", "0-306-40615-3"), nullptr},
       {"", [] {
          EXPECT_FALSE(Asks()) << Screen();
          EXPECT_TRUE(At(4, 14, "SHELF NO: 0-306-40615-3 "));
          EXPECT_TRUE(At(30, 2, "[ Item # 2 of 2 ]"));
        }}});
  EXPECT_EQ(DbfRows("AUTHOR,KEY1"),
            (std::vector<std::string>{" Eco|0-306-40615-3", " Calvino|0-306-40615-3"}));
}

TEST(BoxLinesTest, BreaksAtBlanksAndCutsLongWords) {
  EXPECT_EQ(app::BoxLines("short text", 70), "short text");
  EXPECT_EQ(app::BoxLines("one two three four", 9), "one two;three;four");
  EXPECT_EQ(app::BoxLines("abcdefghijk lm", 5), "abcde;fghij;k lm");
  EXPECT_EQ(app::BoxLines("a  b cc", 4), "a  b;cc");
}

}  // namespace
}  // namespace app_test
