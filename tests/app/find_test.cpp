// Order, Find, Limit and Search as the user drives them, and the limit that loses its last book.
#include "app/find.h"

#include "catalogue_fixture.h"

namespace app_test {
namespace {

using FindTest = CatalogueTest;

// The blank after the name makes At() refuse a longer one: "AUTHOR: Abe " does not match a screen
// that shows "AUTHOR: Abel".
std::string Author(const std::string& name) {
  return "AUTHOR: " + name + " ";
}

// The author shown on the book screen is the one given.
std::function<void()> Shows(const std::string& name) {
  // The name is captured by value because the check runs later, inside Run(). A step's check runs
  // before its own keys are fed, so it sees what the step before it brought about.
  return [name] { EXPECT_TRUE(At(4, 3, Author(name))) << Screen(); };
}

const std::string kRight = Ext(77);

// Zed wrote ALPHA (Poetry) and was added first; Abe wrote OMEGA (History).
const std::string kTwoBooks =
    AddBookKeys("Zed", "alpha", "Poetry") + AddBookKeys("Abe", "omega", "History");

struct OrderCase {
  const char* name;
  std::string answer;
  int order;
  const char* order_name;
  const char* top;  // the author of the first book in that order
};

class OrderTest : public CatalogueTest, public ::testing::WithParamInterface<OrderCase> {};

// T goes to the first book of the chosen order, which tells the orders apart by author. Both
// checks on the screen need the program running, while the order name is read after the run.
TEST_P(OrderTest, EachAnswerSetsTheOrderAndItsName) {
  const OrderCase& c = GetParam();
  Run({{kTwoBooks + "O" + c.answer + "T", nullptr},
       {kRight + kRight + kRight + kRight,
        [&] {
          // Shows() only builds the check; the second pair of parentheses runs it at once.
          Shows(c.top)();
          EXPECT_EQ(indexes::CurrentOrder(), c.order);
        }},
       {"", [&] {
          EXPECT_TRUE(At(2, 25, std::string("Find book by ") + c.order_name + " ")) << Screen();
        }}});
  // Run() leaves AppState as the program left it, since the fixture resets it only in TearDown.
  EXPECT_EQ(app::AppState().order_name, c.order_name);
}

// gtest takes only letters, digits and underscores in a case name, hence "LoanedTo" beside the
// shown "Loaned To". By title ALPHA puts Zed on top, by subject History puts Abe there. The books
// are added without a date or borrower being typed: by date the first one added leads, by borrower
// Abe does.
INSTANTIATE_TEST_SUITE_P(Answers, OrderTest,
                         ::testing::Values(OrderCase{"Author", "A", 1, "Author", "Abe"},
                                           OrderCase{"Title", "T", 3, "Title", "Zed"},
                                           OrderCase{"Subject", "S", 2, "Subject", "Abe"},
                                           OrderCase{"DateBought", "D", 4, "Date", "Zed"},
                                           OrderCase{"LoanedTo", "L", 5, "Loaned To", "Abe"},
                                           OrderCase{"Esc", kEsc, 1, "Author", "Abe"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FindTest, OrderAnsweredWithEscLiftsTheLimitAndKeepsTheOrder) {
  // With the limit on, T can only reach Zed. Once Esc has answered O, the same T reaches Abe, who
  // comes first by author.
  Run({{kTwoBooks + "LZED" + kEnter + "T", nullptr},
       {"O" + kEsc + "T", Shows("Zed")},
       {"", Shows("Abe")}});
  EXPECT_EQ(app::AppState().order_name, "Author");
}

const std::string kTitles = AddBookKeys("Tolkien", "the hobbit") +
                            AddBookKeys("Orwell", "animal farm") + AddBookKeys("Lewis", "the lion");

TEST_F(FindTest, FindInTitleOrderGoesToTheFirstTitleBeginningWithTheText) {
  // In "OTT" the first T answers Title and the second goes to the top, ANIMAL FARM, so Find has to
  // move. Both THE HOBBIT and THE LION begin with the text, and the first in title order wins.
  Run({{kTitles + "OTT" + "Fthe" + kEnter, nullptr},
       {"Fzz" + kEnter, [] { EXPECT_TRUE(At(4, 5, "TITLE: THE HOBBIT ")) << Screen(); }},
       {" ", [] { EXPECT_TRUE(OnScreen("\"ZZ\" not found.")) << Screen(); }},
       {"", [] {
          EXPECT_TRUE(At(4, 5, "TITLE: THE HOBBIT ")) << Screen();
          EXPECT_FALSE(OnScreen("not found"));
        }}});
}

TEST_F(FindTest, FindMatchesTheBeginningOfTheKeyOnly) {
  // "smi" begins SMITH and is found; "ith" stands inside it and is not. The blank dismisses the
  // notice, and the book found before is still shown.
  Run({{AddBookKeys("Smith", "one") + AddBookKeys("Adams", "two") + "Fsmi" + kEnter, nullptr},
       {"Fith" + kEnter, Shows("Smith")},
       {" ", [] { EXPECT_TRUE(OnScreen("\"ITH\" not found.")) << Screen(); }},
       {"", Shows("Smith")}});
}

// Under German settings the keys hold "SS" for the sharp s, and Find and Limit upper-case
// their text the same way.
TEST_F(FindTest, FindAndLimitUpperCaseTheSharpSAsTheKeysDo) {
  // Set before Run(), after SetUp has cleared it, so that the program starts under these settings.
  setenv("COUNTRY", "049", 1);
  const std::string mueller = "M\x81ller \x84\x94\x81\xE1";  // "Müller äöüß"
  Run({{AddBookKeys(mueller, "one") + AddBookKeys("Aaron", "two") + "F" + mueller + kEnter,
        nullptr},
       {"L" + mueller + kEnter + "T", Shows(mueller)},
       {"N", Shows(mueller)},
       {"", [] { EXPECT_FALSE(OnScreen("not found")) << Screen(); }}});
  unsetenv("COUNTRY");
  // The sharp s becomes two letters, so the 11 characters typed give a value of 12.
  EXPECT_EQ(app::AppState().filter_value, "M\x9aLLER \x8e\x99\x9aSS");
}

TEST_F(FindTest, FindEscapedChangesNothing) {
  Run({{kTwoBooks + "Fab" + kEsc, nullptr}, {"", Shows("Abe")}});
}

const std::string kSubjects = AddBookKeys("Ann", "one", "Poetry") +
                              AddBookKeys("Bob", "two", "Epoetics") +
                              AddBookKeys("Cyd", "three", "History");

// By subject the books run EPOETICS, HISTORY, POETRY. The limit passes the first and last, so N
// goes from Bob straight to Ann. A further N stays on Ann and sounds two tones, which the count
// taken before it shows.
TEST_F(FindTest, LimitInSubjectOrderKeepsTheBooksWhoseSubjectContainsTheText) {
  int tones = 0;
  Run({{kSubjects + "OS" + "Lpoe" + kEnter + "T", nullptr},
       {"N", Shows("Bob")},
       {"N",
        [&] {
          Shows("Ann")();
          tones = platform::headless::ToneCount();
        }},
       {"PP",
        [&] {
          Shows("Ann")();
          EXPECT_EQ(platform::headless::ToneCount() - tones, 2);
        }},
       {"", Shows("Bob")}});
  EXPECT_EQ(app::AppState().filter_value, "POE");
}

TEST_F(FindTest, LimitInDateOrderPresetWithTodayKeepsTheBooksBoughtToday) {
  // From AUTHOR, eleven Enters reach DATE.
  std::string old_book = "AOld" + std::string(11, '\r') + "01011990" + kEndForm;
  // Old sorts first by date, so T landing on New shows that the 1990 book is kept out. The Enter
  // in the next step accepts the preset date as it stands.
  Run({{AddBookKeys("New", "one") + old_book + AddBookKeys("Newer", "two") + "OD" + "L", nullptr},
       {kEnter + "T", [] { EXPECT_TRUE(OnScreen("[ Enter Date filter value. ]")) << Screen(); }},
       {"N", Shows("New")},
       {"N", Shows("Newer")},
       {"", Shows("Newer")}});
  EXPECT_EQ(app::AppState().filter_value, kToday);
}

TEST_F(FindTest, LimitThatNoBookPassesIsLiftedWithANotice) {
  // Abe followed by Zed after the notice shows that both books can be reached again.
  Run({{kTwoBooks + "Lxyz" + kEnter, nullptr},
       {" ", [] { EXPECT_TRUE(OnScreen("No books match the filter value.")) << Screen(); }},
       {"N", Shows("Abe")},
       {"", Shows("Zed")}});
}

TEST_F(FindTest, ALimitTextLongerThan33CharactersIsCut) {
  // No author begins with this text, so the last blank is there to dismiss the notice. The value
  // can still be read after the limit is lifted.
  Run({{kTwoBooks + "L" + std::string(40, 'q') + kEnter + " ", nullptr}});
  EXPECT_EQ(app::AppState().filter_value, std::string(33, 'Q'));
}

TEST_F(FindTest, LimitPromptInLoanedToOrderQuotesTheOrderName) {
  Run({{kTwoBooks + "OL" + "L", nullptr},
       {kEsc, [] { EXPECT_TRUE(OnScreen("[ Enter \"Loaned To\" filter value. ]")) << Screen(); }}});
}

TEST_F(FindTest, LimitLeftWithEscLiftsTheLimit) {
  Run({{kTwoBooks + "LZED" + kEnter + "T", nullptr},
       {"L" + kEsc + "T", Shows("Zed")},
       {"", Shows("Abe")}});
}

// A limited catalogue whose only book is edited out of the limit: the next move finds no book.
// The limit is lifted with a notice instead of leaving the screen empty (where a second Next
// would halt past the end of the file).
TEST_F(FindTest, LimitWhoseLastBookWasEditedAwayIsLiftedAtTheNextMove) {
  // Ctrl+Y (\x19) empties AUTHOR before Young is typed. The book then no longer passes ZED, but
  // the limit stays until N looks for another book.
  End end =
      Run({{kTwoBooks + "LZED" + kEnter + "E\x19Young" + kEndForm + "N", nullptr},
           {" ", [] { EXPECT_TRUE(OnScreen("No books match the filter value.")) << Screen(); }},
           {"N", Shows("Abe")},
           {"N", Shows("Young")},
           {"", Shows("Young")}});
  // A halt would come back as kHalt; kScriptEnded means that every step was reached.
  EXPECT_EQ(end, End::kScriptEnded) << "halted with " << halt_code_;
}

const std::string kHobbits = AddBookKeys("Tolkien", "the hobbit") +
                             AddBookKeys("Orwell", "animal farm") +
                             AddBookKeys("Smith", "hobbit lore");

TEST_F(FindTest, SearchAnsweredYesToTheEndReturnsToTheLastMatch) {
  // Search takes the books in the order they were added, not by author: Tolkien comes before
  // Smith, although it starts with Smith on the screen. The third argument holds a step back until
  // its text appears, because the search looks at the keyboard while it works.
  Run({{kHobbits + "Shobbit" + kEnter, nullptr},
       {"Y", Shows("Tolkien"), "Continue searching?"},
       {"Y", Shows("Smith"), "Continue searching?"},
       {" ", [] { EXPECT_TRUE(OnScreen("\"HOBBIT\" not found again.")) << Screen(); },
        "not found again."},
       {"", Shows("Smith")}});
}

TEST_F(FindTest, SearchAnsweredNoStaysOnTheMatchWithoutANotice) {
  // T first moves to Orwell, so Tolkien on the screen at the end can only come from the search.
  Run({{kHobbits + "T" + "Shobbit" + kEnter, nullptr},
       {"N", Shows("Tolkien"), "Continue searching?"},
       {"", [] {
          Shows("Tolkien")();
          EXPECT_FALSE(OnScreen("not found"));
        }}});
}

TEST_F(FindTest, SearchForATextThatOccursNowhereLeavesTheBook) {
  Run({{kHobbits + "Sxyzzy" + kEnter, nullptr},
       {" ", [] { EXPECT_TRUE(OnScreen("\"XYZZY\" not found.")) << Screen(); }, "not found."},
       {"", Shows("Smith")}});
}

TEST_F(FindTest, FindLimitAndSearchOnAnEmptyTableSayTheDatabaseIsEmpty) {
  int notices = 0;
  auto count = [&] { notices += OnScreen("Database is empty."); };
  // Each blank dismisses one notice before the next letter raises another, so the three checks
  // count one notice apiece for F, L and S.
  Run({{"F", nullptr}, {" L", count}, {" S", count}, {" ", count}});
  EXPECT_EQ(notices, 3);
}

}  // namespace
}  // namespace app_test
