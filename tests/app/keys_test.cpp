// The key makers, over the book table's record buffer at chosen record numbers.
#include "schema/keys.h"

#include <functional>

#include "catalogue_fixture.h"
#include "runtime/runtime.h"
#include "schema/buffers.h"
#include "schema/tables.h"

namespace app_test {
namespace {

// Fills the field to its full width, as a stored record has it, so that a key maker has to deal
// with the trailing blanks itself. Text longer than N is cut.
template <int N>
void Put(base::PString<N>& field, const std::string& text) {
  std::string padded = text;
  padded.resize(N, ' ');
  field = padded;
}

// Lets the expected keys be written without their trailing blanks. A key maker must still return
// the full length, because the comparison is with the padded text.
std::string Padded(std::string key) {
  key.resize(schema::kKeyLength, ' ');
  return key;
}

// A book table of 12 blank records in area 1, for keys at record numbers up to 12.
class KeyMakerTest : public CatalogueTest {
 protected:
  // The runtime and the table engine start before any table is made. USE ties the table to the
  // shared book buffer, which the key makers read, and the twelve appends give GO real records to
  // stand on, since several keys end in the current record number.
  void SetUp() override {
    CatalogueTest::SetUp();
    runtime::Start();
    table::Start();
    datetime::SetCenturyOn();
    schema::CreateCatalogueTable("FO.DBF");
    table::USE("FO", schema::Records().book);
    for (int i = 0; i < 12; ++i) table::Append();
  }

  // The key of record n after the fields are set in its buffer.
  static std::string KeyAt(int n, const std::function<void(schema::BookRecord&)>& fill,
                           indexes::KeyMaker key_maker = schema::AuthorKey) {
    // GO settles which record number goes into the key. The fields are then written straight into
    // the buffer, so nothing has to be stored before the key is made.
    table::GO(n);
    fill(schema::Records().book);
    return key_maker();
  }
};

// One row of the table below. The name becomes part of the test's name, so it must be unique and
// hold only letters, digits or underscores. The key is given without its trailing blanks.
struct KeyCase {
  const char* name;
  indexes::KeyMaker key_maker;
  int record;
  std::function<void(schema::BookRecord&)> fill;
  std::string key;
};

class KeyCases : public KeyMakerTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyCases, KeyIsFiftyCharactersOfItsParts) {
  const KeyCase& c = GetParam();
  table::GO(c.record);
  c.fill(schema::Records().book);
  std::string key = c.key_maker();
  EXPECT_EQ(key, Padded(c.key));
  // The length is checked against a literal 50, since Padded would follow any change of kKeyLength
  // and the comparison above would still pass.
  EXPECT_EQ(key.size(), 50u);
}

// In the subject, title and date keys the text loses its trailing blanks and the record number
// follows, right-aligned in 6 columns: POETRY and record 12 give four blanks between them. Leading
// blanks stay, as the empty date shows. An author or borrower put first keeps its full width
// instead, so an author of 50 columns leaves no room for anything after it.
INSTANTIATE_TEST_SUITE_P(
    Books, KeyCases,
    ::testing::Values(
        KeyCase{"AuthorAtFullWidthHidesTitleAndNumber", schema::AuthorKey, 3,
                [](schema::BookRecord& b) {
                  Put(b.author, "Smith");
                  Put(b.title, "Poems");
                },
                "SMITH"},
        KeyCase{"SubjectThenRecordNumber", schema::SubjectKey, 12,
                [](schema::BookRecord& b) { Put(b.subject, "Poetry"); }, "POETRY    12"},
        KeyCase{"TitleThenRecordNumber", schema::TitleKey, 1,
                [](schema::BookRecord& b) { Put(b.title, "the hobbit"); }, "THE HOBBIT     1"},
        KeyCase{"DateTextThenRecordNumber", schema::DateKey, 2,
                [](schema::BookRecord& b) { b.buy_date = "12/19/1994"; }, "12/19/1994     2"},
        KeyCase{"EmptyDate", schema::DateKey, 7,
                [](schema::BookRecord& b) { b.buy_date = "  /  /    "; }, "  /  /     7"},
        KeyCase{"BorrowerAtFullWidthThenAuthorAndTitle", schema::LoanedKey, 4,
                [](schema::BookRecord& b) {
                  Put(b.loaned_to, "Mary");
                  Put(b.author, "Smith");
                  Put(b.title, "Poems");
                },
                "MARY                SMITHPOEMS"},
        KeyCase{"NationalLettersUpperCased", schema::TitleKey, 9,
                [](schema::BookRecord& b) {
                  // The literals are split after the escape because b is a hexadecimal digit. In
                  // code page 437 the byte 0x81 is ü and 0x9A is Ü, so upper-casing must go beyond
                  // the ASCII letters.
                  Put(b.title,
                      "\x81"
                      "ber");
                },
                "\x9A"
                "BER     9"},
        // The look-up keys: 40 columns of the rule's key, then the record number in 10.
        KeyCase{"IsbnTenAsItsThirteenThenRecordNumber", schema::IsbnIndexKey, 5,
                [](schema::BookRecord& b) { Put(b.key1, "0-306-40615-2"); },
                "9780306406157                                    5"},
        KeyCase{"EmptyIsbnIsBlanks", schema::IsbnIndexKey, 11, [](schema::BookRecord&) {},
                std::string(48, ' ') + "11"},
        KeyCase{"AuthorAndTitleFoldedThenRecordNumber", schema::AuthorTitleKey, 8,
                [](schema::BookRecord& b) {
                  Put(b.author, "Le Guin, Ursula K.");
                  Put(b.title, "THE LATHE OF HEAVEN");
                },
                "LEGUINURSULAK/THELATHEOFHEAVEN                   8"},
        KeyCase{"LongFormCutToFortyColumns", schema::AuthorTitleKey, 12,
                [](schema::BookRecord& b) {
                  // Folding drops accents, blanks and punctuation and leaves a slash between
                  // author and title. The folded text is cut after SOLED, its 40th column, so the
                  // record number keeps its place.
                  Put(b.author,
                      "Garc\xA1"
                      "a M\xA0rquez, Gabriel Jos\x82");
                  Put(b.title, "CIEN A\xA5OS DE SOLEDAD");
                },
                "GARCIAMARQUEZGABRIELJOSE/CIENANOSDESOLED        12"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyMakerTest, BooksByOneAuthorGetEqualAuthorKeys) {
  auto smith = [](const std::string& title) {
    return [title](schema::BookRecord& b) {
      Put(b.author, "Smith");
      Put(b.title, title);
    };
  };
  // Title and record number both differ here, but they fall beyond the 50 columns the author
  // fills. Code that uses this key cannot take it as unique.
  EXPECT_EQ(KeyAt(1, smith("Poems")), KeyAt(2, smith("Letters")));
}

TEST_F(KeyMakerTest, DateOrderComparesTheTextsSoTheMonthComesFirst) {
  std::string december = KeyAt(
      1, [](schema::BookRecord& b) { b.buy_date = "12/19/1994"; }, schema::DateKey);
  std::string january = KeyAt(
      2, [](schema::BookRecord& b) { b.buy_date = "01/05/1995"; }, schema::DateKey);
  // The first characters decide: 1 is greater than 0, so a day in 1994 sorts after one in 1995.
  EXPECT_GT(december, january);
}

TEST_F(KeyMakerTest, WantAndContactKeys) {
  table::GO(5);
  schema::WantRecord& w = schema::Records().want;
  Put(w.author, "le Guin");
  Put(w.title, "Lathe");
  // The title is set but does not show, as the author takes up the whole key.
  EXPECT_EQ(schema::WantKey(), Padded("LE GUIN"));

  schema::ContactRecord& c = schema::Records().contact;
  Put(c.last, "Doe");
  Put(c.first, "Jane");
  Put(c.company, "Acme Books");
  // The last name keeps its trailing blanks, while the first name is trimmed and the company
  // follows it directly.
  EXPECT_EQ(schema::ContactKey(), Padded("DOE            JANEACME BOOKS"));
}

// The loan keys read the record number of the current record (here 5) and sort their dates by
// the calendar, also under a format that puts the day first.
TEST_F(KeyMakerTest, LoanKeys) {
  table::GO(5);
  schema::LoanRecord& loan = schema::Records().loan;
  // BOOK and the record number take 7 columns each, right-aligned. Lent on 20270102 gives 99999999
  // - 20270102 = 79729897, so later loans sort first, and on the same day the higher record number
  // does. A missing due date counts as 99999999 and sorts behind the dated loans still out. A
  // missing lent date counts as 0 and gives 99999999, the end of that order.
  struct {
    uint8_t format;
    const char* lent;
    const char* due;
    const char* returned;
    std::string by_book, by_due, by_lent;
  } cases[] = {
      // BOOK, out (0), record number; out (0), due, record number; 99999999 - lent, 9999999 - 5.
      {0, "01/02/2027", "01/30/2027", "", "     120      5", "020270130      5", "797298979999994"},
      {5, "02.01.2027", "30.01.2027", "", "     120      5", "020270130      5", "797298979999994"},
      // Returned (1): the due key is 1, BOOK, the record number.
      {0, "01/02/2027", "01/30/2027", "01/20/2027", "     121      5", "1     12      5",
       "797298979999994"},
      {0, "", "", "", "     120      5", "099999999      5", "999999999999994"},
  };
  for (const auto& c : cases) {
    // The format must be set before the keys are made, because the date texts are read by it.
    // Formats 0 and 5 write the same days differently and must give equal keys.
    base::CountrySettings().date_format = c.format;
    loan.book = 12;
    loan.lent = c.lent;
    loan.due = c.due;
    loan.returned = c.returned;
    EXPECT_EQ(schema::LoanBookKey(), Padded(c.by_book)) << c.lent << c.returned;
    EXPECT_EQ(schema::LoanDueKey(), Padded(c.by_due)) << c.lent << c.returned;
    EXPECT_EQ(schema::LoanLentKey(), Padded(c.by_lent)) << c.lent << c.returned;
  }
  // The country settings are shared, so the format is put back whatever the last case used.
  base::CountrySettings().date_format = 0;
}

}  // namespace
}  // namespace app_test
