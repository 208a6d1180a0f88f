// The seven key makers: one pattern of parts, each taken from the record buffer.
#include "app/keys.h"

#include "app/state.h"
#include "errors/text.h"
#include "table/table.h"

namespace app {
namespace {

// A text field at its full width, upper-cased.
template <int N>
std::string Full(const PString<N>& field) {
  std::string text = field.str();
  text.resize(N, ' ');
  return errors::Upper(text);
}

// A text field upper-cased without its trailing blanks.
template <int N>
std::string Trimmed(const PString<N>& field) {
  return errors::Upper(errors::RTrim(field.view()));
}

std::string RecordNumber() {
  return errors::IntToStr(table::RecNo(), 6);
}

std::string Finish(std::string key) {
  key += errors::Spaces(kKeyLength);
  key.resize(kKeyLength);
  return key;
}

}  // namespace

std::string AuthorKey() {
  const BookRecord& b = AppState().book;
  return Finish(Full(b.author) + Trimmed(b.title) + RecordNumber());
}

std::string SubjectKey() {
  return Finish(Trimmed(AppState().book.subject) + RecordNumber());
}

std::string TitleKey() {
  return Finish(Trimmed(AppState().book.title) + RecordNumber());
}

std::string DateKey() {
  return Finish(errors::RTrim(AppState().book.buy_date.view()) + RecordNumber());
}

std::string LoanedKey() {
  const BookRecord& b = AppState().book;
  return Finish(Full(b.loaned_to) + Trimmed(b.author) + Trimmed(b.title));
}

std::string WantKey() {
  const WantRecord& w = AppState().want;
  return Finish(Full(w.author) + Trimmed(w.title) + RecordNumber());
}

std::string ContactKey() {
  const ContactRecord& c = AppState().contact;
  return Finish(Full(c.last) + Trimmed(c.first) + Full(c.company));
}

}  // namespace app
