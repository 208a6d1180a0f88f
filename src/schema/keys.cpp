// The key makers: one pattern of parts, each taken from the record buffer.
#include "schema/keys.h"

#include "base/text.h"
#include "datetime/dates.h"
#include "schema/buffers.h"
#include "schema/isbn.h"
#include "schema/matching.h"
#include "table/table.h"

namespace schema {
namespace {

// A key built part by part in place: the parts joined, then blanks added and the whole cut to
// kKeyLength characters, as appending 50 blanks and cutting does.
class Key {
 public:
  Key() { text_.reserve(2 * kKeyLength); }

  // A text field at its full width, upper-cased.
  template <int N>
  Key& Full(const PString<N>& field) {
    std::string_view text = field.view();
    base::AppendUpper(text_, text);
    text_.append(N - text.size(), ' ');
    return *this;
  }
  // A text field upper-cased without its trailing blanks.
  template <int N>
  Key& Trimmed(const PString<N>& field) {
    base::AppendUpper(text_, base::RTrimView(field.view()));
    return *this;
  }
  Key& Text(std::string_view text) {
    text_ += text;
    return *this;
  }
  Key& RecordNumber() { return Text(base::IntToStr(table::RecNo(), 6)); }
  // A form cut or padded to kLookupColumns, as LookupPrefix gives it.
  Key& LookupPart(std::string_view form) {
    std::string_view part = form.substr(0, kLookupColumns);
    text_ += part;
    text_.append(kLookupColumns - part.size(), ' ');
    return *this;
  }
  // The record number in 10 columns, wide enough for any table.
  Key& WideRecordNumber() { return Text(base::IntToStr(table::RecNo(), 10)); }
  std::string Done() {
    text_.resize(kKeyLength, ' ');
    return std::move(text_);
  }

 private:
  std::string text_;
};

std::string Digits(int64_t n, int width) {
  std::string text = std::to_string(n);
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), '0');
  return text;
}

// YYYYMMDD of a date field, or the text given for an empty date.
template <int N>
std::string DateDigits(const PString<N>& date, std::string_view empty) {
  std::string digits = datetime::SortableDate(date.view());
  return digits[0] == ' ' ? std::string(empty) : digits;
}

bool Returned(const LoanRecord& loan) {
  return !datetime::IsEmptyDate(loan.returned.view());
}

}  // namespace

std::string LookupPrefix(std::string_view form) {
  std::string prefix(form.substr(0, kLookupColumns));
  prefix.resize(kLookupColumns, ' ');
  return prefix;
}

std::string AuthorKey() {
  const BookRecord& b = Records().book;
  return Key().Full(b.author).Trimmed(b.title).RecordNumber().Done();
}

std::string SubjectKey() {
  return Key().Trimmed(Records().book.subject).RecordNumber().Done();
}

std::string TitleKey() {
  return Key().Trimmed(Records().book.title).RecordNumber().Done();
}

std::string DateKey() {
  return Key().Text(base::RTrimView(Records().book.buy_date.view())).RecordNumber().Done();
}

std::string LoanedKey() {
  const BookRecord& b = Records().book;
  return Key().Full(b.loaned_to).Trimmed(b.author).Trimmed(b.title).Done();
}

std::string IsbnIndexKey() {
  return Key().LookupPart(IsbnKey(Records().book.key1.view())).WideRecordNumber().Done();
}

std::string AuthorTitleKey() {
  const BookRecord& b = Records().book;
  return Key()
      .LookupPart(AuthorTitleForm(b.author.view(), b.title.view()))
      .WideRecordNumber()
      .Done();
}

std::string WantKey() {
  const WantRecord& w = Records().want;
  return Key().Full(w.author).Trimmed(w.title).RecordNumber().Done();
}

std::string ContactKey() {
  const ContactRecord& c = Records().contact;
  return Key().Full(c.last).Trimmed(c.first).Full(c.company).Done();
}

std::string LoanBookKey() {
  const LoanRecord& loan = Records().loan;
  return Key()
      .Text(base::IntToStr(loan.book, 7))
      .Text(Returned(loan) ? kDueKeyReturned : kDueKeyOut)
      .Text(base::IntToStr(table::RecNo(), 7))
      .Done();
}

std::string LoanDueKey() {
  const LoanRecord& loan = Records().loan;
  if (loan.new_book != 0 || !base::RTrimView(loan.state.view()).empty()) {
    return Key().Text(kDueKeyUnsettled).Text(base::IntToStr(table::RecNo(), 7)).Done();
  }
  if (Returned(loan)) {
    return Key()
        .Text(kDueKeyReturned)
        .Text(base::IntToStr(loan.book, 7))
        .Text(base::IntToStr(table::RecNo(), 7))
        .Done();
  }
  return Key()
      .Text(kDueKeyOut)
      .Text(DateDigits(loan.due, "99999999"))
      .Text(base::IntToStr(table::RecNo(), 7))
      .Done();
}

std::string LoanLentKey() {
  const LoanRecord& loan = Records().loan;
  const std::string lent = DateDigits(loan.lent, "00000000");
  return Key()
      .Text(Digits(99999999 - std::stoll(lent), 8))
      .Text(Digits(9999999 - table::RecNo(), 7))
      .Done();
}

}  // namespace schema
