// The one procedure table through which the engines and the catalogue's start-up reach the user
// interface: the activity mark, a waiting key and the question that long work asks on Esc, the
// notice shown while indexes are built and the lines written as tables are created.
//
// The screens fill it when they start (screen::InstallEngineHooks, then the application's own
// notices). Where a procedure is not set, its call is silent: nothing is drawn, no key is read,
// no question is asked (the command-line companions and the engines' own tests run so).
#pragma once

#include <cstdint>
#include <string_view>

namespace runtime {

struct InterfaceHooks {
  // Draws ch in the cell at the 1-based column and row, keeping the cell's attribute.
  void (*PutActivityMark)(int col, int row, uint8_t ch) = nullptr;
  // Key polling as runtime::KeyReady and runtime::WaitKey do it.
  bool (*KeyReady)() = nullptr;
  uint8_t (*WaitKey)() = nullptr;
  // Shows question on the 1-based row, waits for Y or N and puts the row back; true for Y.
  bool (*Confirm)(std::string_view question, int row) = nullptr;
  // The notice over long work ("Indexing database...") and its close.
  void (*ShowWorking)(std::string_view text) = nullptr;
  void (*CloseWorking)() = nullptr;
  // A line of start-up text ("Creating FO.DBF...") on the console.
  void (*WriteLine)(std::string_view text) = nullptr;
};

InterfaceHooks& Interface();

// The calls the engines make: each does nothing (or answers "no key", "no") while unset.
void PutActivityMark(int col, int row, uint8_t ch);
bool UserKeyReady();
uint8_t UserWaitKey();
bool UserConfirms(std::string_view question, int row);
void ShowWorking(std::string_view text);
void CloseWorking();
void WriteLine(std::string_view text);

}  // namespace runtime
