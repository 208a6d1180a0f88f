// Creating and opening the catalogue tables.
#include "schema/tables.h"

#include <algorithm>
#include <string>

#include "base/text.h"
#include "errors/codes.h"
#include "errors/errors.h"
#include "platform/files.h"
#include "runtime/interface.h"
#include "schema/buffers.h"
#include "schema/import_record.h"
#include "schema/index_files.h"
#include "table/names.h"

namespace schema {
namespace {

constexpr int kRangeCheckError = errors::code::kRangeCheck;
// "Invalid size", as for a table whose record does not fit the buffer.
constexpr int kLayoutError = errors::code::kInvalidSize;

struct CatalogueTable {
  const char* file;
  const char* base;  // as opened
  int area;
};
constexpr CatalogueTable kTables[] = {{"FO.DBF", "FO", 1},
                                      {"WANT.DBF", "WANT", 2},
                                      {"CONTACT.DBF", "CONTACT", 3},
                                      {"LOANS.DBF", "LOANS", kLoanArea}};

std::vector<table::FieldEntry> BookFields() {
  std::vector<table::FieldEntry> f = {
      {"AUTHOR", 'C', 50, 0},    {"COAUTHOR", 'C', 50, 0},  {"TITLE", 'C', 50, 0},
      {"SUBJECT", 'C', 50, 0},   {"EDITION", 'C', 50, 0},   {"PUBLISHER", 'C', 30, 0},
      {"YEAR", 'C', 4, 0},       {"CITY", 'C', 15, 0},      {"SOURCE", 'C', 50, 0},
      {"CONDITION", 'C', 50, 0}, {"COST", 'N', 9, 2},       {"VALUE", 'N', 9, 2},
      {"BUY_DATE", 'D', 8, 0},   {"VALUE_DATE", 'D', 8, 0}, {"REFERENCE", 'C', 50, 0},
      {"LOCATION", 'C', 20, 0},  {"LOANED_TO", 'C', 20, 0}, {"KEY1", 'C', 20, 0},
      {"KEY2", 'C', 20, 0},
  };
  for (int i = 1; i <= 6; ++i) f.push_back({"NOTE" + std::to_string(i), 'C', 70, 0});
  f.push_back({"MARK", 'L', 1, 0});
  return f;
}

std::vector<table::FieldEntry> WantFields() {
  return {{"AUTHOR", 'C', 50, 0},
          {"TITLE", 'C', 50, 0},
          {"EDITION", 'C', 50, 0},
          {"NOTE", 'C', 50, 0},
          {"MARK", 'L', 1, 0}};
}

std::vector<table::FieldEntry> ContactFields() {
  return {{"TITLE", 'C', 4, 0},     {"FIRST", 'C', 15, 0},   {"LAST", 'C', 15, 0},
          {"POSITION", 'C', 30, 0}, {"COMPANY", 'C', 50, 0}, {"ADDRESS", 'C', 50, 0},
          {"CITY", 'C', 20, 0},     {"STATE", 'C', 10, 0},   {"ZIP", 'C', 10, 0},
          {"PHONE", 'C', 13, 0},    {"FAX", 'C', 13, 0},     {"MARK", 'L', 1, 0},
          {"NOTE", 'C', 50, 0},     {"TYPE", 'C', 2, 0}};
}

// BOOK and CONTACT hold record numbers: 7 digits reach ten million books, beyond any catalogue
// the index keys' 6-column record numbers serve. BORROWER is as wide as LOANED_TO, which it is
// written into; NOTE as wide as the want list's note. STATE and NEW_BOOK (which holds -1 as
// well) say what a change cut short leaves to finish (loans/loans.h).
std::vector<table::FieldEntry> LoanFields() {
  return {{"BOOK", 'N', 7, 0},  {"BORROWER", 'C', 20, 0}, {"CONTACT", 'N', 7, 0},
          {"LENT", 'D', 8, 0},  {"DUE", 'D', 8, 0},       {"RETURNED", 'D', 8, 0},
          {"NOTE", 'C', 50, 0}, {"STATE", 'C', 1, 0},     {"NEW_BOOK", 'N', 7, 0}};
}

bool FieldBreaksRule(char type, int length, int decimals) {
  switch (type) {
    case 'C':
      return length > 254;
    case 'N':
      return length > 19 || decimals > 15 || (decimals > 0 && length < decimals + 2);
    case 'D':
    case 'L':
    case 'M':
      return false;
    default:
      return true;
  }
}

// A missing table is created empty; its old index files describe another table and go.
void CreateIfMissing(std::string_view table_name, std::initializer_list<const char*> indexes) {
  if (table::FileExists(table_name)) return;
  CreateCatalogueTable(table_name);
  for (const char* index : indexes) {
    if (table::FileExists(index)) table::EraseFile(index);
  }
}

template <int N>
void Fill(PString<N>& field, std::string_view text) {
  std::string padded(text.substr(0, N));
  padded.resize(N, ' ');
  field = padded;
}

CatalogueMade made;

// The loans table is made without the "Creating" line the first three tables write.
void CreateLoansIfMissing() {
  constexpr const char* kName = "LOANS.DBF";
  made.loans_table = !table::FileExists(kName);
  if (!made.loans_table) return;
  std::vector<table::FieldEntry> fields = LoanFields();
  for (const table::FieldEntry& field : fields) CheckFieldDefinition(field);
  table::CreateDbf(kName, fields);
  for (const char* index : {"loans.ind", "loandue.ind", "loanlent.ind"}) {
    if (table::FileExists(index)) table::EraseFile(index);
  }
}

void SeedContacts() {
  if (table::RecCount() > 0) return;
  ContactRecord& c = Records().contact;
  Fill(c.last, kSeedContact.last);
  Fill(c.first, kSeedContact.first);
  Fill(c.company, kSeedContact.company);
  Fill(c.address, kSeedContact.address);
  Fill(c.city, kSeedContact.city);
  Fill(c.state, kSeedContact.state);
  Fill(c.zip, kSeedContact.zip);
  Fill(c.phone, "");
  table::Append();
}

constexpr std::string_view kCatalogueFiles[] = {
    "FO.DBF",    "WANT.DBF",  "CONTACT.DBF", "FOA.IND",      "FOS.IND", "FOT.IND",
    "FOD.IND",   "FOL.IND",   "WANT.IND",    "CONTACT.IND",  "FO.CFG",  "FO.DOC",
    "FOI.IND",   "FON.IND",   "LOANS.DBF",   "LOANS.IND",    "LOANDUE.IND", "LOANLENT.IND",
};

std::string LastComponent(const std::string& name) {
  size_t sep = name.find_last_of("\\/");
  if (sep != std::string::npos) return name.substr(sep + 1);
  return name.size() >= 2 && name[1] == ':' ? name.substr(2) : name;
}

bool InCatalogueDirectory(const std::string& name) {
  std::string dir = table::DirectoryPart(name);
  if (dir.empty()) return true;
  if (dir.size() > 1) dir.pop_back();
  return platform::SameFile(dir, ".");
}

// "BUY_DATE D 8", with the decimals for a number: "COST N 9 2".
std::string Describe(const table::FieldEntry& f) {
  std::string text = f.name + " " + std::string(1, f.type) + " " + std::to_string(f.length);
  if (f.type == 'N' || f.type == 'F') text += ' ' + std::to_string(f.decimals);
  return text;
}

// The table open in the current area against its definition; a table that differs, even with a
// record of the right size, would show and store every value in the wrong field.
void RefuseForeignLayout(std::string_view table_name) {
  std::string difference = LayoutDifference(table_name, table::FieldTable());
  if (difference.empty()) return;
  errors::SetError(kLayoutError, std::string(table_name) + ": " + difference + " [OpenCatalogue]");
}

}  // namespace

std::vector<table::FieldEntry> CatalogueFields(std::string_view table_name) {
  std::string name = base::Upper(table_name);
  if (name == "FO.DBF") return BookFields();
  if (name == "WANT.DBF") return WantFields();
  if (name == "CONTACT.DBF") return ContactFields();
  if (name == "LOANS.DBF") return LoanFields();
  return {};
}

std::string LayoutDifference(std::string_view table_name,
                             const std::vector<table::FieldEntry>& found) {
  const std::vector<table::FieldEntry> wanted = CatalogueFields(table_name);
  for (size_t i = 0; i < std::max(found.size(), wanted.size()); ++i) {
    std::string is = "missing";
    if (i < found.size()) {
      table::FieldEntry f = found[i];
      f.name = base::Upper(f.name);
      is = Describe(f);
    }
    const std::string expected = i < wanted.size() ? Describe(wanted[i]) : "none";
    if (is != expected) {
      return "field " + std::to_string(i + 1) + " is " + is + ", expected " + expected;
    }
  }
  return {};
}

void CheckFieldDefinition(const table::FieldEntry& field) {
  char type = static_cast<char>(base::UpCaseChar(static_cast<uint8_t>(field.type)));
  if (!FieldBreaksRule(type, field.length, field.decimals)) return;
  errors::SetError(kRangeCheckError,
                   "Invalid field definition: " + field.name + " [CreateCatalogueTable]");
}

void CreateCatalogueTable(std::string_view table_name) {
  runtime::WriteLine("Creating " + std::string(table_name) + "...");
  std::vector<table::FieldEntry> fields = CatalogueFields(table_name);
  for (const table::FieldEntry& field : fields) CheckFieldDefinition(field);
  table::CreateDbf(table_name, fields);
}

void OpenCatalogue() {
  // An import cut short is undone (or completed) before any table is read.
  Recovery recovery = RecoverImport();
  if (recovery == Recovery::kUndone) runtime::WriteLine("An import cut short was undone.");
  if (recovery == Recovery::kCompleted) runtime::WriteLine("An import cut short was completed.");
  indexes::SetDamageNote(kDamagedIndexNote);
  made = CatalogueMade();
  const int built_before = IndexFilesBuilt();
  // Every existing table is read before anything is written: a foreign one stops the start.
  for (const CatalogueTable& t : kTables) {
    if (!table::FileExists(t.file)) continue;
    table::Select(t.area);
    table::USE(t.base);
    RefuseForeignLayout(t.file);
    table::CloseDbf();
  }
  CreateIfMissing("FO.DBF",
                  {"foa.ind", "fos.ind", "fot.ind", "fod.ind", "fol.ind", "foi.ind", "fon.ind"});
  CreateIfMissing("WANT.DBF", {"WANT.ind"});
  CreateIfMissing("CONTACT.DBF", {"CONTACT.ind"});
  CreateLoansIfMissing();

  table::Select(2);
  table::USE("WANT", Records().want);
  OpenWantIndexes();

  table::Select(3);
  table::USE("CONTACT", Records().contact);
  OpenContactIndexes();
  SeedContacts();

  table::Select(kLoanArea);
  table::USE("LOANS", Records().loan);
  OpenLoanIndexes();

  table::Select(1);
  table::USE("FO", Records().book);
  OpenBookIndexes();
  made.index_files = IndexFilesBuilt() > built_before;
}

CatalogueMade LastOpenMade() {
  return made;
}

bool NamesCatalogueFile(const std::string& name) {
  std::string base = base::UpperAscii(LastComponent(name));
  bool here = InCatalogueDirectory(name);
  for (std::string_view file : kCatalogueFiles) {
    if (platform::SameFile(name, std::string(file))) return true;
    if (here && base == file) return true;
  }
  return false;
}

std::span<const std::string_view> CatalogueFiles() {
  return kCatalogueFiles;
}

}  // namespace schema
