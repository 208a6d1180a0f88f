// The user-interface procedure table and its guarded calls.
#include "runtime/interface.h"

namespace runtime {

// Each wrapper fetches the one table, built on first use, and calls through its own pointer only
// if that is set, so a partly filled table works.
InterfaceHooks& Interface() {
  static InterfaceHooks hooks;
  return hooks;
}

void PutActivityMark(int col, int row, uint8_t ch) {
  if (Interface().PutActivityMark) Interface().PutActivityMark(col, row, ch);
}

bool UserKeyReady() {
  return Interface().KeyReady && Interface().KeyReady();
}

// The 0 for an unset hook equals the first byte of an extended key, so the result alone cannot
// tell them apart.
uint8_t UserWaitKey() {
  return Interface().WaitKey ? Interface().WaitKey() : 0;
}

bool UserConfirms(std::string_view question, int row) {
  return Interface().Confirm && Interface().Confirm(question, row);
}

void ShowWorking(std::string_view text) {
  if (Interface().ShowWorking) Interface().ShowWorking(text);
}

void CloseWorking() {
  if (Interface().CloseWorking) Interface().CloseWorking();
}

void WriteLine(std::string_view text) {
  if (Interface().WriteLine) Interface().WriteLine(text);
}

}  // namespace runtime
