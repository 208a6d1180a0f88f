// The one instance of the tables' record buffers.
#include "schema/buffers.h"

#include "platform/reset.h"

namespace schema {
namespace {
[[maybe_unused]] const bool kResetRegistered =
    platform::RegisterReset(FOLIANTA_MODULE_LAYER, &Reset);
}  // namespace

TableRecords& Records() {
  static TableRecords records;
  return records;
}

void Reset() {
  Records() = TableRecords{};
}

}  // namespace schema
