// The engine against a model: thousands of random appends, replaces, packs, rebuilds and order
// changes on a table with four open indexes (ascending, DESCENDING, SOUNDEX, and a second
// field), each checked against the order the model gives: keys as stored, equal keys in the
// order they entered the index. A quarter of the names come in ascending order, as new books'
// keys ending in their record number do. Once with the node cache and the read buffer, once
// reading every node from the file.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>

#include "index_fixture.h"

namespace index_test {
namespace {

// Keeps a vector of records beside the real table and works out from it the order in which each
// index should list them. Position i in model_ stands for record number i + 1, so every change has
// to reach the model and the table alike. The Do methods make such paired changes, and CheckOrder
// and CheckFind then compare what the engine answers with what Order derives. Ties between equal
// keys rest on seq, which Renumber resets whenever the indexes are rebuilt.
struct ModelRecord {
  std::string name;
  std::string tag;
  bool deleted = false;
  int64_t seq[5] = {};  // per order: when the record's key entered that index
};

// Turns a descending order into an ascending byte comparison: A (65) becomes 190 and B (66)
// becomes 189, so B sorts first.
std::string Complemented(std::string text) {
  for (char& c : text) c = static_cast<char>(255 - static_cast<uint8_t>(c));
  return text;
}

// The key of order 1..4 as the index stores it.
std::string StoredKey(int order, const ModelRecord& r) {
  switch (order) {
    case 1:
      return Padded(r.name, 10);
    case 2:
      return Complemented(Padded(r.name, 10));
    case 3:
      return indexes::Soundex(Padded(r.name, 10));
    default:
      return Padded(r.tag, 4);
  }
}

// The text is converted like a key but not padded, because trailing spaces would stop a short text
// from matching the start of a longer name.
std::string StoredText(int order, const std::string& text) {
  std::string t = order == 2 ? Complemented(text) : order == 3 ? indexes::Soundex(text) : text;
  size_t width = order == 3 ? 4 : order == 4 ? 4 : 10;
  return t.substr(0, width);
}

// memcmp compares bytes as unsigned, so complemented bytes above 127 sort after plain letters even
// where char is signed.
bool KeyLess(const std::string& a, const std::string& b) {
  int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
  return c != 0 ? c < 0 : a.size() < b.size();
}

class ModelTest : public IndexTest, public ::testing::WithParamInterface<bool> {
 protected:
  std::vector<int32_t> Order(int order) const {
    struct Entry {
      std::string key;
      int64_t seq;
      int32_t recno;
    };
    std::vector<Entry> entries;
    for (size_t i = 0; i < model_.size(); ++i) {
      entries.push_back(
          {StoredKey(order, model_[i]), model_[i].seq[order], static_cast<int32_t>(i + 1)});
    }
    // No two records share a seq within one order, so the result is fully determined although
    // std::sort is not stable.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
      if (a.key != b.key) return KeyLess(a.key, b.key);
      return a.seq < b.seq;
    });
    std::vector<int32_t> recs;
    for (const Entry& e : entries) recs.push_back(e.recno);
    return recs;
  }

  // A rebuild takes the records in record order, so earlier moves among equal keys are forgotten.
  // With five records the numbers become 1 to 5 and the next change gets 6.
  void Renumber() {
    for (size_t i = 0; i < model_.size(); ++i) {
      for (int o = 1; o <= 4; ++o) model_[i].seq[o] = static_cast<int64_t>(i + 1);
    }
    next_seq_ = static_cast<int64_t>(model_.size()) + 1;
  }

  std::string RandomName() {
    static const char* const kNames[] = {"SMITH", "SMYTH",  "SMITHE", "JONES", "JOHNS",
                                         "BROWN", "BRAUN",  "ADAMS",  "A",     "ZED",
                                         "SMI",   "ROBERT", "RUPERT"};
    if (rng_() % 4 == 0) {  // ascending: new books' keys growing a chain of Right links
      char s[8];
      std::snprintf(s, sizeof s, "Q%04d", ascending_++ % 10000);
      return s;
    }
    if (rng_() % 8 == 0) {
      std::string s;
      for (int i = 1 + rng_() % 6; i > 0; --i) s += static_cast<char>('A' + rng_() % 26);
      return s;
    }
    return kNames[rng_() % std::size(kNames)];
  }
  std::string RandomTag() { return std::string(1, static_cast<char>('0' + rng_() % 5)); }

  void DoAppend() {
    ModelRecord r;
    r.name = RandomName();
    r.tag = RandomTag();
    for (int o = 1; o <= 4; ++o) r.seq[o] = next_seq_;
    ++next_seq_;
    model_.push_back(r);
    Add(r.name, r.tag);
  }

  void DoReplace() {
    int32_t n = static_cast<int32_t>(1 + rng_() % model_.size());
    ModelRecord& r = model_[n - 1];
    // Copied before the edit, since r refers to the record in the model itself.
    ModelRecord old = r;
    if (rng_() % 3 == 0) {
      r.tag = RandomTag();
    } else {
      // Borrowing another record's name produces equal keys, which put the tie order to the test.
      r.name = rng_() % 3 == 0 ? model_[rng_() % model_.size()].name : RandomName();
    }
    // Only an order whose stored key changed moves the record behind its equals. A new tag leaves
    // orders 1 to 3 alone, and a new name leaves order 4 alone.
    for (int o = 1; o <= 4; ++o) {
      if (StoredKey(o, old) != StoredKey(o, r)) r.seq[o] = next_seq_;
    }
    ++next_seq_;
    table::GO(n);
    Rec().name = r.name;
    Rec().tag = r.tag;
    table::Replace();
  }

  void DoPack() {
    // The same record may be drawn twice, so the count is an upper limit. The model shrinks only
    // after the loop, which keeps record numbers valid while marking.
    for (int i = 1 + rng_() % 4; i > 0 && !model_.empty(); --i) {
      int32_t n = static_cast<int32_t>(1 + rng_() % model_.size());
      model_[n - 1].deleted = true;
      table::GO(n);
      table::DeleteRec();
    }
    // Survivors keep their sequence and close the gaps: with record 2 of 4 gone, the old 3 and 4
    // become 2 and 3.
    std::erase_if(model_, [](const ModelRecord& r) { return r.deleted; });
    Renumber();
    table::Pack();
  }

  // The given order must already be the controlling one, because Walk and GoBottom follow
  // whichever is set.
  void CheckOrder(int order) {
    std::vector<int32_t> expected = Order(order);
    ASSERT_EQ(Walk(), expected) << "order " << order << " step " << step_;
    if (expected.empty()) return;
    table::GoBottom();
    EXPECT_EQ(table::RecNo(), expected.back());
    HeaderImage h = HeaderOf(FileBytes(files_[order]));
    EXPECT_EQ(h.first, expected.front()) << "order " << order << " step " << step_;
    EXPECT_EQ(h.last, expected.back()) << "order " << order << " step " << step_;
    EXPECT_EQ(h.count, static_cast<int32_t>(model_.size())) << "order " << order;
  }

  void CheckFind(int order) {
    std::string text = rng_() % 2 ? RandomName() : model_.empty() ? "Q" : model_[0].name;
    text = text.substr(0, 1 + rng_() % 4);
    std::string t = StoredText(order, text);
    int32_t expected = 0;
    // The first match depends on the order: for the text A with names A and ADAMS, order 1 expects
    // A, while order 2 expects ADAMS, as a complemented D (187) sorts before a complemented space
    // (223).
    for (int32_t n : Order(order)) {
      if (StoredKey(order, model_[n - 1]).rfind(t, 0) == 0) {
        expected = n;
        break;
      }
    }
    indexes::FIND(text);
    ASSERT_EQ(errors::ErrorCode(), 0) << errors::ErrorMessage();
    EXPECT_EQ(indexes::Found(), expected != 0) << text << " step " << step_;
    EXPECT_EQ(table::RecNo(), expected != 0 ? expected : table::RecCount() + 1) << text;
  }

  // The fixed seed repeats the same operations in every run and for both parameters, so a step
  // number in a failure message can be reproduced.
  std::mt19937 rng_{20240601};
  std::vector<ModelRecord> model_;
  int64_t next_seq_ = 1;
  int ascending_ = 0;
  int step_ = 0;
  const char* files_[5] = {"", "NAMES.IND", "DESC.IND", "SOUND.IND", "TAGS.IND"};
};

TEST_P(ModelTest, EveryOrderAgreesWithTheModel) {
  if (!GetParam()) indexes::SetReadBufferMemory(0);
  OpenTable();
  for (int i = 0; i < 5; ++i) DoAppend();
  Renumber();
  Build(NameKey, "names");
  Build(NameKey, "desc DESCENDING");
  Build(NameKey, "sound SOUNDEX");
  Build(TagKey, "tags");
  Open(NameKey, GetParam() ? "names" : "names NOCACHE", 1);
  Open(NameKey, "desc DESCENDING", 2);
  Open(NameKey, "sound SOUNDEX", 3);
  Open(TagKey, "tags", 4);
  int order = 1;
  for (step_ = 0; step_ < 1200; ++step_) {
    uint32_t pick = rng_() % 100;
    // Small tables are steered towards growth, and DoReplace never meets an empty model. Above 60
    // records, any pick from 80 up packs, so a pick of 90 that would otherwise reindex shrinks the
    // table instead.
    if (model_.empty() || pick < 36 || (model_.size() < 3 && pick < 60)) {
      DoAppend();
    } else if (pick < 80 || model_.size() == 1) {
      DoReplace();
    } else if (pick < 88 || model_.size() > 60) {
      DoPack();
    } else if (pick < 92) {
      Renumber();
      indexes::REINDEX();
    } else {
      order = 1 + static_cast<int>(rng_() % 4);
      indexes::SET_ORDER_TO(order);
    }
    ASSERT_EQ(errors::ErrorCode(), 0) << errors::ErrorMessage() << " step " << step_;
    // Packing and reindexing must leave the controlling order as it was.
    ASSERT_EQ(indexes::CurrentOrder(), order);
    CheckOrder(order);
    CheckFind(order);
    // Indexes other than the controlling one are maintained too, so all four are walked regularly,
    // and the chosen order is then restored for the next step.
    if (step_ % 10 == 0) {
      for (int o = 1; o <= 4; ++o) {
        indexes::SET_ORDER_TO(o);
        CheckOrder(o);
      }
      indexes::SET_ORDER_TO(order);
    }
    // A failed ASSERT inside a helper returns only from that helper; without this check the loop
    // would go on with a table that no longer matches the model.
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Cache, ModelTest, ::testing::Bool(), [](const auto& info) {
  return info.param ? "CacheAndReadBuffer" : "EveryNodeFromTheFile";
});

}  // namespace
}  // namespace index_test
