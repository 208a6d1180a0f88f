// Keyboard input on top of the key decoder: raw terminal bytes in, a queue of DOS key code bytes
// out; and the gate that merges bells rung faster than a terminal can sound them. Used by both
// terminal backends.
//
// Invariants: the queue holds whole keys (an extended key's 0 and its scan code are queued
// together); raw bytes that may still be the start of a sequence wait until more arrive or
// kEscTimeoutMs have passed since the last byte. Text inside one bracketed paste is one paste:
// only its characters are queued (line ends, other control codes and keys are dropped), each
// marked with the paste it came from. A pasted code is delivered only while a paste target (a
// field being edited) is set; a paste that reaches the front of the queue without one is dropped
// whole with one bell, and a paste whose rest was dropped (DropRestOfPaste) delivers nothing
// more, also from bytes still to arrive.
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

  // Appends DOS key codes as typed.
  void PushCodes(std::string_view codes);
  // True when no code can be delivered; drops the pasted codes that cannot be first.
  bool Empty();
  // Puts DOS key codes back in front of the queue, to be read next (as from the paste the
  // last code came from, if any).
  void UnreadCodes(std::string_view codes);
  uint8_t Pop();
  // Whether the code Pop returned last came from a paste.
  bool LastPasted() const { return last_paste_ != 0; }
  // Drops what is left of the paste the last code came from.
  void DropRestOfPaste();
  // While on, pasted codes are delivered.
  void SetPasteTarget(bool on) { paste_target_ = on; }
  // True once after a character was refused or a paste was dropped whole: the caller rings.
  bool TakeBell();
  // Drops every complete key waiting, and the rest of a paste being received; a partial
  // sequence stays to be completed.
  void Discard();
  // Drops everything and forgets the paste state.
  void Clear();

 private:
  struct Code {
    uint8_t code;
    uint32_t paste;  // 0: typed; else the number of the paste it came from
  };
  void DecodeRaw(bool at_timeout);
  void Queue(std::string_view codes, uint32_t paste);

  std::string raw_;
  int64_t last_byte_ms_ = 0;
  std::deque<Code> codes_;
  uint32_t paste_ = 0;  // the paste being received, 0 outside one
  uint32_t pastes_ = 0;
  uint32_t dropped_paste_ = 0;
  uint32_t last_paste_ = 0;
  bool paste_target_ = false;
  bool bell_ = false;
};

// A terminal's bell cannot be timed: bells rung while the last one still sounds are that one.
class BellGate {
 public:
  // How long a terminal's bell sounds.
  static constexpr int kSoundMs = 100;
  // True when a bell rung at now_ms is to be sent.
  bool Admit(int64_t now_ms);

 private:
  bool rung_ = false;
  int64_t quiet_at_ms_ = 0;
};

}  // namespace platform
