// The collection's figures over the thirty books of the fixture and over small tables made to
// show one rule each: the groups, their order and their last row, a filter, the caller's open
// areas left alone, the progress procedure and its stop, and the empty catalogue.
#include "collection/figures.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "base/country.h"
#include "base/text.h"
#include "errors/errors.h"
#include "platform/ticker.h"
#include "runtime/runtime.h"
#include "schema/buffers.h"
#include "schema/tables.h"
#include "support/sandbox.h"
#include "support/thirty_books_table.h"
#include "table/table.h"

namespace collection {
namespace {

// A row as the tests write it out.
struct R {
  std::string name;
  int64_t books;
  double cost;
  double value;
  bool operator==(const R&) const = default;
};
std::ostream& operator<<(std::ostream& out, const R& r) {
  return out << "{" << r.name << ", " << r.books << ", " << r.cost << ", " << r.value << "}";
}

std::vector<R> Rows(const Figures& f, Group group) {
  std::vector<R> rows;
  for (const Row& row : f.rows(group)) rows.push_back({row.name, row.books, row.cost, row.value});
  return rows;
}

class StatsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime::Reset();
    runtime::Start();
    table::Reset();
    table::Start();
    base::CountrySettings().century = true;
  }
  void TearDown() override {
    table::Reset();
    runtime::Reset();
  }

  // A table of n records, each appended after fill has set the book record buffer.
  static void WriteBooks(int n, const std::function<void(int, schema::BookRecord&)>& fill) {
    schema::CreateCatalogueTable("FO.DBF");
    table::Select(1);
    table::USE("FO", schema::Records().book);
    for (int i = 0; i < n; ++i) {
      table::ClearRecord();
      fill(i, schema::Records().book);
      table::Append();
    }
    table::CloseDbf();
  }

  // A table with records records, none of them filled in.
  static void WriteBlankRecords(std::string_view name, int records) {
    schema::CreateCatalogueTable(name);
    table::Select(2);
    table::USE(name);
    for (int i = 0; i < records; ++i) table::Append();
    table::CloseDbf();
    table::Select(1);
  }

  static Figures CountAll(const Pass& pass = {}) {
    Figures figures;
    EXPECT_TRUE(Count(pass, &figures));
    return figures;
  }

  test_support::Sandbox sandbox_{"collection"};
};

TEST_F(StatsTest, ThirtyBooksGiveTheirFiguresInEveryGroup) {
  test_support::WriteThirtyBooks();
  WriteBlankRecords("WANT.DBF", 2);
  WriteBlankRecords("CONTACT.DBF", 3);
  Figures f = CountAll();
  EXPECT_EQ(f.books, 30);
  EXPECT_EQ(f.cost, 653.25);
  EXPECT_EQ(f.value, 1539.25);
  EXPECT_EQ(f.difference, 886.00);
  EXPECT_EQ(f.on_loan, 5);
  EXPECT_EQ(f.wants, 2);
  EXPECT_EQ(f.contacts, 3);
  // Fiction and History have six books each: the larger value comes first.
  EXPECT_EQ(Rows(f, Group::kSubject), (std::vector<R>{{"Poetry", 10, 337.00, 820.50},
                                                      {"Fiction", 6, 83.75, 246.25},
                                                      {"History", 6, 114.50, 225.50},
                                                      {"Travel", 4, 78.00, 158.00},
                                                      {"Science", 2, 37.50, 82.00},
                                                      {"(none)", 2, 2.50, 7.00}}));
  EXPECT_EQ(Rows(f, Group::kLocation), (std::vector<R>{{"Shelf A", 12, 149.75, 329.25},
                                                       {"Shelf B", 8, 440.00, 1085.00},
                                                       {"Attic", 6, 25.00, 45.50},
                                                       {"(none)", 4, 38.50, 79.50}}));
  EXPECT_EQ(Rows(f, Group::kCondition), (std::vector<R>{{"Very Good", 10, 168.50, 378.00},
                                                        {"Good", 8, 42.25, 71.25},
                                                        {"Fine", 5, 185.00, 472.00},
                                                        {"Near Fine", 3, 245.00, 595.00},
                                                        {"(none)", 2, 9.50, 21.00},
                                                        {"Poor", 2, 3.00, 2.00}}));
  // "19??" counts as written; the blank YEAR as "(none)".
  EXPECT_EQ(Rows(f, Group::kDecade), (std::vector<R>{{"1950s", 8, 149.50, 342.50},
                                                     {"1960s", 8, 112.75, 243.25},
                                                     {"1980s", 5, 22.00, 33.50},
                                                     {"1920s", 3, 100.00, 270.00},
                                                     {"2000s", 3, 64.00, 137.00},
                                                     {"1890s", 1, 150.00, 400.00},
                                                     {"(none)", 1, 55.00, 110.00},
                                                     {"19??", 1, 0.00, 3.00}}));
  EXPECT_EQ(Rows(f, Group::kMedia), (std::vector<R>{{"Hardcover", 14, 540.50, 1319.00},
                                                    {"Paperback", 10, 68.75, 128.25},
                                                    {"(none)", 6, 44.00, 92.00}}));
  EXPECT_EQ(Rows(f, Group::kPublisher), (std::vector<R>{{"Penguin", 8, 108.25, 231.25},
                                                        {"(none)", 8, 40.00, 78.00},
                                                        {"Faber", 5, 288.00, 789.00},
                                                        {"Gollancz", 5, 83.00, 167.00},
                                                        {"Collins", 4, 134.00, 274.00}}));
  // Twenty authors: fourteen rows, then the other six summed. Nansen and Rilke tie in books and
  // value and come in the order of their names.
  EXPECT_EQ(Rows(f, Group::kAuthor), (std::vector<R>{{"Austen", 4, 52.50, 176.50},
                                                     {"Bronte", 3, 181.25, 469.75},
                                                     {"Chekhov", 3, 25.50, 47.00},
                                                     {"Eliot", 2, 80.00, 205.00},
                                                     {"Dickens", 2, 55.00, 112.00},
                                                     {"Frost", 2, 16.00, 26.00},
                                                     {"Pepys", 1, 55.00, 110.00},
                                                     {"Joyce", 1, 40.00, 85.00},
                                                     {"Gibbon", 1, 35.00, 70.00},
                                                     {"Scott", 1, 28.00, 64.00},
                                                     {"Milton", 1, 22.00, 48.00},
                                                     {"Keats", 1, 15.00, 30.00},
                                                     {"Nansen", 1, 11.00, 26.00},
                                                     {"Rilke", 1, 13.00, 26.00},
                                                     {"(all others)", 6, 24.00, 44.00}}));
}

TEST_F(StatsTest, AFilterCountsOnlyTheBooksItAccepts) {
  test_support::WriteThirtyBooks();
  Pass pass;
  pass.filter = [](const schema::BookRecord& b) {
    return base::RTrim(b.subject.view()) == "Poetry";
  };
  Figures f = CountAll(pass);
  EXPECT_EQ(f.books, 10);
  EXPECT_EQ(f.cost, 337.00);
  EXPECT_EQ(f.value, 820.50);
  EXPECT_EQ(f.on_loan, 1);
  EXPECT_EQ(Rows(f, Group::kSubject), (std::vector<R>{{"Poetry", 10, 337.00, 820.50}}));
  EXPECT_EQ(Rows(f, Group::kLocation), (std::vector<R>{{"Shelf A", 5, 79.00, 173.00},
                                                       {"Shelf B", 3, 250.00, 635.00},
                                                       {"Attic", 1, 7.00, 12.00},
                                                       {"(none)", 1, 1.00, 0.50}}));
}

// The count runs beside the catalogue's own areas: the book table open and locked in area 1 on
// its fifth record, the want list current in area 2.
TEST_F(StatsTest, TheCallersAreasKeepTheirRecordsAndTheCurrentArea) {
  test_support::WriteThirtyBooks();
  WriteBlankRecords("WANT.DBF", 2);
  table::Select(1);
  table::USE("FO", schema::Records().book);
  table::GO(5);
  table::Select(2);
  table::USE("WANT", schema::Records().want);
  Figures f = CountAll();
  EXPECT_EQ(f.books, 30);
  EXPECT_EQ(f.wants, 2);
  EXPECT_EQ(table::CurrentArea(), 2);
  EXPECT_FALSE(table::ReadOnly());
  table::Select(1);
  EXPECT_EQ(table::RecNo(), 5);
  EXPECT_EQ(schema::Records().book.author.view().substr(0, 6), "Bronte");
  for (int area = 3; area <= table::kMaxAreas; ++area) EXPECT_FALSE(table::AreaInUse(area)) << area;
}

TEST_F(StatsTest, ProgressIsToldBeforeTheFirstBookAndEveryFourThousandAndNinetySix) {
  WriteBooks(5000, [](int, schema::BookRecord&) {});
  std::vector<std::pair<int32_t, int32_t>> calls;
  Pass pass;
  pass.progress = [&calls](int32_t read, int32_t total) {
    calls.emplace_back(read, total);
    return true;
  };
  Figures f = CountAll(pass);
  EXPECT_EQ(calls, (std::vector<std::pair<int32_t, int32_t>>{{0, 5000}, {4096, 5000}}));
  EXPECT_EQ(f.books, 5000);
  EXPECT_EQ(Rows(f, Group::kSubject), (std::vector<R>{{"(none)", 5000, 0, 0}}));

  pass.progress = [](int32_t read, int32_t) { return read == 0; };
  EXPECT_FALSE(Count(pass, &f));
  EXPECT_EQ(table::CurrentArea(), 1);
  EXPECT_FALSE(table::AreaInUse(1));
}

struct LastRowCase {
  const char* name;
  int subjects;         // distinct subjects, one book each, then one more book of the last subject
  std::vector<R> tail;  // the last two rows
};

class LastRowTest : public StatsTest, public ::testing::WithParamInterface<LastRowCase> {};

// Subject i costs i and is worth i, so the order is by books, then from the dearest down.
TEST_P(LastRowTest, MoreThanFifteenNamesEndInAllOthers) {
  const LastRowCase& c = GetParam();
  WriteBooks(c.subjects + 1, [&c](int i, schema::BookRecord& b) {
    int n = std::min(i, c.subjects - 1) + 1;
    b.subject = "S" + std::to_string(n);
    b.cost = n;
    b.value = n;
  });
  std::vector<R> rows = Rows(CountAll(), Group::kSubject);
  ASSERT_EQ(rows.size(), 15u);
  EXPECT_EQ(rows[0], (R{"S" + std::to_string(c.subjects), 2, 2.0 * c.subjects, 2.0 * c.subjects}));
  EXPECT_EQ(std::vector<R>(rows.end() - 2, rows.end()), c.tail);
}

INSTANTIATE_TEST_SUITE_P(
    Names, LastRowTest,
    ::testing::Values(LastRowCase{"Fifteen", 15, {{"S2", 1, 2, 2}, {"S1", 1, 1, 1}}},
                      LastRowCase{"Sixteen", 16, {{"S3", 1, 3, 3}, {"(all others)", 2, 3, 3}}},
                      LastRowCase{
                          "Forty", 40, {{"S27", 1, 27, 27}, {"(all others)", 26, 351, 351}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StatsTest, AnEmptyCatalogueAndNoCatalogueCountNothing) {
  Figures f = CountAll();
  EXPECT_EQ(f.books, 0);
  EXPECT_EQ(f.wants, 0);
  EXPECT_EQ(f.contacts, 0);
  for (const auto& rows : f.groups) EXPECT_TRUE(rows.empty());

  WriteBooks(0, nullptr);
  WriteBlankRecords("CONTACT.DBF", 1);
  f = CountAll();
  EXPECT_EQ(f.books, 0);
  EXPECT_EQ(f.cost, 0);
  EXPECT_EQ(f.difference, 0);
  EXPECT_EQ(f.contacts, 1);
  for (const auto& rows : f.groups) EXPECT_TRUE(rows.empty());
}

// Only a loan still out and past its due date today counts as overdue: not one due later, not
// one that came back late, not one marked deleted.
TEST_F(StatsTest, OverdueCountsTheLoansOutPastTheirDueDate) {
  platform::SetClockSource([] {
    platform::LocalTime t;
    t.year = 2027;
    t.month = 1;
    t.day = 4;
    return t;
  });
  struct Loan {
    const char* due;
    const char* returned;
    bool deleted;
  } loans[] = {
      {"01/03/2027", "", false},            // out, a day past due
      {"12/20/2026", "", false},            // out, fifteen days past due
      {"01/04/2027", "", false},            // due today: not yet overdue
      {"02/01/2027", "", false},            // due later
      {"12/01/2026", "12/10/2026", false},  // came back late, but back
      {"12/01/2026", "", true},             // marked deleted
  };
  schema::CreateCatalogueTable("LOANS.DBF");
  table::Select(4);
  table::USE("LOANS", schema::Records().loan);
  for (const Loan& loan : loans) {
    table::ClearRecord();
    schema::Records().loan.book = 1;
    schema::Records().loan.borrower = "Smith, John";
    schema::Records().loan.due = loan.due;
    schema::Records().loan.returned = loan.returned;
    table::Append();
    if (loan.deleted) table::DeleteRec();
  }
  table::CloseDbf();
  table::Select(1);
  EXPECT_EQ(CountAll().overdue, 2);
  platform::SetClockSource({});
}

}  // namespace
}  // namespace collection
