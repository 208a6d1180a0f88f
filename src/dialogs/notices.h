// Typed forms of the message box for the application's usual cases, so that a caller names what
// it shows instead of passing a kind digit or a keyword text:
//
//   Notice       a notice that waits for any key, " Press any key... " scrolling below it (kind 3)
//   ShowWorking  a notice left on screen while work goes on (kind 0); CloseMessage removes it
//   AskYesNo     a question with the buttons Yes and No
//   AskChoice    a question with buttons of the caller's labels
//
// Each is one MessageBox call with the same text; the text keeps its own keywords (";" between
// lines, CENTERTEXT, TIMEOUT=).
#pragma once

#include <cstdint>
#include <string_view>

namespace dialogs {

enum class Answer {
  kYes,
  kNo,
  kNone,  // Esc, or no answer (an expired TIMEOUT, an empty text)
};

void Notice(std::string_view text);
void ShowWorking(std::string_view text);
Answer AskYesNo(std::string_view question);
// Labels are separated by blanks; character 255 joins words into one label. Returns the chosen
// label's hot letter (upper-cased), 27 for Esc, 0 for no answer.
uint8_t AskChoice(std::string_view question, std::string_view labels);

}  // namespace dialogs
