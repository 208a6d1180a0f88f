// The engine's state, its failure path and its view of the table engine's services.
#include <string>

#include "errors/errors.h"
#include "index/engine.h"
#include "platform/reset.h"
#include "table/hooks.h"

namespace indexes {
namespace {

State state;

// This call runs while the program initialises its static objects, and state stands above it so
// that it is constructed first; the bool exists only to carry the call.
[[maybe_unused]] const bool kResetRegistered =
    platform::RegisterReset(FOLIANTA_MODULE_LAYER, &Reset);

const table::TableServiceTable& Services() {
  return table::TableServices();
}

}  // namespace

State& S() {
  return state;
}

void ResetState() {
  for (Area& area : state.areas) {
    for (auto& d : area.opened) d.reset();
    area.current_order = 1;
    area.cache.reset();
  }
  state = State{};
}

// Slot 1 and the current order trade places: with current_order 3, slot 1 gives opened[3], slot 3
// gives opened[1] and slot 2 still gives opened[2]. The result is null when the slot is out of
// range or holds no index.
Descriptor* Area::Active(int slot) const {
  if (slot < 1 || slot > kMaxOrders) return nullptr;
  if (slot == 1) return opened[current_order].get();
  if (slot == current_order) return opened[1].get();
  return opened[slot].get();
}

bool Area::AnyOpen() const {
  for (int order = 1; order <= kMaxOrders; ++order) {
    if (opened[order]) return true;
  }
  return false;
}

int AreaNumber() {
  int area = Services().CurrentArea ? Services().CurrentArea() : 0;
  return area >= 0 && area < kAreaRows ? area : 0;
}

Area& CurrentAreaState() {
  return state.areas[AreaNumber()];
}

Slot WorkSlot(int slot) {
  Slot s;
  s.area = AreaNumber();
  s.slot = slot;
  s.a = &state.areas[s.area];
  s.d = s.a->Active(slot);
  return s;
}

void Fail(int code, std::string_view message) {
  errors::SetError(code, message);
  throw Abandon{};
}

std::string Num(int64_t n) {
  return std::to_string(n);
}

// MarkDamaged runs before the note is read, so the message carries the note as it stands after the
// marking. Fail then throws, so control never returns to the caller.
void FailDamaged(Descriptor& d, int code, const std::string& message) {
  MarkDamaged(d);
  const std::string& note = state.damage_note;
  Fail(code, note.empty() ? message : message + "\r\n" + note);
}

void FailNode(const Slot& s, int64_t n) {
  FailDamaged(*s.d, code::kInternalError,
              "Invalid Node Number (" + Num(n) + ") in DBF Area " + Num(s.area) + ", Order " +
                  Num(s.slot) + " " + s.d->name);
}

int32_t RecNo() {
  return Services().RecNo();
}
int32_t RecCount() {
  return Services().RecCount();
}
std::string DbfFileName() {
  return Services().DbfFileName();
}
bool RecordVisible() {
  return Services().RecordVisible();
}

void ActivityTick() {
  if (Services().ActivityTick) Services().ActivityTick();
}

// Abandon is thrown only when the move itself raised the error; with a code already set before the
// call, this returns normally.
void GoPhysical(int32_t n) {
  bool clean = errors::ErrorCode() == 0;
  Services().GoPhysical(n);
  if (clean && errors::ErrorCode() != 0) throw Abandon{};
}

}  // namespace indexes
