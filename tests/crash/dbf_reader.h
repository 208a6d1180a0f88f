// A small reader of dBASE III tables written for the tests alone, from the file layout: the
// 32-byte header (record count at 4, header length at 8, record length at 10), the 32-byte field
// descriptors up to the 0Dh terminator, then the records, each a deletion byte and the fields,
// then the end mark 1Ah. It shares no code with the program's table engine.
#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace crash {

struct DbfRecord {
  bool deleted = false;
  std::map<std::string, std::string> fields;  // raw field bytes, blank-padded
  const std::string& operator[](const std::string& name) const { return fields.at(name); }
};

struct DbfField {
  std::string name;
  size_t offset, len;
};

struct DbfTable {
  std::string fault;  // empty when the file reads as a whole table
  size_t header_len = 0, record_len = 0;
  std::vector<DbfField> fields;
  uint32_t header_count = 0;
  uint64_t file_size = 0;
  uint64_t records_in_file = 0;  // whole records between the header and the end of the file
  bool end_mark = false;         // a 1Ah right after the last counted record
  std::vector<DbfRecord> records;
};

inline uint32_t Le(const std::string& b, size_t at, int width) {
  uint32_t v = 0;
  for (int i = width - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
  return v;
}

inline DbfTable ReadDbf(const std::string& path) {
  DbfTable t;
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  std::string b = all.str();
  t.file_size = b.size();
  if (!in.is_open() || b.size() < 33) {
    t.fault = "no table header (" + std::to_string(b.size()) + " bytes)";
    return t;
  }
  t.header_count = Le(b, 4, 4);
  size_t header_len = t.header_len = Le(b, 8, 2);
  size_t record_len = t.record_len = Le(b, 10, 2);
  std::vector<DbfField>& fields = t.fields;
  size_t offset = 1;
  for (size_t at = 32; at + 32 <= header_len && b[at] != 0x0D; at += 32) {
    std::string name = b.substr(at, 11);
    name.resize(name.find('\0') == std::string::npos ? 11 : name.find('\0'));
    size_t len = static_cast<unsigned char>(b[at + 16]);
    fields.push_back({name, offset, len});
    offset += len;
  }
  if (header_len > b.size() || record_len == 0 || offset != record_len) {
    t.fault = "header does not describe the records";
    return t;
  }
  t.records_in_file = (b.size() - header_len) / record_len;
  size_t end = header_len + static_cast<size_t>(t.header_count) * record_len;
  t.end_mark = end < b.size() && b[end] == 0x1A;
  for (uint32_t r = 0; r < t.header_count && header_len + (r + 1) * record_len <= b.size(); ++r) {
    size_t at = header_len + r * record_len;
    DbfRecord rec;
    rec.deleted = b[at] == '*';
    for (const DbfField& f : fields) rec.fields[f.name] = b.substr(at + f.offset, f.len);
    t.records.push_back(rec);
  }
  return t;
}

inline std::string RTrim(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

}  // namespace crash
