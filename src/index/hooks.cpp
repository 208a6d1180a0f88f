// The engine's public operations, each a recovery point, and the hook table that the table
// engine calls them through.
#include "table/hooks.h"

#include "base/text.h"
#include "errors/errors.h"
#include "index/engine.h"

namespace indexes {
namespace {

// Area numbering starts at 1 here. Each area is named explicitly, so closing does not depend on
// which work area is current when the exit procedure runs.
void CloseAllIndexes() {
  for (int area = 1; area < kAreaRows; ++area) CloseAreaIndexes(area);
}

// Gives a value-returning operation a defined result on failure: result starts as the fallback,
// and the assignment inside Recover happens only if fn returns. When FindFirstRec fails inside
// FirstKey, for instance, the assignment is skipped and the caller gets 0.
template <class T, class Fn>
T RecoverValue(T fallback, Fn&& fn) {
  T result = fallback;
  Recover([&] { result = fn(); });
  return result;
}

// The checks of Index_On before it builds: the file to build and its options.
BuildRequest CheckedRequest(KeyMaker key_maker, std::string_view text) {
  // Trimming first makes a name of blanks count as empty.
  std::string name = base::RTrim(text);
  if (name.empty())
    Fail(code::kInvalidParameter, "Index filename not specified. [Index_On/MakeIndex]");
  // The option words follow the file name in the same text, so they have to be dealt with before
  // the extension is added.
  IndexOptions options = TakeOptions(name);
  // Overrides whatever the name asked for, which is why NOCACHE has no effect on a build.
  options.cache = true;
  std::string path = WithIndexExtension(name);
  std::string full = platform::DisplayPath(path);
  if (DbfFileName().empty()) {
    Fail(code::kNoTableInUse,
         "Database not open attempting to index to " + full + ". [Index_On/MakeIndex]");
  }
  if (OpenElsewhere(path, full, 0, 0) != nullptr)
    Fail(code::kFileInUse, full + "  [MakeIndex/INDEX_ON]");
  if (key_maker == nullptr) {
    Fail(code::kInvalidParameter,
         "Attempt to index with NIL KeyMaker. " + full + " [Index_On/MakeIndex]");
  }
  return BuildRequest{key_maker, path, options};
}

void IndexOn(KeyMaker key_maker, std::string_view text) {
  BuildRequest r = CheckedRequest(key_maker, text);
  BuildIndex(r.key_maker, r.path, r.options);
}

}  // namespace

void Start() {
  table::IndexHookTable& h = table::IndexHooks();
  h.IndexIsOpen = IndexIsOpen;
  h.FindFirstRec = FindFirstRec;
  h.FindLastRec = FindLastRec;
  h.FindNextRec = FindNextRec;
  h.FindPrevRec = FindPrevRec;
  h.IndexAtEnd = IndexAtEnd;
  h.IndexAtStart = IndexAtStart;
  h.IndexSetEnd = IndexSetEnd;
  h.IndexSetStart = IndexSetStart;
  h.SyncToRecord = SyncToRecord;
  h.SaveKeys = SaveKeys;
  h.MarkKeysChanging = MarkKeysChanging;
  h.ReplaceKeys = ReplaceKeys;
  h.AppendKeys = AppendKeys;
  h.CloseIndexes = CloseIndexes;
  h.REINDEX = REINDEX;
  h.index_engine_present = true;
  // The hooks may be assigned again harmlessly, but the exit procedure must be registered once, so
  // a repeated Start skips it.
  if (!S().started) errors::AddExitProc(CloseAllIndexes);
  S().started = true;
}

void Reset() {
  ResetState();
}

void SET_INDEX_TO(KeyMaker key_maker, std::string_view name, int order) {
  Recover([&] {
    errors::ClearError();
    SetIndexTo(key_maker, name, order);
  });
}

void SET_ORDER_TO(int order) {
  Recover([&] {
    errors::ClearError();
    SetOrderTo(order);
  });
}

// Clears the error code even though it only reads the order; a caller that needs an earlier code
// must fetch it first.
uint8_t CurrentOrder() {
  return RecoverValue<uint8_t>(0, [] {
    errors::ClearError();
    return CurrentOrderOf();
  });
}

void REINDEX() {
  Recover([] {
    errors::ClearError();
    Reindex();
  });
}

void CloseIndexes() {
  CloseAreaIndexes(AreaNumber());
}

void Index_On(KeyMaker key_maker, std::string_view name) {
  Recover([&] {
    errors::ClearError();
    IndexOn(key_maker, name);
  });
}

void Index_On_Set(std::span<const IndexSpec> specs) {
  Recover([&] {
    errors::ClearError();
    std::vector<BuildRequest> requests;
    // Every spec passes its checks before BuildIndexes starts. If the third of three names is
    // blank, Fail leaves the loop and the first two files are not built either.
    for (const IndexSpec& spec : specs) requests.push_back(CheckedRequest(spec.key_maker, spec.name));
    BuildIndexes(requests);
  });
}

void FIND(std::string_view text) {
  Recover([&] { Find(text); });
}

void SoftSeek(std::string_view text) {
  Recover([&] { SoftSeekIn(text); });
}

void ExactMatchOff() {
  S().exact_match = false;
}
bool Found() {
  return S().found;
}

bool IndexIsOpen() {
  return WorkSlot(1).d != nullptr;
}

int32_t FindFirstRec() {
  return RecoverValue<int32_t>(0, [] { return FirstKey(OpenSlot(1, "GoTop/FindFirstRec")); });
}

int32_t FindLastRec() {
  return RecoverValue<int32_t>(0, [] { return LastKey(OpenSlot(1, "GoBottom/FindLastRec")); });
}

// Returns 0 without raising an error when slot 1 is empty. A failure inside NextKey also yields 0,
// so only the error code tells the two apart.
int32_t FindNextRec() {
  return RecoverValue<int32_t>(0, [] {
    Slot s = WorkSlot(1);
    return s.d != nullptr ? NextKey(s) : 0;
  });
}

int32_t FindPrevRec() {
  return RecoverValue<int32_t>(0, [] {
    Slot s = WorkSlot(1);
    return s.d != nullptr ? PrevKey(s) : 0;
  });
}

// With no controlling index both this and IndexAtStart answer false, so false does not prove that
// an index is open.
bool IndexAtEnd() {
  const Descriptor* d = WorkSlot(1).d;
  return d != nullptr && d->at_end;
}

bool IndexAtStart() {
  const Descriptor* d = WorkSlot(1).d;
  return d != nullptr && d->at_start;
}

// Sets the flag alone: at_start keeps its value, and without a controlling index the call does
// nothing.
void IndexSetEnd() {
  if (Descriptor* d = WorkSlot(1).d) d->at_end = true;
}

void IndexSetStart() {
  if (Descriptor* d = WorkSlot(1).d) d->at_start = true;
}

// This and the four hooks after it return nothing, so a caller learns of a failure only through
// the error code.
void SyncToRecord() {
  Recover(SyncControlling);
}
void SaveKeys() {
  Recover(SaveAllKeys);
}
void MarkKeysChanging() {
  Recover(MarkAllChanging);
}
void ReplaceKeys() {
  Recover(ReplaceAllKeys);
}
void AppendKeys() {
  Recover(AppendAllKeys);
}

void SetProgressText(bool on) {
  S().progress_text = on;
}
bool ProgressText() {
  return S().progress_text;
}
bool IndexBuilding() {
  return S().building;
}
void SetSortMemory(size_t bytes) {
  S().sort_memory = bytes;
}
size_t SortMemory() {
  return S().sort_memory;
}
void SetReadBufferMemory(size_t bytes) {
  S().read_buffer_memory = bytes;
}
void SetDamageNote(std::string_view note) {
  S().damage_note = note;
}

}  // namespace indexes
