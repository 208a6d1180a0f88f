// The two procedure tables through which the table engine and the index engine reach each other,
// so that the table engine builds, runs and is tested without the index engine.
//
// The index engine fills IndexHooks() when it starts and sets index_engine_present; the table
// engine calls no hook while that flag is off, nor any hook but IndexIsOpen while IndexIsOpen()
// is false. The table engine fills TableServices() when it starts. Every procedure acts on the
// current work area (and its controlling index).
#pragma once

#include <cstdint>
#include <string>

namespace table {

struct IndexHookTable {
  bool index_engine_present = false;
  bool (*IndexIsOpen)() = nullptr;
  int32_t (*FindFirstRec)() = nullptr;
  int32_t (*FindLastRec)() = nullptr;
  int32_t (*FindNextRec)() = nullptr;
  int32_t (*FindPrevRec)() = nullptr;
  bool (*IndexAtEnd)() = nullptr;
  bool (*IndexAtStart)() = nullptr;
  void (*IndexSetEnd)() = nullptr;
  void (*IndexSetStart)() = nullptr;
  void (*SyncToRecord)() = nullptr;
  void (*SaveKeys)() = nullptr;
  // Called before a record is written whose keys will then change (ReplaceKeys or AppendKeys
  // follow): every open index of the area says in its header that it is being changed, so
  // that a death before those calls end leaves indexes that tell they are stale.
  void (*MarkKeysChanging)() = nullptr;
  // Both leave the saved keys those of the record just written, as SaveKeys would.
  void (*ReplaceKeys)() = nullptr;
  void (*AppendKeys)() = nullptr;
  void (*CloseIndexes)() = nullptr;
  // Rebuilds every open index of the current area (Pack calls it after packing).
  void (*REINDEX)() = nullptr;
};

using AfterMoveProc = void (*)();

struct TableServiceTable {
  void (*SkipPhysical)() = nullptr;
  void (*GoTopPhysical)() = nullptr;
  void (*GoPhysical)(int32_t n) = nullptr;
  bool (*AtEnd)() = nullptr;
  int32_t (*RecNo)() = nullptr;
  int32_t (*RecCount)() = nullptr;
  std::string (*DbfFileName)() = nullptr;
  bool (*RecordVisible)() = nullptr;
  void (*ActivityTick)() = nullptr;
  AfterMoveProc (*GetAfterMove)() = nullptr;
  void (*SetAfterMove)(AfterMoveProc proc) = nullptr;
  int (*CurrentArea)() = nullptr;
  void (*CallRecordReadHook)() = nullptr;  // an index build's reads move the progress scale too
};

// Both empty at start; table::Reset empties them again.
IndexHookTable& IndexHooks();
TableServiceTable& TableServices();

}  // namespace table
