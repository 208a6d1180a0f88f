// Checks of the catalogue's files that share no code with the program: the keys of the book
// orders and look-ups, of the two companion tables and of the three loan orders computed from the
// records as the catalogue defines them, compared with the dump tool's walk of each index file; a
// table file's shape; and the agreement of the books' LOANED_TO with the open loans.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "crash/dbf_reader.h"
#include "crash/session.h"

namespace crash {

namespace fs = std::filesystem;

inline std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

inline std::string Pad(std::string s, size_t width) {
  s.resize(width, ' ');
  return s;
}

inline std::string Num6(size_t n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%6zu", n);
  return buf;
}

// --- Keys of the five book orders and the two companions, computed from the records --------

inline std::string DateText(const std::string& yyyymmdd) {
  if (RTrim(yyyymmdd).empty()) return "  /  /";
  return yyyymmdd.substr(4, 2) + "/" + yyyymmdd.substr(6, 2) + "/" + yyyymmdd.substr(0, 4);
}

using KeyMaker = std::string (*)(const DbfRecord&, size_t recno);

inline std::string AuthorKey(const DbfRecord& r, size_t n) {
  return (Upper(r["AUTHOR"]) + Upper(RTrim(r["TITLE"])) + Num6(n)).substr(0, 50);
}
inline std::string SubjectKey(const DbfRecord& r, size_t n) {
  return Pad(Upper(RTrim(r["SUBJECT"])) + Num6(n), 50);
}
inline std::string TitleKey(const DbfRecord& r, size_t n) {
  return Pad(Upper(RTrim(r["TITLE"])) + Num6(n), 50);
}
inline std::string DateKey(const DbfRecord& r, size_t n) {
  return Pad(DateText(r["BUY_DATE"]) + Num6(n), 50);
}
inline std::string LoanedKey(const DbfRecord& r, size_t) {
  return Pad(Upper(r["LOANED_TO"]) + Upper(RTrim(r["AUTHOR"])) + Upper(RTrim(r["TITLE"])), 50);
}

// The look-up orders: the rule's key in 40 columns, then the record number in 10. The session
// writes plain letters and no ISBN, so folding is upper-casing with blanks and punctuation
// left out, and no number is converted.
inline std::string Num10(size_t n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%10zu", n);
  return buf;
}
inline std::string Folded(const std::string& s) {
  std::string out;
  for (char c : Upper(s)) {
    if (std::isalnum(static_cast<unsigned char>(c))) out += c;
  }
  return out;
}
inline std::string IsbnKey(const DbfRecord& r, size_t n) {
  std::string key;
  for (char c : r["KEY1"]) {
    if (c != ' ' && c != '-') key += c;
  }
  return Pad(key, 40).substr(0, 40) + Num10(n);
}
inline std::string AuthorTitleKey(const DbfRecord& r, size_t n) {
  const std::string title = Folded(r["TITLE"]);
  const std::string form = title.empty() ? "" : Folded(r["AUTHOR"]) + "/" + title;
  return Pad(form, 40).substr(0, 40) + Num10(n);
}
inline std::string WantKey(const DbfRecord& r, size_t n) {
  return (Upper(r["AUTHOR"]) + Upper(RTrim(r["TITLE"])) + Num6(n)).substr(0, 50);
}
inline std::string ContactKey(const DbfRecord& r, size_t) {
  return Pad(Upper(r["LAST"]) + Upper(RTrim(r["FIRST"])) + Upper(r["COMPANY"]), 50);
}

inline std::string Num7(long n) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%7ld", n);
  return buf;
}
inline std::string Digits(long n, int width) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%0*ld", width, n);
  return buf;
}
inline bool Blank(const std::string& s) {
  return RTrim(s).empty();
}
inline long Number(const std::string& s) {
  return std::atol(s.c_str());
}
inline std::string LoanBookKey(const DbfRecord& r, size_t n) {
  return Pad(Num7(Number(r["BOOK"])) + (Blank(r["RETURNED"]) ? "0" : "1") + Num7(long(n)), 50);
}
inline std::string LoanDueKey(const DbfRecord& r, size_t n) {
  if (!Blank(r["STATE"]) || Number(r["NEW_BOOK"]) != 0) return Pad("!" + Num7(long(n)), 50);
  if (!Blank(r["RETURNED"])) return Pad("1" + Num7(Number(r["BOOK"])) + Num7(long(n)), 50);
  return Pad("0" + (Blank(r["DUE"]) ? std::string("99999999") : r["DUE"]) + Num7(long(n)), 50);
}
inline std::string LoanLentKey(const DbfRecord& r, size_t n) {
  const long lent = Blank(r["LENT"]) ? 0 : Number(r["LENT"]);
  return Pad(Digits(99999999 - lent, 8) + Digits(9999999 - long(n), 7), 50);
}

struct Entry {
  std::string key;
  int recno;
  bool operator<(const Entry& o) const { return key != o.key ? key < o.key : recno < o.recno; }
  bool operator==(const Entry&) const = default;
};

// The keys of an index file in index order, read with the dump tool; an empty optional and the
// reason when the tool finds the tree faulty or cannot read it.
inline std::optional<std::vector<Entry>> DumpIndex(const fs::path& file, std::string* why) {
  std::string command = "'" + Env("FOLIANTA_IXDUMP") + "' --tree '" + file.string() + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  int status = pclose(pipe);
  if (status != 0) {
    *why = out.substr(0, 2000);
    return std::nullopt;
  }
  std::vector<Entry> entries;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    size_t open = line.find('[');
    int depth = 0, recno = 0;
    if (open == std::string::npos || line.back() != ']') continue;
    if (std::sscanf(line.c_str(), "%d %d", &depth, &recno) != 2) continue;
    entries.push_back({line.substr(open + 1, line.size() - open - 2), recno});
  }
  return entries;
}

// Checks one index file against the records of its table; empty when it holds.
inline std::string CheckIndex(const fs::path& file, const DbfTable& table, KeyMaker maker) {
  std::string why;
  auto listed = DumpIndex(file, &why);
  if (!listed) return file.filename().string() + " is faulty: " + why;
  std::vector<Entry> expected;
  for (size_t i = 0; i < table.records.size(); ++i) {
    expected.push_back({maker(table.records[i], i + 1), static_cast<int>(i + 1)});
  }
  if (table.records.empty()) return listed->size() <= 1 ? "" : file.filename().string() + " not empty";
  std::vector<std::string> listed_keys, sorted_keys;
  for (const Entry& e : *listed) listed_keys.push_back(e.key);
  for (const Entry& e : expected) sorted_keys.push_back(e.key);
  std::sort(sorted_keys.begin(), sorted_keys.end());
  std::vector<Entry> listed_sorted = *listed;
  std::sort(listed_sorted.begin(), listed_sorted.end());
  std::sort(expected.begin(), expected.end());
  if (listed_sorted != expected) {
    std::string text = file.filename().string() + " does not hold the records' keys:";
    for (const Entry& e : expected) {
      if (!std::binary_search(listed_sorted.begin(), listed_sorted.end(), e)) {
        text += " missing " + std::to_string(e.recno) + "[" + RTrim(e.key) + "]";
      }
    }
    for (const Entry& e : listed_sorted) {
      if (!std::binary_search(expected.begin(), expected.end(), e)) {
        text += " extra " + std::to_string(e.recno) + "[" + RTrim(e.key) + "]";
      }
    }
    return text;
  }
  if (listed_keys != sorted_keys) return file.filename().string() + " lists its keys out of order";
  return "";
}

// Checks a table file's shape; empty when it holds.
inline std::string CheckShape(const std::string& name, const DbfTable& t) {
  if (!t.fault.empty()) return name + ": " + t.fault;
  if (t.records_in_file != t.header_count) {
    return name + ": header counts " + std::to_string(t.header_count) + ", the file holds " +
           std::to_string(t.records_in_file) + " records";
  }
  if (!t.end_mark) return name + ": no end mark after the last record";
  return "";
}

inline std::string CheckCatalogueIndexes(const fs::path& dir) {
  DbfTable books = ReadDbf((dir / "FO.DBF").string());
  DbfTable wants = ReadDbf((dir / "WANT.DBF").string());
  DbfTable contacts = ReadDbf((dir / "CONTACT.DBF").string());
  DbfTable loans = ReadDbf((dir / "LOANS.DBF").string());
  const std::tuple<const char*, DbfTable*, KeyMaker> orders[] = {
      {"FOA.IND", &books, AuthorKey},        {"FOS.IND", &books, SubjectKey},
      {"FOT.IND", &books, TitleKey},         {"FOD.IND", &books, DateKey},
      {"FOL.IND", &books, LoanedKey},        {"FOI.IND", &books, IsbnKey},
      {"FON.IND", &books, AuthorTitleKey},   {"WANT.IND", &wants, WantKey},
      {"CONTACT.IND", &contacts, ContactKey}, {"LOANS.IND", &loans, LoanBookKey},
      {"LOANDUE.IND", &loans, LoanDueKey},   {"LOANLENT.IND", &loans, LoanLentKey}};
  for (auto [file, table, maker] : orders) {
    std::string fault = CheckIndex(dir / file, *table, maker);
    if (!fault.empty()) return fault;
  }
  return "";
}

// LOANED_TO and the open loans agree: a book out has exactly one open loan, naming it and its
// borrower, and no other loan is open (nor left unsettled, nor in a Clean's plan). Fills *due with each
// book's due date (YYYYMMDD; blank for a loan without one, or a book not out); empty when they
// agree.
inline std::string CheckLoansAgree(const DbfTable& books, const DbfTable& loans,
                                   std::vector<std::string>* due) {
  due->assign(books.records.size() + 1, "");
  std::vector<int> open(books.records.size() + 1, 0);
  for (size_t i = 0; i < loans.records.size(); ++i) {
    const DbfRecord& l = loans.records[i];
    const std::string at = "LOANS.DBF record " + std::to_string(i + 1);
    if (!Blank(l["STATE"]) || Number(l["NEW_BOOK"]) != 0) return at + " is left unsettled";
    if (!Blank(l["RETURNED"])) continue;
    const long book = Number(l["BOOK"]);
    if (book < 1 || book > long(books.records.size())) {
      return at + " is open for book " + std::to_string(book) + ", which is not there";
    }
    const std::string loaned = RTrim(books.records[book - 1]["LOANED_TO"]);
    if (loaned != RTrim(l["BORROWER"])) {
      return at + " is open to [" + RTrim(l["BORROWER"]) + "], book " + std::to_string(book) +
             " is loaned to [" + loaned + "]";
    }
    ++open[book];
    (*due)[book] = RTrim(l["DUE"]);
  }
  for (size_t b = 1; b <= books.records.size(); ++b) {
    const bool out = !Blank(books.records[b - 1]["LOANED_TO"]);
    if (open[b] != (out ? 1 : 0)) {
      return "book " + std::to_string(b) + " is loaned to [" +
             RTrim(books.records[b - 1]["LOANED_TO"]) + "] with " + std::to_string(open[b]) +
             " open loans";
    }
  }
  return "";
}

}  // namespace crash
