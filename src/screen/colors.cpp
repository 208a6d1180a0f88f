// The colour state (say, get and active-get colour, and the console's text attribute) and the
// colour stack.
#include <new>

#include "errors/codes.h"
#include "errors/errors.h"
#include "platform/console.h"
#include "screen/screen.h"
#include "screen/state.h"

namespace screen {

using internal::S;

// Bits 0-3 take the foreground, bits 4-6 the background, and bit 7 is set for a foreground above
// 15: yellow with kBlink (142) on blue (1) gives 14 + 16 + 128 = 158.
uint8_t ComposeAttr(int fg, int bg) {
  int attr = (fg & 0x0F) + 16 * (bg & 7);
  if (fg > 15) attr |= 0x80;
  return static_cast<uint8_t>(attr);
}

uint8_t SetColors(int say_fg, int say_bg, int get_fg, int get_bg) {
  S().colors.get = ComposeAttr(get_fg, get_bg);
  SetSayColor(ComposeAttr(say_fg, say_bg));
  return S().colors.say;
}

void GetColors(int& say_fg, int& say_bg, int& get_fg, int& get_bg) {
  say_fg = S().colors.say & 0x0F;
  // The blink bit stays in the background: 158 comes back as foreground 14 and background 9.
  say_bg = S().colors.say >> 4;
  get_fg = S().colors.get & 0x0F;
  get_bg = S().colors.get >> 4;
}

void SetActiveGetColor(int fg, int bg) {
  // The parts are added unmasked and cut to a byte, so kBlink gets in by the addition itself: 142
  // + 16 = 158.
  S().colors.active_get = static_cast<uint8_t>(fg + 16 * bg);
}

uint8_t SayColor() {
  return S().colors.say;
}
uint8_t GetColor() {
  return S().colors.get;
}
uint8_t ActiveGetColor() {
  return S().colors.active_get;
}

void SetSayColor(uint8_t attr) {
  S().colors.say = attr;
  platform::console::SetTextAttr(attr);
}

void SetGetColor(uint8_t attr) {
  S().colors.get = attr;
}

void PushColors() {
  errors::ClearError();
  internal::Colors colors = S().colors;
  // The console holds the live text attribute, which may differ from the say colour, so it is
  // fetched into the copy for PopColors to put back.
  colors.text = platform::console::TextAttr();
  try {
    S().color_stack.push_back(colors);
  } catch (const std::bad_alloc&) {
    errors::SetError(errors::code::kOutOfMemory, "[PushColors]");
  }
}

void PopColors() {
  errors::ClearError();
  if (S().color_stack.empty()) {
    errors::SetError(errors::code::kOutOfMemory, "Empty Colors Stack [PopColors]");
    return;
  }
  S().colors = S().color_stack.back();
  S().color_stack.pop_back();
  platform::console::SetTextAttr(S().colors.text);
}

int ColorStackDepth() {
  return static_cast<int>(S().color_stack.size());
}

}  // namespace screen
