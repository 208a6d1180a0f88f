// Feeds arbitrary terminal bytes to the key decoder, as the key wait does: each answer must use
// bytes that are there, a key or a dropped run must use at least one, and "need more" at the
// read timeout must not come back. The decoder must never crash or stall.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/keys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> rest(data, size);
  while (!rest.empty()) {
    platform::Decoded d = platform::DecodeKey(rest, false);
    if (d.status == platform::DecodeStatus::kNeedMore) {
      d = platform::DecodeKey(rest, true);
      if (d.status == platform::DecodeStatus::kNeedMore) std::abort();
    }
    if (d.consumed == 0 || d.consumed > rest.size()) std::abort();
    if (d.status == platform::DecodeStatus::kKey && d.codes.empty() &&
        d.paste == platform::PasteMark::kNone) {
      std::abort();
    }
    rest = rest.subspan(d.consumed);
  }
  return 0;
}
