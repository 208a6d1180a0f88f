// The book form's checks: the ISBN check digit, the duplicate warning, the want-list match.
#include "app/book_checks.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "app/state.h"
#include "base/text.h"
#include "dialogs/message_box.h"
#include "forms/forms.h"
#include "schema/buffers.h"
#include "schema/duplicates.h"
#include "schema/isbn.h"
#include "table/table.h"

namespace app {
namespace {

constexpr int kWantArea = 2;
constexpr int kBookArea = 1;
// The widest line a message box shows with room to spare on the 80 columns.
constexpr size_t kBoxWidth = 70;
// The keys that answer a question: Y, N and Esc.
constexpr std::string_view kAnswerKeys = "YN\x1B";

// Says something and asks a question that Y, N or Esc answers; true for Y. Both stand on one
// line when they fit, else the question has a line of its own under the statement.
bool AnsweredYes(const std::string& statement, std::string_view question) {
  std::string text = statement + " " + std::string(question);
  if (text.size() > kBoxWidth) text = BoxLines(statement, kBoxWidth) + ";" + std::string(question);
  return dialogs::MessageBox(text, kAnswerKeys) == 'Y';
}

std::string DuplicateStatement(const schema::Duplicate& d) {
  return "Already in the catalogue: " + d.title + " by " + d.author + " (Item # " +
         std::to_string(d.record) + (d.deleted ? ", marked deleted" : "") + ").";
}

}  // namespace

bool IsbnField() {
  return schema::IsIsbnLabel(AppState().settings.label1);
}

void IsbnCheckDigitValid() {
  // F4 inside the form may have renamed the field since it was declared.
  if (!IsbnField()) return;
  const std::string& text = forms::CurrentGetText();
  const std::optional<char> check = schema::ExpectedCheckDigit(text);
  if (!check || schema::NormaliseIsbn(text).back() == *check) return;
  const std::string statement = std::string("ISBN check digit should be ") + *check + ".";
  if (!AnsweredYes(statement, "Keep as typed? [y/n]")) forms::SetValidFlag(false);
}

bool DuplicateAccepted(const schema::BookRecord& copy, const schema::BookRecord* before,
                       int32_t self) {
  bool by_isbn = IsbnField();
  bool by_author_title = true;
  if (before != nullptr) {
    by_isbn = by_isbn && before->key1.view() != copy.key1.view();
    by_author_title =
        before->author.view() != copy.author.view() || before->title.view() != copy.title.view();
  }
  if (!by_isbn && !by_author_title) return true;
  const schema::Duplicate d = schema::FindDuplicate(copy, self, by_isbn, by_author_title);
  return d.record == 0 || AnsweredYes(DuplicateStatement(d), "Save anyway? [y/n]");
}

void OfferWantRemoval(const schema::BookRecord& book) {
  table::Select(kWantArea);
  bool removed = false;
  for (int32_t want : schema::MatchingWants(book.author.view(), book.title.view())) {
    table::GO(want);
    schema::WantRecord& w = schema::Records().want;
    if (!AnsweredYes("On your want list: " + base::RTrim(w.title.view()) + ".",
                     "Remove it from the want list? [y/n]")) {
      continue;
    }
    w.deleted = true;
    table::Replace();
    removed = true;
  }
  if (removed) table::Pack();
  table::Select(kBookArea);
}

std::string BoxLines(std::string_view text, size_t width) {
  if (text.size() <= width) return std::string(text);
  std::string lines, line;
  bool started = false;  // the line holds a word (perhaps an empty one, between two blanks)
  auto end_line = [&] {
    if (!lines.empty()) lines += ';';
    lines += line;
    line.clear();
    started = false;
  };
  for (size_t at = 0; at <= text.size();) {
    const size_t end = std::min(text.find(' ', at), text.size());
    std::string_view word = text.substr(at, end - at);
    at = end + 1;
    if (started && line.size() + 1 + word.size() > width) end_line();
    if (started) line += ' ';
    for (; word.size() > width; word.remove_prefix(width)) {
      line += word.substr(0, width);
      end_line();
    }
    line += word;
    started = true;
  }
  end_line();
  return lines;
}

}  // namespace app
