// Testing, building and opening the catalogue's index files.
#include "app/index_files.h"

#include <cstdint>
#include <string>

#include "app/keys.h"
#include "app/state.h"
#include "dialogs/message_box.h"
#include "index/format.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/terminal.h"
#include "table/table.h"

namespace app {
namespace {

constexpr int kNodeSize = indexes::kNodeFixedBytes + kKeyLength;

struct IndexFile {
  const char* file;  // as opened
  const char* base;  // as built (the engine adds the extension)
  indexes::KeyMaker key_maker;
};

constexpr IndexFile kWantIndex = {"WANT.IND", "WANT", WantKey};
constexpr IndexFile kContactIndex = {"CONTACT.IND", "CONTACT", ContactKey};
constexpr IndexFile kBookIndexes[] = {
    {"FOA.IND", "FOA", AuthorKey}, {"FOS.IND", "FOS", SubjectKey}, {"FOT.IND", "FOT", TitleKey},
    {"FOD.IND", "FOD", DateKey},   {"FOL.IND", "FOL", LoanedKey},
};

bool ReadRecord(platform::File& file, int32_t n, uint8_t* buf, size_t size) {
  size_t got = 0;
  int rc = file.ReadAt(static_cast<uint64_t>(n) * kNodeSize, buf, size, &got);
  return rc == 0 && got == size;
}

// Reads the node of the first key: the end of the Left chain from the root. False when the
// chain is broken or longer than the index has keys.
bool FirstNode(platform::File& file, int32_t record_count, indexes::Node* node) {
  uint8_t buf[kNodeSize];
  int32_t n = 1;
  for (int32_t steps = 0; steps <= record_count; ++steps) {
    if (!ReadRecord(file, n, buf, kNodeSize)) return false;
    *node = indexes::DecodeNode(buf, kKeyLength);
    if (node->left == 0) return true;
    n = node->left;
  }
  return false;
}

void BuildIfNeeded(const IndexFile& index) {
  if (table::FileExists(index.file) && IndexIsStale(index.file, index.key_maker)) {
    table::EraseFile(index.file);
  }
  if (table::FileExists(index.file)) return;
  platform::console::ClrScr();
  dialogs::MessageBox("Indexing database...", "0");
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
  platform::File file;
  if (file.Open(std::string(name), platform::File::Mode::kRead) != 0) return false;
  uint8_t buf[indexes::kHeaderBytes];
  if (!ReadRecord(file, 0, buf, sizeof buf)) return true;
  indexes::Header header = indexes::DecodeHeader(buf);
  if (header.signature != indexes::kSignature || header.key_len != kKeyLength) return true;
  if (header.record_count != table::RecCount()) return true;
  if (header.record_count == 0) return header.first_rec != 0;
  if (header.first_rec < 1 || header.first_rec > header.record_count) return true;

  indexes::Node first;
  if (!FirstNode(file, header.record_count, &first) || first.recno != header.first_rec) {
    return true;
  }
  table::GO(header.first_rec);
  return key_maker() != first.Key();
}

void OpenWantIndexes() {
  OpenSingle(kWantIndex);
}

void OpenContactIndexes() {
  OpenSingle(kContactIndex);
}

void OpenBookIndexes() {
  for (const IndexFile& index : kBookIndexes) BuildIfNeeded(index);
  int order = 1;
  for (const IndexFile& index : kBookIndexes) {
    indexes::SET_INDEX_TO(index.key_maker, index.file, order++);
  }
  AppState().order_name = "Author";
}

}  // namespace app
