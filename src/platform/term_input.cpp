// Raw terminal bytes to queued DOS key codes, with the Esc timeout and bracketed paste; the bell
// gate.
#include "platform/term_input.h"

#include <span>

#include "platform/keys.h"

namespace platform {

// Restarts the Esc timeout with each non-empty chunk, because the wait counts from the last byte
// received. An empty chunk returns first and so does not prolong it.
void KeyInput::Push(std::string_view bytes, int64_t now_ms) {
  if (bytes.empty()) return;
  raw_.append(bytes);
  last_byte_ms_ = now_ms;
}

void KeyInput::Decode(int64_t now_ms) {
  DecodeRaw(now_ms - last_byte_ms_ >= kEscTimeoutMs);
}

// Passing true takes a lone Esc at the end of raw_ as a key at once, whatever the time.
void KeyInput::DecodeAll() {
  DecodeRaw(true);
}

// With the last byte at 1000, a call at 1010 gives 15. A call at 1030 gives 0, not a negative
// number, which poll() would take as no limit.
int KeyInput::TimeoutMs(int64_t now_ms) const {
  if (raw_.empty()) return -1;
  int64_t left = last_byte_ms_ + kEscTimeoutMs - now_ms;
  return left < 0 ? 0 : static_cast<int>(left);
}

void KeyInput::PushCodes(std::string_view codes) {
  Queue(codes, 0);
}

void KeyInput::Queue(std::string_view codes, uint32_t paste) {
  for (char c : codes) codes_.push_back({static_cast<uint8_t>(c), paste});
}

// Call this before Pop, which does not check for an empty queue. It removes pasted codes at the
// front until it meets a typed code or a deliverable one. Recording the number in dropped_paste_
// makes the bell ring once per paste, not once per character.
bool KeyInput::Empty() {
  while (!codes_.empty() && codes_.front().paste != 0) {
    uint32_t paste = codes_.front().paste;
    if (paste != dropped_paste_) {
      if (paste_target_) return false;
      dropped_paste_ = paste;  // nothing is being edited: the whole paste goes
      bell_ = true;
    }
    codes_.pop_front();
  }
  return codes_.empty();
}

// Walks backwards because each push_front lands before the previous one: for "AB" it pushes B,
// then A, so A is read first.
void KeyInput::UnreadCodes(std::string_view codes) {
  for (auto c = codes.rbegin(); c != codes.rend(); ++c) {
    codes_.push_front({static_cast<uint8_t>(*c), last_paste_});
  }
}

uint8_t KeyInput::Pop() {
  Code front = codes_.front();
  codes_.pop_front();
  last_paste_ = front.paste;
  return front.code;
}

void KeyInput::DropRestOfPaste() {
  if (last_paste_ != 0) dropped_paste_ = last_paste_;
}

bool KeyInput::TakeBell() {
  bool bell = bell_;
  bell_ = false;
  return bell;
}

// Decodes first so that a paste start mark still in raw_ updates paste_. The paste being received
// is then marked as dropped, and its later characters are not queued.
void KeyInput::Discard() {
  DecodeRaw(false);
  codes_.clear();
  if (paste_ != 0) dropped_paste_ = paste_;
}

// pastes_ keeps counting, so a new paste does not get the number still held in dropped_paste_.
void KeyInput::Clear() {
  raw_.clear();
  codes_.clear();
  paste_ = 0;
  last_paste_ = 0;
  bell_ = false;
}

void KeyInput::DecodeRaw(bool at_timeout) {
  size_t pos = 0;
  while (pos < raw_.size()) {
    auto bytes = std::span(reinterpret_cast<const uint8_t*>(raw_.data()) + pos, raw_.size() - pos);
    Decoded key = DecodeKey(bytes, at_timeout);
    if (key.status == DecodeStatus::kNeedMore) break;
    // Moves on by at least one byte, since a decoder result that consumed nothing would otherwise
    // repeat this loop forever.
    pos += key.consumed > 0 ? key.consumed : 1;
    if (key.refused) bell_ = true;
    if (key.paste == PasteMark::kStart) {
      paste_ = ++pastes_;
    } else if (key.paste == PasteMark::kEnd) {
      paste_ = 0;
    } else if (paste_ == 0) {
      PushCodes(key.codes);
    } else if (key.codes.size() == 1 && static_cast<uint8_t>(key.codes[0]) >= ' ' &&
               paste_ != dropped_paste_) {
      Queue(key.codes, paste_);  // of a paste only the characters count
    }
  }
  raw_.erase(0, pos);
}

// A refused bell leaves quiet_at_ms_ alone, so steady ringing still sounds: after one at 0, a bell
// at 99 is refused and one at 100 is sent.
bool BellGate::Admit(int64_t now_ms) {
  if (rung_ && now_ms < quiet_at_ms_) return false;
  rung_ = true;
  quiet_at_ms_ = now_ms + kSoundMs;
  return true;
}

}  // namespace platform
