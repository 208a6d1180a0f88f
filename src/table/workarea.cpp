// Module state, work-area selection, opening and closing of work areas, and the service start.
#include "table/workarea.h"

#include "base/text.h"
#include "errors/errors.h"
#include "platform/reset.h"
#include "table/convert.h"
#include "table/hooks.h"
#include "table/names.h"

namespace table {

namespace {

State g_state;

// The bool exists only so that static initialisation makes the registration call; its value is not
// read here.
[[maybe_unused]] const bool kResetRegistered =
    platform::RegisterReset(FOLIANTA_MODULE_LAYER, &Reset);

// Compares the path names first and then the files themselves, so a table reached by another path
// or through a link still counts as open. Area self is skipped.
bool InUseElsewhere(const Descriptor& d, int self) {
  for (int i = 1; i <= kMaxAreas; ++i) {
    const Descriptor* other = g_state.areas[i].get();
    if (i == self || !other) continue;
    if (other->file_name == d.file_name || platform::SameFile(other->real_path, d.real_path)) {
      return true;
    }
  }
  return false;
}

// Closes the current area as at program exit: indexes first, then the file.
void CloseArea() {
  Descriptor* d = Current();
  if (!d) return;
  const IndexHookTable& hooks = IndexHooks();
  // The hooks run while the table still occupies the area, so the index code can still reach it
  // through the table services.
  if (hooks.index_engine_present && hooks.IndexIsOpen && hooks.IndexIsOpen() &&
      hooks.CloseIndexes) {
    hooks.CloseIndexes();
  }
  // The slot is emptied before the file is closed, so the area counts as free even if the close
  // reports an error by throwing. The descriptor is freed on return.
  std::unique_ptr<Descriptor> owned = std::move(g_state.areas[g_state.current]);
  CloseDbfFile(*owned);
}

// Step 3 of USE: trimmed, upper-cased a to z, one blank appended, runs of blanks single.
std::string NormaliseUseText(std::string_view name_and_options) {
  // The appended blank guarantees that a search for ' ' finds the end of the last word. For
  // example, "foo.dbf   alias  x" becomes "FOO.DBF ALIAS X ".
  std::string text = base::UpperAscii(base::Trim(name_and_options)) + " ";
  std::string out;
  for (char c : text) {
    if (c == ' ' && !out.empty() && out.back() == ' ') continue;
    out += c;
  }
  return out;
}

// Takes the alias from the text, or else the base name of the file cut to 10 characters. In
// "FOO.DBF ALIAS CUST " the match is at 7, so the alias starts at 14 (" ALIAS " has 7 characters)
// and ends before the next blank: "CUST". With no blank among the 10 characters, all of them are
// kept.
std::string AliasFrom(const std::string& text, const std::string& file_name) {
  size_t at = text.find(" ALIAS ");
  if (at == std::string::npos) return base::UpperAscii(BaseName(file_name)).substr(0, 10);
  std::string alias = text.substr(at + 7, 10);
  return alias.substr(0, alias.find(' '));
}

}  // namespace

// Destroys the descriptors directly, without CloseDbfFile or the index hooks, then puts every
// setting back to its initial value.
void State::Reset() {
  for (auto& area : areas) area.reset();
  *this = State();
}

State& S() {
  return g_state;
}

Descriptor* Current() {
  return g_state.areas[g_state.current].get();
}

// Returns nullptr for an empty area after recording the error, so callers only need to test the
// result and return.
Descriptor* Require(std::string_view op) {
  Descriptor* d = Current();
  if (!d) {
    Fail(code::kNoTableInUse, "No database in use [" + std::string(op) +
                                  "]  WorkArea = " + std::to_string(g_state.current));
  }
  return d;
}

// The hook pointer is tested before the call because the hook table may be empty, as it is after
// Reset.
bool Indexed() {
  const IndexHookTable& hooks = IndexHooks();
  return hooks.index_engine_present && hooks.IndexIsOpen && hooks.IndexIsOpen();
}

// With report-at-once on, SetError throws, so nothing after this call may be relied on to run.
// Callers release what they hold first, as USE closes the file before failing.
void Fail(int code, const std::string& message) {
  errors::SetError(code, message);
}

void Reset() {
  g_state.Reset();
  IndexHooks() = IndexHookTable();
  TableServices() = TableServiceTable();
}

// Refills the service table on every call, which is needed after Reset has emptied it, but
// registers the exit procedure once per started state.
void Start() {
  TableServiceTable& services = TableServices();
  services.SkipPhysical = SkipPhysical;
  services.GoTopPhysical = GoTopPhysical;
  services.GoPhysical = GoPhysical;
  // An empty area answers false here, not end of file.
  services.AtEnd = [] { return Current() && Current()->at_end; };
  services.RecNo = RecNo;
  services.RecCount = RecCount;
  services.DbfFileName = DbfFileName;
  services.RecordVisible = RecordVisible;
  services.ActivityTick = ActivityTick;
  services.GetAfterMove = GetAfterMove;
  services.SetAfterMove = SetAfterMove;
  services.CurrentArea = CurrentArea;
  services.CallRecordReadHook = CallRecordReadHook;
  if (g_state.started) return;
  g_state.started = true;
  errors::AddExitProc(CloseAll);
}

void CloseAll() {
  for (int i = 1; i <= kMaxAreas; ++i) {
    // Set directly because CloseArea works on the current area, and Select would clear an error
    // already recorded.
    g_state.current = i;
    CloseArea();
  }
  g_state.current = 1;
}

void CloseDbf() {
  errors::ClearError();
  CloseArea();
}

void USE(std::string_view name_and_options) {
  USE(name_and_options, nullptr, 0);
}

// The old table is closed before the new text is checked, so a failed USE leaves the area empty.
// The new descriptor stays local until every check has passed; only then does it move into the
// area.
void USE(std::string_view name_and_options, void* record_buffer, size_t buffer_size) {
  errors::ClearError();
  CloseArea();
  if (base::Trim(name_and_options).empty()) return;
  std::string text = NormaliseUseText(name_and_options);
  if (text.find("LINKED LIST") != std::string::npos ||
      text.find("VIRTUAL FILE") != std::string::npos) {
    Fail(code::kNotLinkedIn, base::RTrim(text) + " [USE]");
    return;
  }
  // The name-and-options text as it stands now, with its appended blank.
  if ((record_buffer == nullptr) != (buffer_size == 0)) {
    Fail(code::kInvalidParameter,
         "Buffer is NIL or size is zero, attempting to open " + text + " [USE]");
    return;
  }
  std::string typed = text.substr(0, text.find(' '));
  std::string alias = AliasFrom(text, typed);
  std::string name = WithDefaultExtension(typed, "DBF");
  auto d = std::make_unique<Descriptor>();
  d->file_name = DisplayName(name);
  d->real_path = platform::ResolvePath(name);
  // Read-only opens skip the check because they take no lock and may share a file with another
  // area.
  if (!g_state.read_only && InUseElsewhere(*d, g_state.current)) {
    Fail(code::kFileInUse, "File: " + d->file_name + " is already in use. [USE]");
    return;
  }
  if (!OpenDbf(*d, name)) return;
  d->alias = alias;
  // The layout can be computed only now, since the fields come from the opened file.
  size_t size = LayoutSize(d->fields, &d->buffer_offsets);
  if (!record_buffer) {
    d->owned_buffer.assign(size, 0);
    record_buffer = d->owned_buffer.data();
    buffer_size = size;
  }
  // A struct with compiler padding fails here. One L and one M field need 1 + 1 + 4 = 6 bytes,
  // while an unpacked struct usually has 8.
  if (size != buffer_size) {
    d->file.Close();
    Fail(code::kInvalidSize, "Database record/buffer size mismatch: " + d->file_name +
                                 " [USE]\n\rRecord Size=" + std::to_string(size) +
                                 ", Buffer Size=" + std::to_string(buffer_size));
    return;
  }
  // The new table is not in the array yet, so a match is always another area's table.
  for (int i = 1; i <= kMaxAreas; ++i) {
    if (g_state.areas[i] && g_state.areas[i]->alias == alias) {
      d->file.Close();
      Fail(code::kInvalidParameter, "Alias name \"" + alias + "\" already in use. [USE]");
      return;
    }
  }
  d->record_buffer = static_cast<uint8_t*>(record_buffer);
  d->buffer_size = buffer_size;
  // Taken before the move, which leaves d empty; the descriptor itself stays at the same address.
  Descriptor& area = *d;
  g_state.areas[g_state.current] = std::move(d);
  if (area.record_count() > 0) {
    // Works on the current area, so the descriptor must already be stored there.
    GoTop();
    // A table whose first record cannot be read is not left open: the failed USE leaves the
    // area empty, as every other failure after the file was opened does.
    if (errors::ErrorCode() != 0) CloseArea();
    return;
  }
  std::fill_n(area.record_buffer, area.buffer_size, 0);
  ClearBuffer(area);
  // A table without records is at both ends at once.
  area.at_end = area.at_beginning = true;
}

// On failure the current area stays as it was.
void Select(int area) {
  errors::ClearError();
  if (area >= 1 && area <= kMaxAreas) {
    g_state.current = area;
    return;
  }
  if (area != 0) {
    Fail(code::kInvalidParameter,
         "Invalid workarea selected = [Select(" + std::to_string(area) + ")]");
    return;
  }
  for (int i = 1; i <= kMaxAreas; ++i) {
    if (!g_state.areas[i]) {
      g_state.current = i;
      return;
    }
  }
  Fail(code::kInvalidParameter, "No free workarea available [Select(0)]");
}

void SelectAlias(std::string_view alias) {
  errors::ClearError();
  // Cut to 10 characters like the stored aliases, so "customer_list" finds "CUSTOMER_L".
  std::string wanted = base::RTrim(base::UpperAscii(alias)).substr(0, 10);
  for (int i = 1; i <= kMaxAreas; ++i) {
    if (g_state.areas[i] && g_state.areas[i]->alias == wanted) {
      g_state.current = i;
      return;
    }
  }
  Fail(code::kInvalidParameter, "Alias name \"" + wanted + "\" not found. [SelectAlias]");
}

int CurrentArea() {
  return g_state.current;
}

std::string CurrentAlias() {
  return Current() ? Current()->alias : std::string();
}

std::string DbfFileName() {
  return Current() ? Current()->file_name : std::string();
}

bool AreaInUse(int area) {
  // The range test comes first, so an invalid number never indexes the array.
  return area >= 1 && area <= kMaxAreas && g_state.areas[area] != nullptr;
}

void* RecordBuffer() {
  return Current() ? Current()->record_buffer : nullptr;
}

size_t RecordBufferSize() {
  return Current() ? Current()->buffer_size : 0;
}

size_t RecordSizeFor(std::span<const FieldEntry> fields) {
  return LayoutSize(std::vector<FieldEntry>(fields.begin(), fields.end()), nullptr);
}

// Does nothing while the setting is off, as it is during Pack.
void FlushDescriptor(Descriptor& d) {
  if (!g_state.flush_after_write) return;
  int rc = d.file.Commit();
  if (rc != 0) Fail(rc, "Unable to flush file [FlushFile]");
}

void FlushFile() {
  if (Current()) FlushDescriptor(*Current());
}

void SetHideDeleted(bool on) {
  g_state.hide_deleted = on;
}
bool HideDeleted() {
  return g_state.hide_deleted;
}
void SetFlushAfterWrite(bool on) {
  g_state.flush_after_write = on;
}
bool FlushAfterWrite() {
  return g_state.flush_after_write;
}
void SetReadOnly(bool on) {
  g_state.read_only = on;
}
bool ReadOnly() {
  return g_state.read_only;
}
int32_t RecordsBeyondCount() {
  return Current() ? Current()->records_beyond_count : 0;
}
void SetRecordReadHook(void (*hook)()) {
  g_state.record_read_hook = hook;
}
void CallRecordReadHook() {
  if (g_state.record_read_hook) g_state.record_read_hook();
}
void SetEscapeEnabled(bool on) {
  g_state.escape_enabled = on;
}
bool EscapeEnabled() {
  return g_state.escape_enabled;
}
void SetMessageRow(int row) {
  g_state.message_row = row;
}
int MessageRow() {
  return g_state.message_row;
}
void SetLastKeyProc(void (*proc)(uint8_t key)) {
  g_state.last_key_proc = proc;
}
bool NetworkPresent() {
  return false;
}

}  // namespace table
