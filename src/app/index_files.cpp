// Testing, building and opening the catalogue's index files.
#include "app/index_files.h"

#include <cstdint>
#include <string>

#include "app/keys.h"
#include "app/state.h"
#include "dialogs/message_box.h"
#include "dialogs/notices.h"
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

enum class Chain { kLeft, kRight };

// Reads the node at the end of the Left chain (the first key) or the Right chain (the last key)
// from the root, and checks that it is the record the header names. False when the chain is
// broken, longer than the index has keys, or ends on another record.
bool EndNode(platform::File& file, int32_t record_count, Chain chain, int32_t header_rec,
             indexes::Node* node) {
  uint8_t buf[kNodeSize];
  int32_t n = 1;
  for (int32_t steps = 0; steps <= record_count; ++steps) {
    if (!ReadRecord(file, n, buf, kNodeSize)) return false;
    *node = indexes::DecodeNode(buf, kKeyLength);
    int32_t next = chain == Chain::kLeft ? node->left : node->right;
    if (next == 0) return node->recno == header_rec;
    n = next;
  }
  return false;
}

bool InTable(int32_t record, int32_t record_count) {
  return record >= 1 && record <= record_count;
}

// True when the key that the node's record gives now is not the node's stored key.
bool KeyDiffers(const indexes::Node& node, indexes::KeyMaker key_maker) {
  table::GO(node.recno);
  return key_maker() != node.Key();
}

void BuildIfNeeded(const IndexFile& index) {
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
  platform::File file;
  if (file.Open(std::string(name), platform::File::Mode::kRead) != 0) return false;
  uint8_t buf[indexes::kHeaderBytes];
  if (!ReadRecord(file, 0, buf, sizeof buf)) return true;
  indexes::Header header = indexes::DecodeHeader(buf);
  if (header.signature != indexes::kSignature || header.key_len != kKeyLength) return true;
  if (header.record_count != table::RecCount()) return true;
  int32_t count = header.record_count;
  if (count == 0) return header.first_rec != 0 || header.last_rec != 0;
  if (!InTable(header.first_rec, count) || !InTable(header.last_rec, count)) return true;

  indexes::Node first, last;
  if (!EndNode(file, count, Chain::kLeft, header.first_rec, &first)) return true;
  if (!EndNode(file, count, Chain::kRight, header.last_rec, &last)) return true;
  return KeyDiffers(first, key_maker) || KeyDiffers(last, key_maker);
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
