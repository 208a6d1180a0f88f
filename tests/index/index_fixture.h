// A fresh directory and fresh error, table and index state for every index test, a small
// table of names, its key makers, and helpers to read index files back.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/record_types.h"
#include "errors/errors.h"
#include "index/index.h"
#include "platform/coding.h"
#include "platform/files.h"
#include "platform/reset.h"
#include "runtime/runtime.h"
#include "support/sandbox.h"
#include "table/table.h"

namespace index_test {

#pragma pack(push, 1)
struct Item {
  bool deleted;
  base::PString<10> name;
  base::PString<4> tag;
};
#pragma pack(pop)
static_assert(sizeof(Item) == 1 + 11 + 5);

// The record buffer of the table open in the current area (every test table uses Item).
inline Item& Rec() {
  return *static_cast<Item*>(table::RecordBuffer());
}

inline std::string Padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// Key makers: NAME at its full width, TAG at its full width.
inline std::string NameKey() {
  return Padded(Rec().name.str(), 10);
}
inline std::string TagKey() {
  return Padded(Rec().tag.str(), 4);
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  std::string bytes(static_cast<size_t>(in.tellg()), '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

inline std::string FileBytes(const std::string& name) {
  return ReadBytes(platform::ResolvePath(name));
}

inline void WriteBytes(const std::string& name, const std::string& bytes) {
  std::ofstream out(platform::ResolvePath(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline int32_t I32At(const std::string& bytes, size_t at) {
  return platform::GetLE32Signed(reinterpret_cast<const uint8_t*>(bytes.data()) + at);
}

inline void PutI32(std::string& bytes, size_t at, int32_t value) {
  platform::PutLE32Signed(reinterpret_cast<uint8_t*>(bytes.data()) + at, value);
}

// One node of an index file as the format lays it out.
struct NodeImage {
  int32_t recno, self, right, left, parent;
  std::string key;
};

inline NodeImage NodeAt(const std::string& bytes, int key_len, int n) {
  size_t at = static_cast<size_t>(n) * (key_len + 21);
  return {I32At(bytes, at),      I32At(bytes, at + 4),  I32At(bytes, at + 8),
          I32At(bytes, at + 12), I32At(bytes, at + 16), bytes.substr(at + 21, key_len)};
}

struct HeaderImage {
  int32_t first, last, count;
};

inline HeaderImage HeaderOf(const std::string& bytes) {
  return {I32At(bytes, 2), I32At(bytes, 6), I32At(bytes, 13)};
}

class IndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetAll();
    errors::SetReportAtOnce(false);
    table::Start();
    indexes::Start();
  }

  void TearDown() override {
    platform::ClearIoFaults();
    platform::ResetAll();
  }

  // Creates ITEMS.DBF (or another name) and opens it in the current area.
  void OpenTable(const std::string& name = "items") {
    table::CreateDbf(name, {{"NAME", 'C', 10, 0}, {"TAG", 'C', 4, 0}});
    ASSERT_EQ(errors::ErrorCode(), 0) << errors::ErrorMessage();
    table::USE(name, item_[table::CurrentArea()]);
    ASSERT_EQ(errors::ErrorCode(), 0) << errors::ErrorMessage();
  }

  void Add(const std::string& name, const std::string& tag = "T") {
    table::ClearRecord();
    Rec().name = name;
    Rec().tag = tag;
    table::Append();
    ASSERT_EQ(errors::ErrorCode(), 0) << errors::ErrorMessage();
  }

  void AddAll(const std::vector<std::string>& names) {
    for (const std::string& name : names) Add(name);
  }

  // Goes to record n and replaces its name.
  void Rename(int32_t n, const std::string& name) {
    table::GO(n);
    ASSERT_EQ(errors::ErrorCode(), 0) << errors::ErrorMessage();
    Rec().name = name;
    table::Replace();
    ASSERT_EQ(errors::ErrorCode(), 0) << errors::ErrorMessage();
  }

  void Open(indexes::KeyMaker key_maker, const std::string& name, int order) {
    indexes::SET_INDEX_TO(key_maker, name, order);
    ASSERT_EQ(errors::ErrorCode(), 0) << errors::ErrorMessage();
  }

  void Build(indexes::KeyMaker key_maker, const std::string& name) {
    indexes::Index_On(key_maker, name);
    ASSERT_EQ(errors::ErrorCode(), 0) << errors::ErrorMessage();
  }

  // Record numbers from GoTop to the end, in the controlling order.
  std::vector<int32_t> Walk() {
    std::vector<int32_t> recs;
    table::GoTop();
    while (!table::dEOF() && errors::ErrorCode() == 0) {
      recs.push_back(table::RecNo());
      table::SKIP(1);
    }
    return recs;
  }

  // Record numbers from GoBottom back to the start.
  std::vector<int32_t> WalkBack() {
    std::vector<int32_t> recs;
    table::GoBottom();
    while (!table::dEOF() && errors::ErrorCode() == 0) {
      recs.push_back(table::RecNo());
      if (table::dBOF()) break;
      table::SKIP(-1);
      if (table::dBOF()) break;
    }
    return recs;
  }

  std::string Path(const std::string& name) const { return sandbox_.Path(name); }

  test_support::Sandbox sandbox_{"index"};
  Item item_[table::kMaxAreas + 1]{};
};

}  // namespace index_test
