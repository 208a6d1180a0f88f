// Record movement: top, bottom, skip and go, in file order or through the controlling index,
// with the filter and the hide-deleted setting; the physical moves the index engine uses.
#include "errors/errors.h"
#include "table/workarea.h"

namespace table {

namespace {

const IndexHookTable& Hooks() {
  return IndexHooks();
}

bool Failed() {
  return errors::ErrorCode() != 0;
}

void ShowPending() {
  if (errors::ReportAtOnce()) errors::ShowError();
}

}  // namespace

// RecordVisible's filter works on the current record, so the buffer is converted here before
// visibility is tested. After a failed read the buffer is not converted.
bool ReadAndConvert(Descriptor& d, int32_t n) {
  if (!ReadRecord(d, n)) return false;
  FileToBuffer(d);
  return true;
}

void MoveToEnd(Descriptor& d) {
  ClearBuffer(d);
  // The number past the last record lets SKIP step back from the end: with 5 records it is 6, and
  // SKIP(-1) then reads 5.
  d.record_number = d.record_count() + 1;
  d.at_end = true;
  if (Indexed()) Hooks().SyncToRecord();
}

void CallAfterMove(Descriptor& d) {
  if (!d.after_move) return;
  int32_t before = d.record_number;
  d.after_move();
  // The procedure may move other areas, but on return the current area must stand on the same
  // record number. A change means that the relation led back here.
  if (Current() && Current()->record_number != before) Fail(code::kCyclicalRelation, d.file_name);
}

bool RecordVisible() {
  Descriptor* d = Current();
  // With no area open the answer is true, which also ends the search loops in GoTop and GoBottom.
  if (!d) return true;
  if (S().hide_deleted && d->file_record[0] == '*') return false;
  return !d->filter || d->filter();
}

void GoTop() {
  errors::ClearError();
  Descriptor* d = Require("GoTop");
  if (!d || d->record_count() == 0) return;
  const bool indexed = Indexed();
  int32_t n = indexed ? Hooks().FindFirstRec() : 1;
  if (Failed() || !ReadAndConvert(*d, n)) return;
  // Moves on until a record is visible. If none is, n passes the record count and MoveToEnd sets
  // at_end, which ends the loop.
  while (!RecordVisible() && !d->at_end && !Failed()) {
    if (indexed) {
      n = Hooks().FindNextRec();
      if (Hooks().IndexAtEnd()) n = d->record_count() + 1;
    } else {
      ++n;
    }
    if (n <= d->record_count()) {
      ReadAndConvert(*d, n);
    } else {
      MoveToEnd(*d);
    }
  }
  // The saved keys must be those of the record now current, so they are taken only after the
  // search has settled.
  if (indexed && !Failed()) Hooks().SaveKeys();
  CallAfterMove(*d);
}

void GoBottom() {
  errors::ClearError();
  Descriptor* d = Require("GoBottom");
  if (!d || d->record_count() == 0) return;
  const bool indexed = Indexed();
  int32_t n = indexed ? Hooks().FindLastRec() : d->record_count();
  if (Failed() || !ReadAndConvert(*d, n)) return;
  bool at_top = false;
  // Searches backwards for a visible record. When the start is reached without one, the area is
  // left past the end, not on a hidden record.
  while (!RecordVisible() && !at_top && !Failed()) {
    if (indexed) {
      n = Hooks().FindPrevRec();
      at_top = Hooks().IndexAtStart();
    } else {
      at_top = d->at_beginning;
      --n;
    }
    if (n > 0 && !at_top) {
      ReadAndConvert(*d, n);
      at_top = indexed ? Hooks().IndexAtStart() : d->at_beginning;
    } else {
      at_top = true;
      MoveToEnd(*d);
    }
  }
  if (indexed && !Failed()) Hooks().SaveKeys();
  CallAfterMove(*d);
}

void SKIP(int32_t n) {
  errors::ClearError();
  Descriptor* d = Require("SKIP()");
  if (!d) return;
  const int32_t count = d->record_count();
  if (n == 0) {
    // SKIP(0) reads the current record again, then runs the after-move procedure.
    if (count > 0 && !d->at_end) ReadAndConvert(*d, d->record_number);
    CallAfterMove(*d);
    return;
  }
  if (d->at_end && n > 0) {
    Fail(code::kBeyondRange, "Database \"" + d->file_name + "\" is past EOF. [SKIP]");
    return;
  }
  if (count == 0) {
    d->at_beginning = d->at_end = true;
    Fail(code::kBeyondRange, "Database \"" + d->file_name + "\" is empty. [SKIP]");
    return;
  }
  // Already at the beginning: a further backward skip does nothing and raises no error.
  if (d->at_beginning && n < 0) return;
  d->at_beginning = d->at_end = false;
  const bool indexed = Indexed();
  int32_t counted = 0;
  bool hit_end = false;
  int32_t m = d->record_number;
  do {
    int32_t previous = m;
    if (n > 0) {
      if (indexed) {
        m = Hooks().FindNextRec();
        // File order clamps m to the last record, so the read below stays in range. With an index,
        // getting the same record number twice marks the end.
        hit_end = m == previous;
      } else if (++m > count) {
        hit_end = true;
        m = count;
      }
    } else {
      if (indexed) {
        m = Hooks().FindPrevRec();
        hit_end = m == previous;
      } else if (--m < 1) {
        hit_end = true;
        m = 1;
      }
    }
    if (Failed() || !ReadAndConvert(*d, m)) return;
    // Hidden records are passed over without being counted, so n means visible records.
    if (RecordVisible()) counted += n > 0 ? 1 : -1;
  } while (counted != n && !hit_end && !Failed());
  if (Failed()) return;
  // hit_end is decisive even if counted has reached n: SKIP(1) on the last record counts its
  // second read, yet must end past the end.
  if (hit_end && n > 0) {
    MoveToEnd(*d);
  } else if (hit_end) {
    // GoTop finds the first visible record. The beginning marks are set after it, for the area and
    // for the index, because dBOF asks the index when one is open.
    GoTop();
    d->at_beginning = true;
    if (indexed) Hooks().IndexSetStart();
  }
  if (indexed && !Failed()) Hooks().SaveKeys();
  CallAfterMove(*d);
}

void GO(int32_t n) {
  errors::ClearError();
  Descriptor* d = Require("GO()");
  if (!d) return;
  const std::string invalid =
      "Invalid record number = " + std::to_string(n) + " Database \"" + d->file_name + "\" [GO]";
  if (d->record_count() == 0) {
    d->at_beginning = d->at_end = true;
    ClearBuffer(*d);
    Fail(code::kBeyondRange, invalid);
    return;
  }
  d->at_beginning = d->at_end = false;
  // An invalid number leaves the area positioned past the end as well as reporting the error.
  if (n < 1 || n > d->record_count()) {
    d->record_number = d->record_count() + 1;
    d->at_end = true;
    Fail(code::kBeyondRange, invalid);
    return;
  }
  const bool indexed = Indexed();
  // GO does not test RecordVisible, so a hidden or filtered record can be reached by its number.
  // The index is then moved to the same record before its keys are saved.
  if (ReadAndConvert(*d, n) && indexed) {
    Hooks().SyncToRecord();
    if (!Failed()) Hooks().SaveKeys();
  }
  CallAfterMove(*d);
  ShowPending();
}

bool dEOF() {
  Descriptor* d = Require("dEOF");
  if (!d) return true;
  // With an index open its own end state counts, not the area's flag. Without an area the answer
  // is true, so a loop running until dEOF stops.
  return Indexed() ? Hooks().IndexAtEnd() : d->at_end;
}

bool dBOF() {
  Descriptor* d = Require("dBOF");
  if (!d) return true;
  return Indexed() ? Hooks().IndexAtStart() : d->at_beginning;
}

int32_t RecCount() {
  Descriptor* d = Require("RecCount");
  return d ? d->record_count() : 0;
}

int32_t RecNo() {
  Descriptor* d = Require("RecNo");
  return d ? d->record_number : 0;
}

void Set_Filter_To(FilterProc filter) {
  Descriptor* d = Require("Set_Filter_To");
  // Nothing moves here: the filter applies from the next visibility test on, and nullptr removes
  // it.
  if (d) d->filter = filter;
}

FilterProc GetFilter() {
  Descriptor* d = Current();
  return d ? d->filter : nullptr;
}

// Steps in file order, ignoring index, filter and deletion marks, and does not call the after-move
// procedure. Past the last record only at_end is set; the record number stays.
void SkipPhysical() {
  Descriptor* d = Current();
  if (!d) return;
  d->at_end = d->at_beginning = false;
  if (d->record_number + 1 <= d->record_count()) {
    ReadAndConvert(*d, d->record_number + 1);
  } else {
    d->at_end = true;
  }
}

void GoTopPhysical() {
  Descriptor* d = Current();
  if (!d) return;
  // An empty table has no record 1: it stays at its beginning and end.
  if (d->record_count() == 0) {
    d->at_end = d->at_beginning = true;
    return;
  }
  ReadAndConvert(*d, 1);
}

void GoPhysical(int32_t n) {
  Descriptor* d = Current();
  if (!d) return;
  if (n > d->record_count()) {
    d->record_number = d->record_count() + 1;
    d->at_end = true;
    ClearBuffer(*d);
  } else {
    ReadAndConvert(*d, n);
  }
  ShowPending();
}

AfterMoveProc GetAfterMove() {
  return Current() ? Current()->after_move : nullptr;
}

void SetAfterMove(AfterMoveProc proc) {
  if (Current()) Current()->after_move = proc;
}

void GetDbfRecord(int32_t n) {
  errors::ClearError();
  Descriptor* d = Require("GetDbfRecord");
  if (d) ReadRecord(*d, n);
}

void PutDbfRecord(int32_t n) {
  errors::ClearError();
  Descriptor* d = Require("PutDbfRecord");
  if (d) WriteRecord(*d, n);
}

std::string PeekFileRecord(int32_t n) {
  errors::ClearError();
  Descriptor* d = Require("PeekFileRecord");
  if (!d) return {};
  if (n < 1 || n > d->record_count()) {
    Fail(code::kBeyondRange, "Invalid record number = " + std::to_string(n) + " (" + d->file_name +
                  ")  [PeekFileRecord]");
    return {};
  }
  std::string bytes(d->header.record_length, ' ');
  const uint64_t offset = d->RecordOffset(n);
  // The cache is asked before the file. Neither way touches the current record, its buffers or the
  // position flags.
  if (d->cache.Get(offset, bytes.data(), bytes.size())) return bytes;
  size_t got = 0;
  int rc = d->file.ReadAt(offset, bytes.data(), bytes.size(), &got);
  // A short read can come back with rc 0, so it is turned into an error here; otherwise the blank
  // filling would pass for record data.
  if (rc == 0 && got != bytes.size()) rc = 213;
  if (rc != 0) {
    Fail(rc, "File:  " + d->file_name + "  [PeekFileRecord]");
    return {};
  }
  return bytes;
}

std::string_view FileRecord() {
  Descriptor* d = Current();
  if (!d) return {};
  // A view into the area's own record bytes, not a copy: it must not be kept across moves or
  // closing.
  return std::string_view(reinterpret_cast<const char*>(d->file_record.data()),
                          d->header.record_length);
}

}  // namespace table
