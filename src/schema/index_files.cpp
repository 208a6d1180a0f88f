// Testing, building and opening the catalogue's index files.
#include "schema/index_files.h"

#include <span>
#include <string>
#include <vector>

#include "index/check.h"
#include "runtime/interface.h"
#include "schema/keys.h"
#include "table/table.h"

namespace schema {
namespace {

using IndexFile = CatalogueIndex;

constexpr IndexFile kIndexes[] = {
    {"FO.DBF", "FOA.IND", "FOA", AuthorKey},
    {"FO.DBF", "FOS.IND", "FOS", SubjectKey},
    {"FO.DBF", "FOT.IND", "FOT", TitleKey},
    {"FO.DBF", "FOD.IND", "FOD", DateKey},
    {"FO.DBF", "FOL.IND", "FOL", LoanedKey},
    {"FO.DBF", "FOI.IND", "FOI", IsbnIndexKey},
    {"FO.DBF", "FON.IND", "FON", AuthorTitleKey},
    {"WANT.DBF", "WANT.IND", "WANT", WantKey},
    {"CONTACT.DBF", "CONTACT.IND", "CONTACT", ContactKey},
    {"LOANS.DBF", "LOANS.IND", "LOANS", LoanBookKey},
    {"LOANS.DBF", "LOANDUE.IND", "LOANDUE", LoanDueKey},
    {"LOANS.DBF", "LOANLENT.IND", "LOANLENT", LoanLentKey},
};
constexpr std::span<const IndexFile> kBookIndexes(kIndexes, 7);
constexpr const IndexFile& kWantIndex = kIndexes[7];
constexpr const IndexFile& kContactIndex = kIndexes[8];
constexpr std::span<const IndexFile> kLoanIndexes(kIndexes + 9, 3);

// True when the file is missing, or was unusable and has been erased.
bool Missing(const IndexFile& index) {
  if (table::FileExists(index.file) && IndexIsStale(index.file, index.key_maker)) {
    table::EraseFile(index.file);
  }
  return !table::FileExists(index.file);
}

// Builds the files under the notice "Indexing database...", all from one pass over the table;
// without the notice when the table is empty and the build has nothing to show.
int built = 0;

void Build(std::span<const indexes::IndexSpec> files, bool notice = true) {
  if (files.empty()) return;
  built += static_cast<int>(files.size());
  if (notice) runtime::ShowWorking("Indexing database...");
  indexes::Index_On_Set(files);
  if (notice) runtime::CloseWorking();
}

// Builds what is missing of a table's set in one pass, then opens the set in its order.
void OpenSet(std::span<const IndexFile> set, bool notice) {
  std::vector<indexes::IndexSpec> missing;
  for (const IndexFile& index : set) {
    if (Missing(index)) missing.push_back({index.key_maker, index.base});
  }
  Build(missing, notice);
  int order = 1;
  for (const IndexFile& index : set) {
    indexes::SET_INDEX_TO(index.key_maker, index.file, order++);
  }
}

void BuildIfNeeded(const IndexFile& index) {
  if (!Missing(index)) return;
  const indexes::IndexSpec file{index.key_maker, index.base};
  Build({&file, 1});
}

void OpenSingle(const IndexFile& index) {
  BuildIfNeeded(index);
  indexes::SET_INDEX_TO(index.key_maker, index.file, 1);
}

}  // namespace

indexes::CheckExpect IndexExpect(indexes::KeyMaker key_maker) {
  indexes::CheckExpect expect;
  expect.key_len = kKeyLength;
  expect.record_count = table::RecCount();
  expect.key_of = [key_maker](int32_t recno) {
    table::GO(recno);
    return key_maker();
  };
  return expect;
}

bool IndexIsStale(std::string_view name, indexes::KeyMaker key_maker) {
  indexes::CheckResult result = indexes::CheckIndexFile(
      std::string(name), indexes::CheckScope::kEnds, IndexExpect(key_maker));
  return result.open_code == 0 && !result.Sound();
}

int IndexFilesBuilt() {
  return built;
}

std::span<const CatalogueIndex> CatalogueIndexes() {
  return kIndexes;
}

void OpenWantIndexes() {
  OpenSingle(kWantIndex);
}

void OpenContactIndexes() {
  OpenSingle(kContactIndex);
}

void OpenLoanIndexes() {
  OpenSet(kLoanIndexes, table::RecCount() > 0);
}

void OpenBookIndexes() {
  OpenSet(kBookIndexes, true);
}

}  // namespace schema
