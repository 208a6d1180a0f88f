// The screen module's state, one instance for the whole program: colours and their stack, box
// settings, cursor, beep, hot keys, coordinate convention, menu state and stack, window stack.
// Internal to src/screen; other modules use the functions of screen.h, menu.h and window.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/terminal.h"
#include "screen/menu.h"
#include "screen/screen.h"

namespace screen::internal {

struct Colors {
  uint8_t say = 0x07;
  uint8_t get = 0x70;
  uint8_t active_get = 0;
  uint8_t text = 0x07;
};

struct MenuNode {
  int initial_item = 1;
  int chosen_item = 0;
  uint8_t chosen_letter = ' ';
  uint8_t last_key = 0;
  std::string chosen_text;
  bool escape = true;
  MenuProc description = nullptr;
  MenuProc hot_key_proc = nullptr;
  uint8_t highlight = 0x70;
};

struct SavedWindow {
  int left = 0, top = 0, right = 0, bottom = 0;  // clipped to the screen, 1-based
  std::vector<platform::Cell> cells;             // row after row
};

struct State {
  bool started = false;

  // Coordinates.
  int coord_mode = 0;
  uint8_t message_row = 1;

  // Colours.
  Colors colors;
  std::vector<Colors> color_stack;

  // Boxes.
  bool clear_inside = true;
  uint8_t shadow_attr = 0x08;
  int explode_mode = 2;
  int explode_delay_ms = 20;

  // Cursor.
  bool insert_mode = false;
  uint16_t startup_shape = kColorNormalCursor;
  uint16_t remembered_shape = kColorNormalCursor;  // SaveAndHideCursor / RestoreCursor

  // Beep.
  int beep_frequency = 550;
  int beep_count = 0;
  int beep_duration = 100;

  // Hot keys, one slot per scan code 59..113.
  std::array<HotKeyProc, kLastHotKey - kFirstHotKey + 1> hot_keys{};

  // Menus: the current state is menu; the stack holds pushed ones.
  MenuNode menu;
  std::string menu_hot_keys;
  std::vector<MenuNode> menu_stack;

  // Window stack, last pushed at the back.
  std::vector<SavedWindow> windows;
};

State& S();

// The clock's state back to its defaults, the clock stopped first if it runs (clock.cpp).
void ResetClock();

// Cell offset of absolute 1-based (col, row); the buffer is linear, 80 cells a row.
inline int Offset(int col, int row) {
  return (row - 1) * platform::kScreenCols + (col - 1);
}

}  // namespace screen::internal
