// Shift+F3, the collection at a glance, on the headless catalogue over the thirty books of the
// fixture: every group's rows, values and bars, PgDn and PgUp round the groups and the letters, a
// limit, the German number format with the settings' symbol and label, the screen over a form,
// the empty catalogue, and the progress scale that Esc stops.
#include <fstream>

#include "app/find.h"
#include "catalogue_fixture.h"
#include "support/thirty_books_table.h"

namespace app_test {
namespace {

using GlanceTest = CatalogueTest;

const std::string kShiftF3 = Ext(86);

std::string Padded(std::string text, size_t width) {
  text.resize(std::max(text.size(), width), ' ');
  return text;
}
std::string Right(const std::string& text, size_t width) {
  return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

// A group's row as columns 3 to 78 show it: the name in 25 columns, the books right-aligned to
// column 38, the value to column 57, and from column 59 a bar of full blocks and, for an odd
// number of half cells, a left half block.
struct Line {
  const char* name;
  const char* books;
  const char* value;
  int half_cells;
};

std::string RowText(const Line& line) {
  std::string bar(line.half_cells / 2, '\xDB');
  if (line.half_cells % 2 == 1) bar += '\xDD';
  return Padded(line.name, 25) + Right(line.books, 11) + " " + Right(line.value, 18) + " " +
         Padded(bar, 20);
}

// The group on the screen: its name in the rule, the heads, its rows from row 8 and blank rows
// below them down to row 23.
std::function<void()> ShowsGroup(const std::string& heading, const std::vector<Line>& lines) {
  return [heading, lines] {
    std::string rule = std::string(78, '\xCD');
    std::string name = "[ " + heading + " ]";
    rule.replace((78 - name.size()) / 2, name.size(), name);
    EXPECT_EQ(Text(6, 1, 80), "\xCC" + rule + "\xB9") << Screen();
    EXPECT_EQ(Text(7, 3, 78), Padded(heading, 31) + "Books" + std::string(14, ' ') + "Value" +
                                  std::string(21, ' '));
    int row = 8;
    for (const Line& line : lines) {
      EXPECT_EQ(Text(row, 3, 78), RowText(line)) << "row " << row << "\n" << Screen();
      ++row;
    }
    for (; row <= 23; ++row) EXPECT_EQ(Text(row, 2, 79), std::string(78, ' ')) << row;
  };
}

// Half cells of the 40 the longest row fills: books * 40 / longest, rounded.
const std::vector<Line> kSubjects = {
    {"Poetry", "10", "$820.50", 40}, {"Fiction", "6", "$246.25", 24},
    {"History", "6", "$225.50", 24}, {"Travel", "4", "$158.00", 16},
    {"Science", "2", "$82.00", 8},   {"(none)", "2", "$7.00", 8},
};
const std::vector<Line> kLocations = {
    {"Shelf A", "12", "$329.25", 40},
    {"Shelf B", "8", "$1,085.00", 27},
    {"Attic", "6", "$45.50", 20},
    {"(none)", "4", "$79.50", 13},
};
const std::vector<Line> kConditions = {
    {"Very Good", "10", "$378.00", 40}, {"Good", "8", "$71.25", 32},  {"Fine", "5", "$472.00", 20},
    {"Near Fine", "3", "$595.00", 12},  {"(none)", "2", "$21.00", 8}, {"Poor", "2", "$2.00", 8},
};
const std::vector<Line> kDecades = {
    {"1950s", "8", "$342.50", 40}, {"1960s", "8", "$243.25", 40}, {"1980s", "5", "$33.50", 25},
    {"1920s", "3", "$270.00", 15}, {"2000s", "3", "$137.00", 15}, {"1890s", "1", "$400.00", 5},
    {"(none)", "1", "$110.00", 5}, {"19??", "1", "$3.00", 5},
};
const std::vector<Line> kMedia = {
    {"Hardcover", "14", "$1,319.00", 40},
    {"Paperback", "10", "$128.25", 29},
    {"(none)", "6", "$92.00", 17},
};
const std::vector<Line> kPublishers = {
    {"Penguin", "8", "$231.25", 40}, {"(none)", "8", "$78.00", 40},
    {"Faber", "5", "$789.00", 25},   {"Gollancz", "5", "$167.00", 25},
    {"Collins", "4", "$274.00", 20},
};
// The other six authors' books are the longest row.
const std::vector<Line> kAuthors = {
    {"Austen", "4", "$176.50", 27},      {"Bronte", "3", "$469.75", 20},
    {"Chekhov", "3", "$47.00", 20},      {"Eliot", "2", "$205.00", 13},
    {"Dickens", "2", "$112.00", 13},     {"Frost", "2", "$26.00", 13},
    {"Pepys", "1", "$110.00", 7},        {"Joyce", "1", "$85.00", 7},
    {"Gibbon", "1", "$70.00", 7},        {"Scott", "1", "$64.00", 7},
    {"Milton", "1", "$48.00", 7},        {"Keats", "1", "$30.00", 7},
    {"Nansen", "1", "$26.00", 7},        {"Rilke", "1", "$26.00", 7},
    {"(all others)", "6", "$44.00", 40},
};

// The thirty books and two wants, added inside the running catalogue; the first book current.
void AddTheBooks() {
  test_support::AppendThirtyBooks();
  table::Select(2);
  for (int i = 0; i < 2; ++i) table::Append();
  table::Select(1);
  table::GoTop();
}

const std::string kTitle = "[ The Collection at a Glance ]";

TEST_F(GlanceTest, ShowsTheFiguresAndEveryGroupInTurn) {
  std::string before;
  Run({{"T", AddTheBooks},
       {kShiftF3, [&] { before = Snapshot(); }},
       {kPgDn,
        [] {
          EXPECT_TRUE(At(26, 1, kTitle)) << Screen();
          EXPECT_EQ(CharAt(1, 1), 201);
          EXPECT_EQ(CharAt(80, 25), 188);
          EXPECT_TRUE(At(3, 2, "Books.........: 30 "));
          EXPECT_TRUE(At(3, 3, "Total cost....: $653.25 "));
          EXPECT_TRUE(At(3, 4, "Total value...: $1,539.25 "));
          EXPECT_TRUE(At(3, 5, "Difference....: $886.00 "));
          EXPECT_TRUE(At(50, 2, "Out on loan...: 5 "));
          EXPECT_TRUE(At(50, 3, "Overdue.......: 0 "));
          EXPECT_TRUE(At(50, 4, "Wants.........: 2 "));
          EXPECT_TRUE(At(50, 5, "Contacts......: 1 "));
          EXPECT_TRUE(At(5, 24,
                         "PgDn PgUp: next, previous group   S L C D M P A: that group   Esc: "
                         "leave"));
          ShowsGroup("Subject", kSubjects)();
          EXPECT_EQ(AttrAt(3, 8), 0x4F);
          EXPECT_EQ(AttrAt(59, 8), 0x4E);
          EXPECT_FALSE(screen::ClockRunning());
        }},
       {kPgDn, ShowsGroup("Location", kLocations)},
       {kPgDn, ShowsGroup("Condition", kConditions)},
       {kPgDn, ShowsGroup("Decade", kDecades)},
       {kPgDn, ShowsGroup("Media Type", kMedia)},
       {kPgDn, ShowsGroup("Publisher", kPublishers)},
       {kPgDn, ShowsGroup("Author", kAuthors)},
       {kPgUp, ShowsGroup("Subject", kSubjects)},
       {"m", ShowsGroup("Author", kAuthors)},
       {"D", ShowsGroup("Media Type", kMedia)},
       {"x", ShowsGroup("Decade", kDecades)},
       {kEsc, ShowsGroup("Decade", kDecades)},
       {"", [&] {
          EXPECT_EQ(Snapshot(), before) << Screen();
          EXPECT_TRUE(screen::ClockRunning());
          EXPECT_EQ(screen::WindowStackDepth(), 0);
          EXPECT_EQ(screen::ColorStackDepth(), 0);
          EXPECT_EQ(table::CurrentArea(), 1);
          EXPECT_EQ(table::RecNo(), 1);
        }}});
}

// Limit in Subject order to POE: only the ten books of Poetry count, and the title says so.
TEST_F(GlanceTest, UnderALimitCountsOnlyTheBooksItShows) {
  std::string before;
  Run({{"OS", AddTheBooks},
       {"LPOE" + kEnter, nullptr},
       {kShiftF3, [&] { before = Snapshot(); }},
       {"l",
        [] {
          EXPECT_TRUE(At(15, 1, "[ The Collection at a Glance, Limit: Subject \"POE\" ]"))
              << Screen();
          EXPECT_TRUE(At(3, 2, "Books.........: 10 "));
          EXPECT_TRUE(At(3, 3, "Total cost....: $337.00 "));
          EXPECT_TRUE(At(3, 4, "Total value...: $820.50 "));
          EXPECT_TRUE(At(3, 5, "Difference....: $483.50 "));
          EXPECT_TRUE(At(50, 2, "Out on loan...: 1 "));
          ShowsGroup("Subject", {{"Poetry", "10", "$820.50", 40}})();
        }},
       {kEsc, ShowsGroup("Location", {{"Shelf A", "5", "$173.00", 40},
                                      {"Shelf B", "3", "$635.00", 24},
                                      {"Attic", "1", "$12.00", 8},
                                      {"(none)", "1", "$0.50", 8}})},
       {"", [&] {
          EXPECT_EQ(Snapshot(), before) << Screen();
          EXPECT_EQ(table::GetFilter(), app::FilterMatch);
        }}});
}

// FO.CFG gives the symbol (code page 437's pound sign) and the label "Format", which names the
// media group and gives it the letter F.
TEST_F(GlanceTest, GermanNumbersTheSettingsSymbolAndTheSecondLabel) {
  setenv("COUNTRY", "049", 1);
  std::ofstream("FO.CFG", std::ios::binary)
      << "0\r\n5\r\n5\r\n60\r\n\x9C\r\n      ISBN\r\nFormat\r\n1\r\n";
  Run({{"T", AddTheBooks},
       {kShiftF3, nullptr},
       {"f",
        [] {
          EXPECT_TRUE(At(3, 4,
                         "Total value...: \x9C"
                         "1.539,25 "))
              << Screen();
          EXPECT_TRUE(At(3, 5,
                         "Difference....: \x9C"
                         "886,00 "));
          EXPECT_TRUE(At(5, 24,
                         "PgDn PgUp: next, previous group   S L C D F P A: that group   Esc: "
                         "leave"));
        }},
       {kEsc, ShowsGroup("Format", {{"Hardcover", "14",
                                     "\x9C"
                                     "1.319,00",
                                     40},
                                    {"Paperback", "10",
                                     "\x9C"
                                     "128,25",
                                     29},
                                    {"(none)", "6",
                                     "\x9C"
                                     "92,00",
                                     17}})}});
  unsetenv("COUNTRY");
}

// Shift+F3 inside the edit form shows the screen over it; Esc goes back to the form, which goes
// on editing.
TEST_F(GlanceTest, OverTheEditFormEscReturnsToIt) {
  std::string form;
  Run({{"E", AddTheBooks},
       {kShiftF3, [&] { form = Snapshot(); }},
       {kEsc, [] { EXPECT_TRUE(At(26, 1, kTitle)) << Screen(); }},
       {"Z" + kEndForm, [&] { EXPECT_EQ(Snapshot(), form) << Screen(); }}});
  ReopenBooks();
  table::GO(1);
  EXPECT_EQ(schema::Records().book.author.str().substr(0, 7), "Zusten ");
}

TEST_F(GlanceTest, AnEmptyCatalogueShowsNoBooks) {
  std::string before;
  Run({{kShiftF3, [&] { before = Snapshot(); }},
       {kEsc,
        [] {
          EXPECT_TRUE(At(3, 2, "Books.........: 0 ")) << Screen();
          EXPECT_TRUE(At(3, 3, "Total cost....: $0.00 "));
          EXPECT_TRUE(At(3, 5, "Difference....: $0.00 "));
          EXPECT_TRUE(At(50, 2, "Out on loan...: 0 "));
          EXPECT_TRUE(At(50, 3, "Overdue.......: 0 "));
          EXPECT_TRUE(At(50, 4, "Wants.........: 0 "));
          EXPECT_TRUE(At(50, 5, "Contacts......: 1 "));
          EXPECT_TRUE(At(3, 8, "No books. "));
        }},
       {"", [&] { EXPECT_EQ(Snapshot(), before) << Screen(); }}});
}

// With no delay the scale shows at once over the book screen; a key other than Esc is dropped
// and the screen follows; Esc on a second count stops it and nothing is shown.
TEST_F(GlanceTest, TheProgressScaleShowsWhileCountingAndEscStopsIt) {
  std::string before;
  auto shows_scale = [] {
    EXPECT_TRUE(At(30, 12, " Counting the books. ")) << Screen();
    EXPECT_FALSE(OnScreen(kTitle));
  };
  Run({{"T",
        [] {
          AddTheBooks();
          app::AppState().glance_scale_delay_ms = 0;
        }},
       {kShiftF3, [&] { before = Snapshot(); }},
       {"x", shows_scale},
       {kEsc, [] { EXPECT_TRUE(At(26, 1, kTitle)) << Screen(); }},
       {kShiftF3, [&] { EXPECT_EQ(Snapshot(), before) << Screen(); }},
       {kEsc, shows_scale},
       {"", [&] {
          EXPECT_EQ(Snapshot(), before) << Screen();
          EXPECT_FALSE(dialogs::ProgressActive());
          EXPECT_EQ(dialogs::ScaleTitle(), "");
        }}});
}

}  // namespace
}  // namespace app_test
