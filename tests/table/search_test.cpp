// Block search: case folding, whole-text matches within one record, fields, filters, the
// confirm procedure and Esc.
#include "runtime/runtime.h"
#include "table_fixture.h"

namespace table_test {
namespace {

#pragma pack(push, 1)
// The members must match the fields that Books() creates in order and width, and packing keeps
// gaps out of the buffer.
struct Book {
  bool deleted;
  base::PString<12> author;
  base::PString<12> title;
};
#pragma pack(pop)

class SearchTest : public TableTest {
 protected:
  void Books(std::initializer_list<std::pair<const char*, const char*>> rows) {
    table::CreateDbf("books", {{"AUTHOR", 'C', 12, 0}, {"TITLE", 'C', 12, 0}});
    table::USE("books", book_);
    ASSERT_EQ(errors::ErrorCode(), 0);
    for (const auto& [author, title] : rows) {
      book_.author = author;
      book_.title = title;
      table::Append();
    }
    // The appends leave the last record current; the tests begin at the first.
    table::GoTop();
  }

  // Searches and returns the record found (0 when nothing) and the field.
  std::pair<int32_t, int> Find(const std::string& text, int field = 0, bool from_top = true) {
    // Search uses this variable both ways: it takes the wanted field, with 0 for any, and returns
    // the field of the match, with 0 for none.
    uint8_t f = static_cast<uint8_t>(field);
    table::Search(text, f, from_top);
    return {f == 0 ? 0 : table::RecNo(), f};
  }

  Book book_{};
};

TEST_F(SearchTest, FindsWithoutRegardToCase) {
  // Letters above 127 are folded too: 0x81 matches 0x9A, and 0x84 matches 0x8E.
  Books({{"Jones", "Trees"}, {"Smith", "Moss"}, {"SMITHSON", "Ferns"}, {"M\x81ller", "B\x84ume"}});
  EXPECT_EQ(Find("smith"), std::make_pair(2, 1));
  // Without from_top the search goes on behind the current record 2, and the text may be just the
  // beginning of a longer word.
  EXPECT_EQ(Find("smith", 0, false), std::make_pair(3, 1));
  EXPECT_EQ(Find("smith", 0, false), std::make_pair(0, 0));
  EXPECT_EQ(table::RecNo(), 3);  // the starting record again
  EXPECT_EQ(Find("M\x9ALLER"), std::make_pair(4, 1));
  EXPECT_EQ(Find("b\x8EUME"), std::make_pair(4, 2));
  EXPECT_EQ(Find("fern"), std::make_pair(3, 2));
}

TEST_F(SearchTest, AWholeTextMustStandWithinOneRecord) {
  // Record 1 ends with "JOHN" and record 2 begins with " SMITH" after its deletion flag.
  Books({{"Ann", "Walk JOHN"}, {"SMITH", "x"}, {"Jo Smith", "Parks"}, {"John Smith", "Y"}});
  EXPECT_EQ(Find("john smith"), std::make_pair(4, 1));
  // Trailing blanks in the wanted text do not prevent a match at the end of a title that is itself
  // padded to 12.
  EXPECT_EQ(Find("john   "), std::make_pair(1, 2));
}

TEST_F(SearchTest, NothingFoundLeavesTheStartingRecord) {
  Books({{"A", "B"}, {"C", "D"}, {"E", "F"}});
  table::GO(2);
  EXPECT_EQ(Find("zebra"), std::make_pair(0, 0));
  EXPECT_EQ(table::RecNo(), 2);
  // A text of blanks finds nothing, although the padding of every field holds blanks.
  EXPECT_EQ(Find("   "), std::make_pair(0, 0));
}

TEST_F(SearchTest, TheWantedFieldAndTheFilter) {
  // The filter asks for RecNo(), so the search has to make a record current before it lets the
  // filter judge it.
  static bool (*hide_two)() = [] { return table::RecNo() != 2; };
  Books({{"Moss", "Oak"}, {"Oak", "Moss"}, {"Fir", "Oak"}});
  EXPECT_EQ(Find("oak", 1), std::make_pair(2, 1));
  EXPECT_EQ(Find("oak", 2), std::make_pair(1, 2));
  EXPECT_EQ(Find("oak", 9), std::make_pair(1, 2));  // a field beyond the table means any
  table::Set_Filter_To(hide_two);
  EXPECT_EQ(Find("oak", 1), std::make_pair(0, 0));
  EXPECT_EQ(Find("moss"), std::make_pair(1, 1));
}

TEST_F(SearchTest, TheConfirmProcedureDecides) {
  static int asked;
  asked = 0;
  Books({{"Oak", "1"}, {"Oak", "2"}, {"Oak", "3"}});
  table::SetSearchProc([] {
    ++asked;
    table::SetSearchAccept(table::RecNo() == 2);
  });
  EXPECT_EQ(Find("oak"), std::make_pair(2, 1));
  // Record 1 is offered and refused, record 2 accepted, and record 3 is not offered any more.
  EXPECT_EQ(asked, 2);
}

TEST_F(SearchTest, EscEndsTheSearchOnTheStartingRecord) {
  static uint8_t last_key;
  last_key = 0;
  static bool (*visible)() = [] { return table::RecNo() != 1; };
  Books({{"A", "1"}, {"B", "2"}});
  table::GO(2);
  table::Set_Filter_To(visible);
  table::SetEscapeEnabled(true);
  table::SetLastKeyProc([](uint8_t key) { last_key = key; });
  platform::headless::FeedKeys("\x1b");
  EXPECT_EQ(Find("a"), std::make_pair(0, 0));
  EXPECT_EQ(table::RecNo(), 2);
  // The only match is hidden by the filter, so an empty result could also come from a search that
  // ran to its end. The key passed to the procedure shows that Esc was taken.
  EXPECT_EQ(last_key, 27);
}

TEST_F(SearchTest, OtherKeysAreThrownAway) {
  Books({{"A", "1"}, {"B", "2"}});
  table::SetEscapeEnabled(true);
  // The length is given because the text holds a zero byte, which would otherwise end it after the
  // x. The Esc waiting behind the other keys is dropped with them and does not stop the search.
  platform::headless::FeedKeys(std::string("x\0\x3b\x1b", 4));
  EXPECT_EQ(Find("b"), std::make_pair(2, 1));
  EXPECT_FALSE(runtime::KeyReady());
}

TEST_F(SearchTest, ScansTablesLargerThanOneBlock) {
  table::CreateDbf("books", {{"AUTHOR", 'C', 12, 0}, {"TITLE", 'C', 12, 0}});
  table::USE("books", book_);
  // A record takes 1 + 12 + 12 = 25 bytes, so 6000 of them make 150000, with the needle close to
  // the end.
  for (int i = 1; i <= 6000; ++i) {
    book_.author = "A" + std::to_string(i);
    book_.title = i == 5999 ? "Needle" : "Hay";
    table::Append();
  }
  EXPECT_EQ(Find("needle"), std::make_pair(5999, 2));
  EXPECT_EQ(Find("a6000"), std::make_pair(6000, 1));
  EXPECT_EQ(Find("a1 "), std::make_pair(1, 1));
}

}  // namespace
}  // namespace table_test
