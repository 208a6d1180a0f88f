// folianta check [DIR] [--repair]: the catalogue's tables and index files verified,
// read-only and without taking a lock, so it may run beside the program (which it then names,
// since a change may be under way while it reads).
//
// A table: its header against the file's size and the field layout, the end mark, every
// record's deletion byte and field bytes (numbers that parse, dates that are dates or blank,
// logicals). An index: everything the index engine's check covers over the whole tree (header,
// links, parents, order, key count), each stored key against the key its record gives now, and
// every record of the table present exactly once. A loan must name a book the book table holds
// (a returned loan may name none, 0, once Clean removed its book); a catalogue of an older
// version without the loans table is not at fault (start-up makes it). One line per finding names
// the file and the record or node; a summary line ends the run. Exit 0 when sound, 1 with
// findings, 2 when the catalogue could not be read. An index is judged as start-up judges it
// (schema::IndexExpect), over the whole tree, so what start-up would refuse check reports.
// --repair then rebuilds the index files that failed and mends the tables as start-up does (a
// record an append left beyond the count, or a record cut short), under the tables' lock.
#include "index/check.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "companions/caller_path.h"
#include "companions/companion_run.h"
#include "companions/companions.h"
#include "platform/files.h"
#include "schema/buffers.h"
#include "schema/index_files.h"
#include "schema/keys.h"
#include "schema/tables.h"
#include "table/dbf_format.h"
#include "table/table.h"

namespace companions {
namespace {

constexpr const char* kTables[] = {"FO.DBF", "WANT.DBF", "CONTACT.DBF", "LOANS.DBF"};
constexpr const char* kLoans = "LOANS.DBF";
constexpr uint8_t kEndMark = 0x1A;
constexpr int kMaxRecordFindings = 20;  // per table; the rest are counted

struct CheckJob {
  std::string dir;
  bool repair = false;
  int findings = 0;
  int64_t records = 0;
  int tables = 0, index_files = 0;
  int32_t books = -1;  // the book table's record count, when it could be read
  std::vector<std::string> failed_indexes;
  std::vector<std::string> tables_to_mend;  // with leftovers that start-up cuts off
};

void Report(CheckJob& job, const std::string& file, const std::string& text) {
  std::printf("%s %s\n", file.c_str(), ToUtf8(text).c_str());
  ++job.findings;
}

bool IsNumber(std::string_view text) {
  size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return true;
  if (text[i] == '-' || text[i] == '+') ++i;
  bool digits = false, point = false;
  for (; i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9') {
      digits = true;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digits;
}

bool IsDate(std::string_view text) {
  if (text.find_first_not_of(' ') == std::string_view::npos || text == "00000000") return true;
  if (text.size() != 8 || text.find_first_not_of("0123456789") != std::string_view::npos) {
    return false;
  }
  int year = std::stoi(std::string(text.substr(0, 4)));
  int month = std::stoi(std::string(text.substr(4, 2)));
  int day = std::stoi(std::string(text.substr(6, 2)));
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return false;
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return !(month == 2 && day == 29 && !leap);
}

// What is wrong with one field's bytes ("a number", "a date", "a logical"), or nullptr.
const char* FieldFault(const table::FieldEntry& field, std::string_view bytes) {
  switch (field.type) {
    case 'N':
      return IsNumber(bytes) ? nullptr : "a number";
    case 'D':
      return IsDate(bytes) ? nullptr : "a date";
    case 'L':
      return std::string_view("TtFfYyNn? ").find(bytes[0]) != std::string_view::npos ? nullptr
                                                                                     : "a logical";
    default:
      return nullptr;
  }
}

void CheckRecords(CheckJob& job, const std::string& name, platform::File& file,
                  const table::DbfHeader& header, const std::vector<table::FieldEntry>& fields,
                  int32_t whole) {
  constexpr int32_t kBlockRecords = 1024;
  std::vector<uint8_t> block;
  int faults = 0;
  for (int32_t n = 1; n <= whole; ++n) {
    const int32_t in_block = (n - 1) % kBlockRecords;
    if (in_block == 0) {
      const int32_t count = std::min(kBlockRecords, whole - n + 1);
      block.resize(static_cast<size_t>(count) * header.record_length);
      size_t got = 0;
      uint64_t at = header.header_length + static_cast<uint64_t>(n - 1) * header.record_length;
      if (file.ReadAt(at, block.data(), block.size(), &got) != 0 || got != block.size()) {
        Report(job, name, "records from " + std::to_string(n) + ": cannot be read");
        return;
      }
    }
    std::string_view bytes(reinterpret_cast<const char*>(block.data()) +
                               static_cast<size_t>(in_block) * header.record_length,
                           header.record_length);
    auto found = [&](const std::string& fault) {
      if (++faults <= kMaxRecordFindings) {
        Report(job, name, "record " + std::to_string(n) + ": " + fault);
      } else {
        ++job.findings;
      }
    };
    if (bytes[0] != ' ' && bytes[0] != '*') found("deletion byte is not blank or *");
    for (const table::FieldEntry& field : fields) {
      std::string_view field_bytes = bytes.substr(field.offset, field.length);
      if (const char* not_a = FieldFault(field, field_bytes)) {
        found(field.name + " holds \"" + std::string(field_bytes) + "\", not " + not_a);
      }
    }
  }
  if (faults > kMaxRecordFindings) {
    std::printf("%s %d more record faults\n", name.c_str(), faults - kMaxRecordFindings);
  }
}

// What follows the counted records: nothing, the end mark, or what an append that did not
// finish leaves (its whole record, uncounted, or a part of it), which the open for writing of
// start-up cuts off. More than one record beyond the count is no such leftover (start-up refuses
// the table).
void CheckTail(CheckJob& job, const std::string& name, platform::File& file,
               const table::DbfHeader& header, uint64_t size, int64_t whole) {
  const uint64_t end =
      header.header_length + static_cast<uint64_t>(header.record_count) * header.record_length;
  const std::string count = std::to_string(header.record_count);
  if (whole > header.record_count) {
    const int64_t beyond = whole - header.record_count;
    std::string text = "header: counts " + count + " records, the file holds " +
                       std::to_string(beyond) + " more beyond the count";
    if (beyond == 1) {
      text += " (left by an append that did not finish; start-up drops it)";
      job.tables_to_mend.push_back(name);
    }
    Report(job, name, text);
    return;
  }
  if (size <= end) return;
  if (size > end + 1) {
    Report(job, name,
           "after record " + count + ": " + std::to_string(size - end) +
               " bytes of a record cut short where the end mark belongs (start-up cuts them off)");
    job.tables_to_mend.push_back(name);
    return;
  }
  uint8_t mark = 0;
  size_t got = 0;
  if (file.ReadAt(end, &mark, 1, &got) != 0 || mark != kEndMark) {
    Report(job, name, "end mark missing after record " + count);
  }
}

// The table file read as bytes; true when its header and size let its indexes be checked.
bool CheckTable(CheckJob& job, const std::string& name) {
  platform::File file;
  if (int rc = file.Open(platform::ResolvePath(name), platform::File::Mode::kRead); rc != 0) {
    Report(job, name,
           platform::FileExists(name) ? "cannot be opened (error " + std::to_string(rc) + ")"
                                      : "is missing");
    return false;
  }
  std::vector<uint8_t> head(65536);
  size_t got = 0;
  uint64_t size = 0;
  file.ReadAt(0, head.data(), head.size(), &got);
  file.Size(&size);
  table::DbfHeader header;
  std::vector<table::FieldEntry> fields;
  head.resize(got);
  if (table::DecodeHeader(head, &header, &fields).status != table::DecodeStatus::kOk) {
    Report(job, name, "header: not a table");
    return false;
  }
  bool usable = true;
  std::string layout = schema::LayoutDifference(name, fields);
  if (!layout.empty()) {
    Report(job, name, "header: " + layout);
    usable = false;
  }
  int64_t whole = size < header.header_length
                      ? 0
                      : static_cast<int64_t>((size - header.header_length) / header.record_length);
  if (whole < header.record_count) {
    Report(job, name,
           "header: counts " + std::to_string(header.record_count) + " records, the file holds " +
               std::to_string(whole));
    usable = false;
  } else {
    CheckTail(job, name, file, header, size, whole);
  }
  int32_t checked = static_cast<int32_t>(std::min<int64_t>(whole, header.record_count));
  CheckRecords(job, name, file, header, fields, checked);
  job.records += checked;
  if (name == "FO.DBF" && usable) job.books = header.record_count;
  return usable;
}

// A key as check remembers it for each record: 64 bits of it, so that the keys of every index of
// a table can be made in one pass through it without holding them all (a stored key that hashes
// the same as a different key now would go unseen, one chance in 2^64).
uint64_t KeyHash(std::string_view key) {
  return std::hash<std::string_view>{}(key);
}

// For each index, every record's key hash by record number, made in one pass through the table.
std::vector<std::vector<uint64_t>> KeyHashes(
    const std::vector<const schema::CatalogueIndex*>& indexes) {
  const size_t count = static_cast<size_t>(table::RecCount());
  std::vector<std::vector<uint64_t>> hashes(indexes.size(), std::vector<uint64_t>(count + 1));
  for (table::GoTopPhysical(); !table::dEOF(); table::SkipPhysical()) {
    for (size_t i = 0; i < indexes.size(); ++i) {
      hashes[i][static_cast<size_t>(table::RecNo())] = KeyHash(indexes[i]->key_maker());
    }
  }
  return hashes;
}

void CheckIndex(CheckJob& job, const schema::CatalogueIndex& index,
                const std::vector<uint64_t>& hashes) {
  if (!platform::FileExists(index.file)) {
    Report(job, index.file, "is missing (start-up builds it)");
    job.failed_indexes.push_back(index.file);
    return;
  }
  const int32_t count = table::RecCount();
  std::vector<int> seen(static_cast<size_t>(count) + 1, 0);
  indexes::CheckExpect expect = schema::IndexExpect(index.key_maker);
  expect.key_is = [&hashes](int32_t recno, std::string_view key) {
    return KeyHash(key) == hashes[static_cast<size_t>(recno)];
  };
  expect.visit = [&seen, count](const indexes::Node& node, int) {
    if (node.Real() && node.recno >= 1 && node.recno <= count) ++seen[node.recno];
  };
  indexes::CheckResult result = indexes::CheckIndexFile(platform::ResolvePath(index.file),
                                                        indexes::CheckScope::kTree, expect);
  int before = job.findings;
  if (result.open_code != 0) {
    Report(job, index.file, "cannot be opened (error " + std::to_string(result.open_code) + ")");
  }
  for (const indexes::Finding& finding : result.findings) {
    Report(job, index.file, indexes::FindingText(finding));
  }
  if (result.open_code == 0 && result.findings.empty()) {
    for (int32_t n = 1; n <= count; ++n) {
      if (seen[n] == 1) continue;
      Report(job, index.file,
             "record " + std::to_string(n) +
                 (seen[n] == 0 ? " is not in the index"
                               : " is in the index " + std::to_string(seen[n]) + " times"));
    }
  }
  if (job.findings > before) job.failed_indexes.push_back(index.file);
}

void CheckIndexesOf(CheckJob& job, const std::string& table_name) {
  try {
    OpenTableInArea1(table_name);
  } catch (const Failure& failure) {
    Report(job, table_name, failure.text);
    return;
  }
  std::vector<const schema::CatalogueIndex*> of_table;
  for (const schema::CatalogueIndex& index : schema::CatalogueIndexes()) {
    if (table_name == index.table) of_table.push_back(&index);
  }
  std::vector<std::vector<uint64_t>> hashes = KeyHashes(of_table);
  for (size_t i = 0; i < of_table.size(); ++i) CheckIndex(job, *of_table[i], hashes[i]);
  job.index_files += static_cast<int>(of_table.size());
  table::CloseDbf();
}

// Every loan names a book of the book table; only a returned one may name none (0).
void CheckLoanBooks(CheckJob& job) {
  if (job.books < 0) return;
  OpenTableInArea1(kLoans);
  const schema::LoanRecord& loan = schema::Records().loan;
  for (table::GoTopPhysical(); !table::dEOF(); table::SkipPhysical()) {
    const int32_t book = loan.book;
    const bool returned = loan.returned.view().find_first_not_of(" /.-") != std::string::npos;
    if ((book >= 1 && book <= job.books) || (book == 0 && returned)) continue;
    Report(job, kLoans, "record " + std::to_string(table::RecNo()) + ": BOOK " + std::to_string(book) +
                            " names no book (FO.DBF holds " + std::to_string(job.books) + ")");
  }
  table::CloseDbf();
}

// Start-up's own work on what failed: the index files built anew, the tables opened for writing.
int Repair(const CheckJob& job) {
  if (job.failed_indexes.empty() && job.tables_to_mend.empty()) {
    return job.findings == 0 ? 0 : kExitFault;
  }
  for (const std::string& name : job.failed_indexes) {
    if (platform::FileExists(name)) platform::EraseFile(name);
  }
  schema::OpenCatalogue();
  for (const std::string& name : job.tables_to_mend) {
    table::SelectAlias(name.substr(0, name.find('.')));
    const int32_t count = table::RecCount();
    std::printf("Cut %s back to the %d record%s its header counts.\n", name.c_str(), count,
                count == 1 ? "" : "s");
  }
  for (const std::string& name : job.failed_indexes) std::printf("Rebuilt %s.\n", name.c_str());
  return kExitFault;
}

int Check(CheckJob& job) {
  if (!job.dir.empty() && platform::ChangeDirectory(job.dir) != 0) {
    Complain("check: cannot enter " + job.dir);
    return kExitCannot;
  }
  if (!platform::FileExists("FO.DBF")) {
    Complain("check: no catalogue here (FO.DBF not found)");
    return kExitCannot;
  }
  if (platform::LockedByAnother("FO.DBF")) {
    std::printf("The catalogue is open in a running folianta; a change may be under way.\n");
  }
  for (const char* name : kTables) {
    if (name == std::string(kLoans) && !platform::FileExists(name)) continue;
    ++job.tables;
    if (!CheckTable(job, name)) continue;
    CheckIndexesOf(job, name);
    if (name == std::string(kLoans)) CheckLoanBooks(job);
  }
  std::printf("%s: %lld records in %d tables and %d index files checked, %d finding%s.\n",
              job.findings == 0 ? "Sound" : "Faults found", static_cast<long long>(job.records),
              job.tables, job.index_files, job.findings, job.findings == 1 ? "" : "s");
  if (job.repair) return Repair(job);
  return job.findings == 0 ? 0 : kExitFault;
}

}  // namespace

int CheckCommand(const std::vector<std::string_view>& args) {
  CheckJob job;
  for (std::string_view arg : args) {
    if (arg == "--repair") {
      job.repair = true;
    } else if (job.dir.empty()) {
      job.dir = CallerPath(arg);
    } else {
      Complain("check: too many arguments");
      return kExitCannot;
    }
  }
  return Run([&job] { return Check(job); });
}

}  // namespace companions
