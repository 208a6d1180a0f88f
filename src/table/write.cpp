// Record writing: append, replace, and the deletion mark, each keeping the open indexes of
// the area current through the index hooks.
#include "errors/errors.h"
#include "table/workarea.h"

namespace table {

namespace {

bool Failed() {
  return errors::ErrorCode() != 0;
}

void ShowPending() {
  if (errors::ReportAtOnce()) errors::ShowError();
}

void Mark(std::string_view op, bool deleted) {
  errors::ClearError();
  Descriptor* d = Require(op);
  if (!d || d->record_number < 1 || d->record_number > d->record_count()) return;
  d->record_buffer[0] = deleted ? 1 : 0;
  d->file_record[0] = deleted ? '*' : ' ';
  int rc = WriteTable(*d, d->RecordOffset(d->record_number), d->file_record.data(), 1);
  if (rc == 0) {
    if (d->update_state != kAppended) d->update_state = kRewritten;
    rc = CommitWrites(*d, false);
  }
  if (rc != 0) Fail(rc, "File:  " + d->file_name + " [DeleteRec/RecallRec]");
  CallAfterMove(*d);
}

// Marks the area's indexes before a record whose keys change is written; false when a mark could
// not be written (nothing is written then).
bool MarkKeysChanging(bool indexed) {
  if (!indexed || !IndexHooks().MarkKeysChanging) return true;
  IndexHooks().MarkKeysChanging();
  return !Failed();
}

}  // namespace

void Append() {
  errors::ClearError();
  Descriptor* d = Require("Append");
  if (!d) return;
  BufferToFile(*d);
  const bool indexed = Indexed();
  if (!MarkKeysChanging(indexed)) return;
  if (!WriteRecord(*d, d->record_count() + 1)) return;
  FileToBuffer(*d);
  if (indexed) IndexHooks().AppendKeys();
  d->record_number = d->record_count();
  d->at_end = d->at_beginning = false;
  CallAfterMove(*d);
  ShowPending();
}

void Replace() {
  errors::ClearError();
  Descriptor* d = Require("Replace");
  if (!d) return;
  const std::string database = "Database \"" + d->file_name + "\"";
  if (d->record_number < 1) {
    Fail(code::kBeyondRange, database + " is empty. [REPLACE]");
    return;
  }
  if (d->record_number > d->record_count()) {
    Fail(code::kBeyondRange, database + " is at EOF. [REPLACE]");
    return;
  }
  const bool indexed = Indexed();
  BufferToFile(*d);
  if (!MarkKeysChanging(indexed)) return;
  if (!WriteRecord(*d, d->record_number)) return;
  FileToBuffer(*d);
  if (indexed) IndexHooks().ReplaceKeys();
  CallAfterMove(*d);
  ShowPending();
}

void DeleteRec() {
  Mark("DeleteRec", true);
}

void RecallRec() {
  Mark("RecallRec", false);
}

bool Deleted() {
  Descriptor* d = Require("Deleted");
  return d && d->record_buffer[0] != 0;
}

}  // namespace table
