// Keyboard input on top of the key decoder: raw terminal bytes in, a queue of DOS key code bytes
// out. Used by both terminal backends.
//
// Invariants: the queue holds whole keys (an extended key's 0 and its scan code are queued
// together); raw bytes that may still be the start of a sequence wait until more arrive or
// kEscTimeoutMs have passed since the last byte; line ends inside a bracketed paste are dropped.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace platform {

// How long a lone Esc waits for the rest of a sequence.
constexpr int kEscTimeoutMs = 25;

class KeyInput {
 public:
  // Appends raw terminal bytes received at now_ms (a monotonic clock in milliseconds).
  void Push(std::string_view bytes, int64_t now_ms);
  // Decodes every complete key; a partial sequence whose last byte came kEscTimeoutMs or more
  // before now_ms is decoded as it stands.
  void Decode(int64_t now_ms);
  // Decodes everything, a partial sequence as it stands.
  void DecodeAll();
  // Milliseconds until the pending partial sequence times out; -1 when none is pending.
  int TimeoutMs(int64_t now_ms) const;

  // Appends DOS key codes as they are.
  void PushCodes(std::string_view codes);
  // Puts DOS key codes back in front of the queue, to be read next.
  void UnreadCodes(std::string_view codes);
  bool Empty() const { return codes_.empty(); }
  uint8_t Pop();
  void Clear();

 private:
  void DecodeRaw(bool at_timeout);

  std::string raw_;
  int64_t last_byte_ms_ = 0;
  std::deque<uint8_t> codes_;
  bool in_paste_ = false;
};

}  // namespace platform
