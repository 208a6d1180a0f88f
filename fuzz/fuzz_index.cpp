// Opens arbitrary bytes as an index over a small table of seven names and walks it in both
// directions, seeks, replaces and appends through it. Errors must come back as codes
// (reporting is off), never as crashes, hangs or sanitizer reports.
//
// Input: one flag byte, then the index file. Flag bit 0 writes a header that the table accepts
// (signature, key length 10, record count 7) over the first 21 bytes, keeping FirstRec and
// LastRec; bit 1 opens with NOCACHE, bit 2 with DESCENDING; bit 3 also replaces and appends.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "base/record_types.h"
#include "errors/errors.h"
#include "index/index.h"
#include "table/table.h"

namespace {

#pragma pack(push, 1)
struct Item {
  bool deleted;
  base::PString<10> name;
};
#pragma pack(pop)

Item item;

std::string NameKey() {
  std::string key = item.name.str();
  key.resize(10, ' ');
  return key;
}

bool Ok() {
  return errors::ErrorCode() == 0;
}

void WriteFile(const std::string& path, const void* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The files live in a directory of their own, named by full path (libFuzzer keeps the current
// directory for its corpus and artifacts).
const std::string& Dir() {
  static const std::string dir = [] {
    char pattern[] = "/tmp/fuzz_index_XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr) std::abort();
    return std::string(made);
  }();
  return dir;
}

// The engines started once, with the table's bytes kept to restore it for every input.
const std::string& TableBytes() {
  static const std::string bytes = [] {
    errors::SetReportAtOnce(false);
    table::Start();
    indexes::Start();
    table::CreateDbf(Dir() + "/ITEMS", {{"NAME", 'C', 10, 0}});
    table::USE(Dir() + "/ITEMS", item);
    for (const char* name : {"D", "B", "F", "A", "C", "E", "G"}) {
      table::ClearRecord();
      item.name = name;
      table::Append();
    }
    table::USE("");
    if (!Ok()) std::abort();
    return ReadFile(Dir() + "/ITEMS.DBF");
  }();
  return bytes;
}

void Walk() {
  int steps = 0;
  for (table::GoTop(); Ok() && !table::dEOF() && steps < 40; table::SKIP(1)) ++steps;
  errors::ClearError();
  steps = 0;
  for (table::GoBottom(); Ok() && !table::dEOF() && !table::dBOF() && steps < 40; table::SKIP(-1)) {
    ++steps;
  }
  errors::ClearError();
}

void Seek() {
  for (const char* text : {"A", "D", "G", "Z", "C "}) {
    indexes::FIND(text);
    errors::ClearError();
  }
  indexes::SoftSeek("CC");
  errors::ClearError();
  for (int n = 1; n <= 8; ++n) {
    table::GO(n);
    errors::ClearError();
  }
}

void Change() {
  table::GO(3);
  item.name = "BB";
  table::Replace();
  errors::ClearError();
  table::ClearRecord();
  item.name = "E";
  table::Append();
  errors::ClearError();
  Walk();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& table_bytes = TableBytes();
  if (size == 0) return 0;
  uint8_t flags = data[0];
  std::string index(reinterpret_cast<const char*>(data + 1), size - 1);
  if ((flags & 1) != 0) {
    if (index.size() < 31) index.resize(31, '\0');
    const uint8_t header[] = {0x31, 0x54, 10, 0, 0, 7, 0, 0, 0};
    std::memcpy(&index[0], header, 2);
    index[10] = 10;
    std::memcpy(&index[13], header + 5, 4);
  }
  WriteFile(Dir() + "/ITEMS.DBF", table_bytes.data(), table_bytes.size());
  WriteFile(Dir() + "/FUZZ.IND", index.data(), index.size());
  errors::ClearError();
  table::USE(Dir() + "/ITEMS", item);
  std::string name = Dir() + "/FUZZ";
  if ((flags & 2) != 0) name += " NOCACHE";
  if ((flags & 4) != 0) name += " DESCENDING";
  indexes::SET_INDEX_TO(NameKey, name, 1);
  if (Ok()) {
    Walk();
    Seek();
    if ((flags & 8) != 0) Change();
  }
  table::USE("");
  errors::ClearError();
  return 0;
}
