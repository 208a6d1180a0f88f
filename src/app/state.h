// The catalogue's application-wide state: the book screen's edit copy, the command flag that keeps
// the want-list and contact keys out of commands with dialogs of their own, the current order's
// name, the find and limit texts, the settings with their defaults and the report's print-field
// flags.
//
// Invariants: OrderName is always one of the five order names; app::Reset() puts everything
// back to its start-up value, for tests.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "schema/records.h"

namespace app {

// The settings, with the defaults that stand while no settings file has been read.
struct Settings {
  int16_t printer_port = 0;  // 0-3: LPT1-LPT4
  int16_t top_margin = 5;
  int16_t left_margin = 5;
  int16_t lines_per_page = 60;  // 0: no pagination
  std::string money_symbol = "$";
  std::string label1 = "      ISBN";
  std::string label2 = "Media Type";
  std::string background = "1";
  // The loan period in days: FO.CFG's ninth line, written back after the eight when the file
  // had it (a ninth line that is no period of 1 to 999 days is dropped, as any line past the
  // eighth is).
  int16_t loan_days = 28;
  bool loan_days_line = false;
};

struct State {
  schema::BookRecord book;
  schema::WantRecord want;
  schema::ContactRecord contact;
  schema::BookRecord edit_copy;

  bool command_active = false;
  std::string order_name = "Author";
  std::string find_text;
  std::string filter_value;
  base::PString<33> limit_input;  // the Limit prompt's input, cut to 33 characters
  int32_t last_match = 0;
  bool header_drawn = false;
  // How long the collection at a glance counts before its progress scale shows.
  int glance_scale_delay_ms = 500;

  Settings settings;
  // The report's print-field flags, in the order of its field selection; kept for the whole run.
  std::array<bool, 17> print_fields = {true, true, true, true, true, true, true, true, true,
                                       true, true, true, true, true, true, true, true};
};

State& AppState();
// The screens' state back to its start, for tests (platform::ResetAll).
void Reset();

// Runs a command with CommandActive set, restoring the value it found when it ends. Each
// command and handler keeps the saved value itself, so nested handlers cannot lose it.
class CommandScope {
 public:
  CommandScope() : saved_(AppState().command_active) { AppState().command_active = true; }
  ~CommandScope() { AppState().command_active = saved_; }
  CommandScope(const CommandScope&) = delete;
  CommandScope& operator=(const CommandScope&) = delete;

 private:
  bool saved_;
};

}  // namespace app
