// Raw terminal bytes to queued DOS key codes, with the Esc timeout and bracketed paste.
#include "platform/term_input.h"

#include <span>

#include "platform/keys.h"

namespace platform {

void KeyInput::Push(std::string_view bytes, int64_t now_ms) {
  if (bytes.empty()) return;
  raw_.append(bytes);
  last_byte_ms_ = now_ms;
}

void KeyInput::Decode(int64_t now_ms) {
  DecodeRaw(now_ms - last_byte_ms_ >= kEscTimeoutMs);
}

void KeyInput::DecodeAll() {
  DecodeRaw(true);
}

int KeyInput::TimeoutMs(int64_t now_ms) const {
  if (raw_.empty()) return -1;
  int64_t left = last_byte_ms_ + kEscTimeoutMs - now_ms;
  return left < 0 ? 0 : static_cast<int>(left);
}

void KeyInput::PushCodes(std::string_view codes) {
  codes_.insert(codes_.end(), codes.begin(), codes.end());
}

void KeyInput::UnreadCodes(std::string_view codes) {
  codes_.insert(codes_.begin(), codes.begin(), codes.end());
}

uint8_t KeyInput::Pop() {
  uint8_t b = codes_.front();
  codes_.pop_front();
  return b;
}

void KeyInput::Clear() {
  raw_.clear();
  codes_.clear();
  in_paste_ = false;
}

void KeyInput::DecodeRaw(bool at_timeout) {
  size_t pos = 0;
  while (pos < raw_.size()) {
    auto bytes = std::span(reinterpret_cast<const uint8_t*>(raw_.data()) + pos, raw_.size() - pos);
    Decoded key = DecodeKey(bytes, at_timeout);
    if (key.status == DecodeStatus::kNeedMore) break;
    pos += key.consumed > 0 ? key.consumed : 1;
    if (key.paste != PasteMark::kNone) {
      in_paste_ = key.paste == PasteMark::kStart;
      continue;
    }
    if (in_paste_ && key.codes == "\r") continue;
    PushCodes(key.codes);
  }
  raw_.erase(0, pos);
}

}  // namespace platform
