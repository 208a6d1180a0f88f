// Testing, building and opening the catalogue's index files.
#include "app/index_files.h"

#include <string>

#include "app/keys.h"
#include "app/state.h"
#include "dialogs/message_box.h"
#include "dialogs/notices.h"
#include "index/check.h"
#include "platform/console.h"
#include "platform/terminal.h"
#include "table/table.h"

namespace app {
namespace {

using IndexFile = CatalogueIndex;

// The order of entries matters: the first five are the book indexes, and their positions give
// order numbers 1 to 5, while the want list and the contacts are picked by positions 5 and 6
// below.
constexpr IndexFile kIndexes[] = {
    {"FO.DBF", "FOA.IND", "FOA", AuthorKey},     {"FO.DBF", "FOS.IND", "FOS", SubjectKey},
    {"FO.DBF", "FOT.IND", "FOT", TitleKey},      {"FO.DBF", "FOD.IND", "FOD", DateKey},
    {"FO.DBF", "FOL.IND", "FOL", LoanedKey},     {"WANT.DBF", "WANT.IND", "WANT", WantKey},
    {"CONTACT.DBF", "CONTACT.IND", "CONTACT", ContactKey},
};
constexpr std::span<const IndexFile> kBookIndexes(kIndexes, 5);
constexpr const IndexFile& kWantIndex = kIndexes[5];
constexpr const IndexFile& kContactIndex = kIndexes[6];

void BuildIfNeeded(const IndexFile& index) {
  // Erasing a stale file makes the existence test below fail, so missing and stale files share one
  // build path.
  if (table::FileExists(index.file) && IndexIsStale(index.file, index.key_maker)) {
    table::EraseFile(index.file);
  }
  if (table::FileExists(index.file)) return;
  platform::console::ClrScr();
  dialogs::ShowWorking("Indexing database...");
  platform::Flush();
  indexes::Index_On(index.key_maker, index.base);
  dialogs::CloseMessage();
}

void OpenSingle(const IndexFile& index) {
  BuildIfNeeded(index);
  indexes::SET_INDEX_TO(index.key_maker, index.file, 1);
}

}  // namespace

bool IndexIsStale(std::string_view name, indexes::KeyMaker key_maker) {
  indexes::CheckExpect expect;
  expect.key_len = kKeyLength;
  expect.record_count = table::RecCount();
  // The key makers read the record buffer, so GO has to load the record before key_maker runs.
  expect.key_of = [key_maker](int32_t recno) {
    table::GO(recno);
    return key_maker();
  };
  indexes::CheckResult result =
      indexes::CheckIndexFile(std::string(name), indexes::CheckScope::kEnds, expect);
  // A file that could not be opened gives false here, so BuildIfNeeded leaves it in place instead
  // of erasing it.
  return result.open_code == 0 && !result.Sound();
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

void OpenBookIndexes() {
  // All five files are tested and, where needed, rebuilt before the first is opened, so no file is
  // erased and no staleness test moves the table once the set is open.
  for (const IndexFile& index : kBookIndexes) BuildIfNeeded(index);
  int order = 1;
  for (const IndexFile& index : kBookIndexes) {
    indexes::SET_INDEX_TO(index.key_maker, index.file, order++);
  }
  AppState().order_name = "Author";
}

}  // namespace app
