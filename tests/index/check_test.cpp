// The read-only check of an index file: header, links, order and keys, each finding with the
// node it is about.
#include "index/check.h"

#include <algorithm>
#include <functional>

#include "index_fixture.h"

namespace index_test {
namespace {

constexpr int kNameLen = 10;  // NameKey's length
// The fixed part of a node takes 21 bytes, so a record is 31 bytes long. The header fills record
// 0, which puts node n at n * 31: node 3 starts at byte 93.
constexpr int kNode = kNameLen + indexes::kNodeFixedBytes;

class CheckTest : public IndexTest {
 protected:
  // NAMES.IND over seven names given out of order; the build balances the tree.
  void SetUp() override {
    IndexTest::SetUp();
    OpenTable();
    // This order gives each record the number of its node: DORA is record 1 in node 1, ANNA record
    // 4 in node 4, GUS record 7 in node 7.
    AddAll({"DORA", "BERT", "FRED", "ANNA", "CARL", "EMMA", "GUS"});
    Build(NameKey, "NAMES");
    // The index state is started afresh before the bytes are read, while the table stays open for
    // the key makers and Rename.
    indexes::Reset();
    indexes::Start();
    built_ = FileBytes("NAMES.IND");
  }

  // Comparing the texts fixes the wording, the number and the order of the findings at once.
  static std::vector<std::string> Findings(const indexes::CheckResult& result) {
    std::vector<std::string> texts;
    for (const indexes::Finding& f : result.findings) texts.push_back(indexes::FindingText(f));
    return texts;
  }

  // Every call rewrites the whole file, so nothing carries over from an earlier check. It is
  // written as NAMES.IND and checked as names.ind, so the case of the name must not matter.
  std::vector<std::string> Check(const std::string& bytes, indexes::CheckScope scope,
                                 indexes::CheckExpect expect = {}) {
    WriteBytes("NAMES.IND", bytes);
    return Findings(indexes::CheckIndexFile("names.ind", scope, expect));
  }

  // The byte offset of a field of node n.
  static size_t At(int32_t n, int field) { return static_cast<size_t>(n) * kNode + field; }
  int32_t Link(int32_t n, int field) const { return I32At(built_, At(n, field)); }

  // The sound file. Tests damage copies of it and leave this one unchanged.
  std::string built_;
};

TEST_F(CheckTest, ABuiltIndexIsSoundAndVisitedInKeyOrder) {
  std::string keys;
  indexes::CheckExpect expect;
  expect.key_len = kNameLen;
  expect.record_count = 7;
  // The key is computed from the record buffer, so each call moves the table to the record asked
  // for.
  expect.key_of = [](int32_t recno) {
    table::GO(recno);
    return NameKey();
  };
  // The seven names start with different letters, so a node skipped, repeated or out of order
  // changes the string.
  expect.visit = [&](const indexes::Node& node, int) { keys += node.Key().substr(0, 1); };
  WriteBytes("NAMES.IND", built_);
  indexes::CheckResult result =
      indexes::CheckIndexFile("NAMES.IND", indexes::CheckScope::kTree, expect);
  EXPECT_TRUE(result.Sound()) << testing::PrintToString(Findings(result));
  EXPECT_EQ(keys, "ABCDEFG");
  EXPECT_EQ(result.node_records, 7);
  EXPECT_EQ(result.header.record_count, 7);
}

// The tree as built: node 1 DORA (Left 2, Right 3), 2 BERT (4 ANNA, 5 CARL), 3 FRED (6 EMMA,
// 7 GUS); FirstRec 4, LastRec 7.
TEST_F(CheckTest, EveryFaultIsFoundWithItsNode) {
  using indexes::CheckScope;
  using indexes::node_at::kKey;
  using indexes::node_at::kKeyLen;
  using indexes::node_at::kParent;
  using indexes::node_at::kRight;
  using indexes::node_at::kSelf;
  namespace header_at = indexes::header_at;
  // The damage function edits a copy of the sound file, and the findings must match exactly, in
  // order.
  struct Case {
    const char* name;
    std::function<void(std::string&)> damage;
    CheckScope scope;
    std::vector<std::string> findings;
  };
  // Only the keys change places; links and record numbers stay. In key order the nodes then read
  // CARL, BERT, ANNA, DORA, which gives two descents. The ends check sees neither, as node 4 still
  // carries record 4 and no key_of is given.
  auto swap_4_and_5 = [](std::string& b) {
    std::swap_ranges(&b[At(4, kKey)], &b[At(4, kKey) + kNameLen], &b[At(5, kKey)]);
  };
  // The tree scope reports what it meets on the way to the ends first: in CutAfterNode5 the 186
  // bytes hold nodes 1 to 5, and node 7, on the Right chain, is named before node 6. In Cycle that
  // chain runs 1, 3, 7, 1 and so on, past seven keys. A count of 6 also makes record number 7
  // invalid, hence four findings from one changed field. A wrong signature or key length ends the
  // check at the header, even for the whole tree.
  const Case cases[] = {
      {"KeysSwapped",
       swap_4_and_5,
       CheckScope::kTree,
       {"node 2: key [BERT      ] is less than the key before it",
        "node 5: key [ANNA      ] is less than the key before it"}},
      {"KeysSwappedSeenFromTheEnds", swap_4_and_5, CheckScope::kEnds, {}},
      {"LinkBeyondTheFile",
       [](std::string& b) { PutI32(b, At(5, kRight), 99); },
       CheckScope::kTree,
       {"node 5: links to node 99, beyond the file's 7 nodes"}},
      {"WrongParent",
       [](std::string& b) { PutI32(b, At(6, kParent), 2); },
       CheckScope::kTree,
       {"node 6: names parent 2, but is linked from 3"}},
      {"WrongSelf",
       [](std::string& b) { PutI32(b, At(6, kSelf), 5); },
       CheckScope::kTree,
       {"node 6: Self is 5"}},
      {"Cycle",
       [](std::string& b) { PutI32(b, At(7, kRight), 1); },
       CheckScope::kTree,
       {"node 1: the Right chain from the root is longer than the index has keys",
        "node 1: is reached twice"}},
      {"KeyLengthByte",
       [](std::string& b) { b[At(3, kKeyLen)] = 9; },
       CheckScope::kEnds,
       {"node 3: key length byte 9, expected 10"}},
      {"FirstRecNotTheFirstKey",
       [](std::string& b) { PutI32(b, header_at::kFirstRec, 2); },
       CheckScope::kEnds,
       {"node 4: holds the first key, of record 4, but FirstRec is 2"}},
      {"RecordCountShort",
       [](std::string& b) { PutI32(b, header_at::kRecordCount, 6); },
       CheckScope::kTree,
       {"header: RecordCount 6, the table has 7 records",
        "header: LastRec 7 lies outside records 1 to 6",
        "node 7: RecNo 7 lies outside records 1 to 6",
        "header: the tree holds 7 keys, RecordCount is 6"}},
      {"CutAfterNode5",
       [](std::string& b) { b.resize(6 * kNode); },
       CheckScope::kTree,
       {"node 3: links to node 7, beyond the file's 5 nodes",
        "node 3: links to node 6, beyond the file's 5 nodes",
        "header: the tree holds 5 keys, RecordCount is 7"}},
      {"HeaderOnly",
       [](std::string& b) { b.resize(indexes::kHeaderBytes); },
       CheckScope::kEnds,
       {"header: the file holds no root node"}},
      {"Empty",
       [](std::string& b) { b.clear(); },
       CheckScope::kEnds,
       {"header: the file is shorter than its header (0 bytes)"}},
      {"Signature",
       [](std::string& b) { b[0] = b[1] = 0; },
       CheckScope::kTree,
       {"header: signature 0000h, expected 5431h"}},
      {"KeyLength",
       [](std::string& b) { b[header_at::kKeyLen] = 40; },
       CheckScope::kTree,
       {"header: key length 40, expected 10"}},
  };
  // Without key_of, stored keys are not compared with the table, so the findings come from the
  // file and these two numbers alone.
  indexes::CheckExpect expect;
  expect.key_len = kNameLen;
  expect.record_count = 7;
  for (const Case& c : cases) {
    std::string bytes = built_;
    c.damage(bytes);
    EXPECT_EQ(Check(bytes, c.scope, expect), c.findings) << c.name;
  }
}

// Start-up's question: do the first and last keys still come from their records?
TEST_F(CheckTest, TheEndKeysAreComparedWithTheirRecordsNow) {
  indexes::CheckExpect expect;
  expect.key_of = [](int32_t recno) {
    table::GO(recno);
    return NameKey();
  };
  // The renames change the table only; Check writes the old index bytes back, so the stored keys
  // are now out of date.
  Rename(7, "ZACK");
  Rename(2, "BOB");  // not an end: the ends check does not see it
  EXPECT_EQ(Check(built_, indexes::CheckScope::kEnds, expect),
            std::vector<std::string>{
                "node 7: key [GUS       ] differs from record 7's key now, [ZACK      ]"});
  // Node 7 comes before node 2 because the ends are compared first, and it is not reported again
  // when the tree is walked.
  EXPECT_EQ(Check(built_, indexes::CheckScope::kTree, expect),
            (std::vector<std::string>{
                "node 7: key [GUS       ] differs from record 7's key now, [ZACK      ]",
                "node 2: key [BERT      ] differs from record 2's key now, [BOB       ]"}));
}

// The engine opens an empty index by reading its placeholder root, node 1: a file of the header
// record alone would be refused there, so the check refuses it too, from the ends.
TEST_F(CheckTest, AnEmptyIndexHoldsItsPlaceholderRoot) {
  namespace header_at = indexes::header_at;
  // These 62 bytes are the header record and node 1, the old root.
  std::string empty = built_.substr(0, 2 * kNode);
  for (int at : {header_at::kFirstRec, header_at::kLastRec, header_at::kRecordCount}) {
    PutI32(empty, at, 0);
  }
  // The old links to nodes 2 and 3 would point beyond a file of one node. The key DORA stays in
  // place and causes no finding.
  for (int at : {indexes::node_at::kRecNo, indexes::node_at::kRight, indexes::node_at::kLeft}) {
    PutI32(empty, At(1, at), 0);
  }
  EXPECT_EQ(Check(empty, indexes::CheckScope::kEnds), std::vector<std::string>{});
  // With 31 bytes only the header record is left, and a record count of 0 does not excuse the
  // absent root.
  EXPECT_EQ(Check(empty.substr(0, kNode), indexes::CheckScope::kEnds),
            std::vector<std::string>{"header: the file holds no root node"});
  // The placeholder must still carry its own number, although it holds no record.
  PutI32(empty, At(1, indexes::node_at::kSelf), 2);
  EXPECT_EQ(Check(empty, indexes::CheckScope::kTree),
            std::vector<std::string>{"node 1: Self is 2"});
}

TEST_F(CheckTest, AFileThatCannotBeOpenedIsNotChecked) {
  indexes::CheckResult result =
      indexes::CheckIndexFile("MISSING.IND", indexes::CheckScope::kTree, {});
  EXPECT_EQ(result.open_code, 2);
  EXPECT_TRUE(result.findings.empty());
  // An empty list of findings is not enough to call a file sound: when the open fails, only
  // open_code and Sound() tell.
  EXPECT_FALSE(result.Sound());
}

}  // namespace
}  // namespace index_test
