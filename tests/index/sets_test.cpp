// SET_INDEX_TO, SET_ORDER_TO, CurrentOrder, REINDEX and CloseIndexes, with the table engine
// moving in the controlling order.
#include "index/engine.h"
#include "index_fixture.h"

namespace index_test {
namespace {

using Recs = std::vector<int32_t>;

// No index is open after SetUpTable; the tests open their own slots. Records are numbered in the
// order of the rows, so the names run 2, 4, 1, 3 (A, B, C, D) and the tags 1, 3, 2, 4. The record
// lists expected below follow from these two orders.
class SetsTest : public IndexTest {
 protected:
  // ITEMS with names and tags in different orders, NAMES.IND and TAGS.IND built.
  void SetUpTable() {
    OpenTable();
    const std::pair<const char*, const char*> rows[] = {
        {"C", "1"}, {"A", "3"}, {"D", "2"}, {"B", "4"}};
    for (const auto& [name, tag] : rows) Add(name, tag);
    Build(NameKey, "names");
    Build(TagKey, "tags");
  }
};

// Code 0 with an empty message stands for a call that opens nothing and reports nothing, as with a
// blank name.
struct ErrorCase {
  const char* label;
  indexes::KeyMaker key_maker;
  std::string name;
  int order;
  int code;
  std::string message;
};

class SetIndexErrorTest : public SetsTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(SetIndexErrorTest, RefusesWithCodeAndMessage) {
  const ErrorCase& c = GetParam();
  SetUpTable();
  indexes::SET_INDEX_TO(c.key_maker, c.name, c.order);
  EXPECT_EQ(errors::ErrorCode(), c.code);
  EXPECT_EQ(errors::ErrorMessage(), c.message);
  EXPECT_EQ(indexes::CurrentOrder(), 0);
}

// The range message quotes the name as typed; the nil message shows it in upper case without its
// option word, so "names nocache" becomes NAMES.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetIndexErrorTest,
    ::testing::Values(ErrorCase{"OrderOutOfRange", NameKey, "names", 17, 220,
                                "Index Order parameter out of range [Set_Index_To(<>,names,17)]"},
                      ErrorCase{
                          "NilKeyMaker", nullptr, "names nocache", 2, 220,
                          "Attempt to open index with NIL KeyMaker. [SET_INDEX_TO(<>,NAMES,2)]"},
                      ErrorCase{"BlankName", NameKey, "   ", 1, 0, ""}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(SetsTest, OpeningWithoutATableOrFileIsRefused) {
  // NAMES.IND is not built until SetUpTable runs below, yet the missing table is what gets
  // reported.
  indexes::SET_INDEX_TO(NameKey, "names", 1);
  EXPECT_EQ(errors::ErrorCode(), 215);
  EXPECT_EQ(errors::ErrorMessage(),
            "Attempt to open NAMES index file with no DBF file open. [SET_INDEX_TO(<>,NAMES,1)]");
  SetUpTable();
  indexes::SET_INDEX_TO(NameKey, "missing", 1);
  EXPECT_EQ(errors::ErrorCode(), 2);
  EXPECT_EQ(errors::ErrorMessage(),
            "Unable to open index: " + platform::DisplayPath("MISSING.IND"));
  EXPECT_FALSE(indexes::IndexIsOpen());
}

TEST_F(SetsTest, OptionWordsAreFoundInAnyCaseAfterABlank) {
  SetUpTable();
  Build(NameKey, "desc DESCENDING");
  Open(NameKey, "desc descending ", 1);
  EXPECT_FALSE(indexes::IndexAscending(1));
  EXPECT_EQ(indexes::IndexFileName(1), platform::DisplayPath("DESC.IND"));
  // Descending by name: D 3, C 1, B 4, A 2.
  EXPECT_EQ(Walk(), (Recs{3, 1, 4, 2}));
  Open(NameKey, "names NoCache", 1);  // replaces the open index in the slot
  EXPECT_TRUE(indexes::IndexAscending(1));
  EXPECT_EQ(indexes::CurrentAreaState().cache, nullptr);
  EXPECT_EQ(Walk(), (Recs{2, 4, 1, 3}));
}

TEST_F(SetsTest, OneFileCannotBeOpenInTwoAreas) {
  SetUpTable();
  Open(NameKey, "names", 1);
  // Saved now because DbfFileName answers for the selected area, and the message must name the
  // first area's table.
  std::string first = table::DbfFileName();
  table::Select(2);
  OpenTable("second");
  AddAll({"A", "B", "C", "D"});
  // Spelled with another case and a leading "./", the name still leads to the same file, so the
  // check has to compare resolved names.
  indexes::SET_INDEX_TO(NameKey, "./NAMES.ind", 1);
  EXPECT_EQ(errors::ErrorCode(), 220);
  EXPECT_EQ(errors::ErrorMessage(),
            "Index file already open: " + platform::DisplayPath("NAMES.IND") + " for " + first +
                "\n\rAttempting to set index of same name for " + table::DbfFileName() +
                ". [Index_On]");
  table::Select(1);
  table::USE("");  // closing the table closes its indexes
  table::Select(2);
  Open(NameKey, "names", 1);
}

TEST_F(SetsTest, SetOrderKeepsTheRecordAndEndOfFile) {
  SetUpTable();
  Open(NameKey, "names", 1);
  Open(TagKey, "tags", 2);
  EXPECT_EQ(indexes::CurrentOrder(), 1);
  table::GO(3);  // D, tag 2
  indexes::SET_ORDER_TO(2);
  EXPECT_EQ(indexes::CurrentOrder(), 2);
  EXPECT_EQ(table::RecNo(), 3);
  // From record 3 with tag 2 the next tag is 3, on record 2. In name order record 3 is the last,
  // so a step by the old index would have reached the end of file.
  table::SKIP(1);
  EXPECT_EQ(table::RecNo(), 2);  // tag 3
  EXPECT_EQ(Walk(), (Recs{1, 3, 2, 4}));
  EXPECT_TRUE(table::dEOF());
  // The walk ended past the last key. Changing the order must carry that state over, so that
  // stepping back enters the new order at its last key, D on record 3.
  indexes::SET_ORDER_TO(1);
  EXPECT_TRUE(table::dEOF());
  table::SKIP(-1);
  EXPECT_EQ(table::RecNo(), 3);  // the last name
}

TEST_F(SetsTest, SetOrderRefusals) {
  indexes::SET_ORDER_TO(1);
  EXPECT_EQ(errors::ErrorCode(), 215);
  EXPECT_EQ(errors::ErrorMessage(), "No database open in current work area [SET_ORDER_TO(1)]");
  indexes::CurrentOrder();
  EXPECT_EQ(errors::ErrorMessage(), "No database open in current work area [CurrentOrder]");
  SetUpTable();
  std::string dbf = "(DBF=" + table::DbfFileName() + ")";
  indexes::SET_ORDER_TO(2);
  EXPECT_EQ(errors::ErrorCode(), 221);
  EXPECT_EQ(errors::ErrorMessage(), "No primary index active. " + dbf + " [SET_ORDER_TO(2)]");
  Open(NameKey, "names", 1);
  indexes::SET_ORDER_TO(1);
  EXPECT_EQ(errors::ErrorCode(), 0);
  indexes::SET_ORDER_TO(3);
  EXPECT_EQ(errors::ErrorCode(), 221);
  EXPECT_EQ(errors::ErrorMessage(), "Index not open.. " + dbf + " [SET_ORDER_TO(3)]");
  indexes::SET_ORDER_TO(17);
  EXPECT_EQ(errors::ErrorCode(), 220);
  EXPECT_EQ(errors::ErrorMessage(),
            "Invalid Index Order Specified: SET_ORDER_TO. " + dbf + " [SET_ORDER_TO(17)]");
  EXPECT_EQ(indexes::CurrentOrder(), 1);
}

TEST_F(SetsTest, ReindexKeepsSlotsOptionsCacheAndOrderAndBalancesTheTree) {
  SetUpTable();
  for (char c = 'E'; c <= 'Z'; ++c) Add(std::string(1, c), "9");  // none open: no spine yet
  Build(NameKey, "names");
  Build(TagKey, "tags DESCENDING");
  Open(NameKey, "names NOCACHE", 1);
  Open(TagKey, "tags DESCENDING", 2);
  for (char c = 'a'; c <= 'j'; ++c) Add(std::string(1, c), "0");  // a spine of appends
  indexes::SET_ORDER_TO(2);
  indexes::REINDEX();
  ASSERT_EQ(errors::ErrorCode(), 0) << errors::ErrorMessage();
  EXPECT_EQ(indexes::CurrentOrder(), 2);
  // NAMES in slot 1 was opened ascending. With order 2 in control, 1 here means the controlling
  // index, TAGS, so the answer is descending.
  EXPECT_FALSE(indexes::IndexAscending(1));
  EXPECT_EQ(indexes::CurrentAreaState().cache, nullptr);
  // Read while the index is still open, so REINDEX itself must have put its result in the file. It
  // is then compared with a fresh build over the same records: equal bytes show that the spine is
  // gone and that the header matches too.
  std::string rebuilt = FileBytes("NAMES.IND");
  indexes::CloseIndexes();
  EXPECT_EQ(indexes::CurrentOrder(), 0);
  Build(NameKey, "fresh");
  EXPECT_EQ(rebuilt, FileBytes("FRESH.IND"));
}

TEST_F(SetsTest, PackRebuildsTheOpenIndexes) {
  SetUpTable();
  Open(NameKey, "names", 1);
  Open(TagKey, "tags", 2);
  table::GO(2);
  table::DeleteRec();
  table::GO(3);
  table::DeleteRec();
  table::Pack();
  ASSERT_EQ(errors::ErrorCode(), 0) << errors::ErrorMessage();
  // Records 1 (C) and 4 (B) remain and are renumbered 1 and 2, so an index that still held the old
  // numbers would fail here.
  EXPECT_EQ(Walk(), (Recs{2, 1}));  // B, C
  indexes::SET_ORDER_TO(2);
  EXPECT_EQ(Walk(), (Recs{1, 2}));  // tags 1, 4
  EXPECT_EQ(HeaderOf(FileBytes("TAGS.IND")).count, 2);
}

// The pack leaves the old index files behind the table; the rebuild must not position on them.
TEST_F(SetsTest, PackRebuildsWhileAnotherOrderControls) {
  SetUpTable();
  Open(NameKey, "names", 1);
  Open(TagKey, "tags", 2);
  indexes::SET_ORDER_TO(2);
  table::GO(1);
  table::DeleteRec();
  table::Pack();
  ASSERT_EQ(errors::ErrorCode(), 0) << errors::ErrorMessage();
  EXPECT_EQ(indexes::CurrentOrder(), 2);
  // A, D and B move down to records 1, 2 and 3, with tags 3, 2 and 4.
  EXPECT_EQ(Walk(), (Recs{2, 1, 3}));  // tags 2, 3, 4
}

TEST_F(SetsTest, AnEmptyIndexOpensAtBothEnds) {
  OpenTable();
  Build(NameKey, "names");
  Open(NameKey, "names", 1);
  // With no key to stand on, both flags hold at once.
  EXPECT_TRUE(indexes::IndexAtStart());
  EXPECT_TRUE(indexes::IndexAtEnd());
  EXPECT_EQ(indexes::Current(indexes::WorkSlot(1)).self, 1);
  Add("FIRST");
  Add("SECOND");
  EXPECT_EQ(Walk(), (Recs{1, 2}));
}

TEST_F(SetsTest, TheExitProcedureClosesEveryIndex) {
  SetUpTable();
  Open(NameKey, "names", 1);
  table::Select(2);
  OpenTable("second");
  Add("X");
  Build(NameKey, "second");
  Open(NameKey, "second", 1);
  errors::RunExitProcs();
  // IndexIsOpen answers for the selected area, so each area is selected and asked in turn.
  EXPECT_FALSE(indexes::IndexIsOpen());
  table::Select(1);
  EXPECT_FALSE(indexes::IndexIsOpen());
}

// A header that cannot be written stops SET_INDEX_TO from replacing the index in its slot, but
// never keeps CloseIndexes (the table is closing) from emptying the slots; the error stays.
TEST_F(SetsTest, AHeaderThatCannotBeWrittenOnlyStopsAReplacingOpen) {
  SetUpTable();
  indexes::SetReadBufferMemory(0);                    // the header alone would be mapped,
  // Were the header mapped, the change below would reach the file without a write, and there would
  // be no write to fail.
  platform::FailNthIo(platform::IoKind::kMap, 1, 8);  // but is not: it is written
  Open(NameKey, "names", 1);
  indexes::WorkSlot(1).d->header.first_rec = 3;  // changed, not yet written
  platform::FailNthIo(platform::IoKind::kWrite, 1, 101);
  // The old index must be written out before its slot is given up; as that write fails, NAMES
  // stays open and TAGS does not take its place.
  indexes::SET_INDEX_TO(TagKey, "tags", 1);
  EXPECT_EQ(errors::ErrorCode(), 101);
  EXPECT_EQ(indexes::IndexFileName(1), platform::DisplayPath("NAMES.IND"));
  // The injected failure is spent after one write, so it is armed again; the header is still
  // unwritten and CloseIndexes tries once more.
  platform::FailNthIo(platform::IoKind::kWrite, 1, 101);
  indexes::CloseIndexes();
  EXPECT_EQ(errors::ErrorCode(), 101);
  EXPECT_EQ(errors::ErrorMessage(),
            "Error writing index file: " + platform::DisplayPath("NAMES.IND"));
  EXPECT_FALSE(indexes::IndexIsOpen());
}

TEST_F(SetsTest, ClosingAnUnchangedIndexWritesNothing) {
  SetUpTable();
  std::string before = FileBytes("NAMES.IND");
  Open(NameKey, "names", 1);
  // Walking and finding move the position within the index, which must not count as a change that
  // needs writing.
  Walk();
  indexes::FIND("C");
  indexes::CloseIndexes();
  EXPECT_EQ(FileBytes("NAMES.IND"), before);
}

}  // namespace
}  // namespace index_test
