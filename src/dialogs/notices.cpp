/*
 * Maps each kind of notice or question to a MessageBox call with a fixed or assembled options
 * string, and turns the key code of a yes/no question into an Answer.
 */
#include "dialogs/notices.h"

#include <string>

#include "dialogs/message_box.h"

namespace dialogs {
namespace {

constexpr std::string_view kWaitScrolling = "3";
constexpr std::string_view kNoWait = "0";
constexpr std::string_view kButtons = "BUTTONS=";

}  // namespace

void Notice(std::string_view text) {
  MessageBox(text, kWaitScrolling);
}

void ShowWorking(std::string_view text) {
  MessageBox(text, kNoWait);
}

Answer AskYesNo(std::string_view question) {
  // The cases are the hot letters of these two labels, so they must change together.
  switch (AskChoice(question, "Yes No")) {
    case 'Y':
      return Answer::kYes;
    case 'N':
      return Answer::kNo;
    default:
      return Answer::kNone;
  }
}

uint8_t AskChoice(std::string_view question, std::string_view labels) {
  return MessageBox(question, std::string(kButtons) + std::string(labels));
}

}  // namespace dialogs
