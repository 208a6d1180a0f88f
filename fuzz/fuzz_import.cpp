// Reads arbitrary bytes as an exported file the way the import does: decoded, split at the
// separator its header shows, mapped by its header (as recognised, and again as a spreadsheet
// in another country's formats with every row a book), each row converted and stored as the
// catalogue stores a book or a want, and its keys made. Every stored record must fit its table:
// texts blank-padded to their width, TITLE in capitals, a date empty or a whole date text, an
// amount one the N 9 2 field can hold. Nothing may crash, hang or trip a sanitizer.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "companions/stored_book.h"
#include "datetime/dates.h"
#include "layouts/convert.h"
#include "layouts/decode.h"
#include "layouts/layout.h"
#include "layouts/mapping.h"
#include "schema/csv.h"

namespace {

template <int N>
void CheckText(const base::PString<N>& field, bool capitals) {
  if (field.len != N) std::abort();
  for (int i = 0; i < N; ++i) {
    auto c = static_cast<uint8_t>(field.s[i]);
    if (capitals && base::UpCaseChar(c) != c) std::abort();
  }
}

void CheckDate(const base::PString<10>& date) {
  if (date.len != 0 && date.len != 10) std::abort();
}

void CheckAmount(const base::Real48& amount) {
  double value = amount;
  char text[64];
  if (!std::isfinite(value) || std::snprintf(text, sizeof text, "%.2f", value) > 9) std::abort();
}

void CheckBook(const schema::BookRecord& r) {
  CheckText(r.author, false);
  CheckText(r.title, true);
  CheckText(r.year, false);
  CheckText(r.key1, false);
  for (const auto& line : r.note) CheckText(line, false);
  CheckDate(r.buy_date);
  CheckDate(r.value_date);
  CheckAmount(r.cost);
  CheckAmount(r.value);
}

void ReadAs(std::string_view text, std::optional<layouts::Layout> forced,
            const layouts::Options& options) {
  char separator = layouts::DetectSeparator(text);
  schema::csv::Reader reader(text, separator);
  std::vector<std::string> header, row;
  if (!reader.Next(header)) return;
  layouts::Layout layout = forced ? *forced : layouts::Recognise(header);
  layouts::Mapping mapping = layouts::MapColumns(header, layout);
  if (!mapping.error.empty()) return;
  for (size_t c = 0; c < header.size(); ++c) layouts::TargetText(mapping.columns[c]);
  layouts::Converter converter(mapping, options);
  layouts::Book book;
  companions::Store store;
  companions::KeyMaker keys;
  schema::BookRecord record;
  schema::WantRecord want;
  for (size_t n = 2; reader.Next(row); ++n) {
    converter.Convert(row, book);
    if (book.blank) continue;
    if (book.to_want) {
      store.Want(book, layouts::WantNote(layout), want);
      CheckText(want.author, false);
      CheckText(want.title, true);
      keys.AuthorTitle(want.author.view(), want.title.view());
      companions::ShownFields(want);
    } else {
      store.Book(book, n, record);
      CheckBook(record);
      keys.Isbn(record.key1.view());
      keys.AuthorTitle(record.author.view(), record.title.view());
      companions::ShownFields(record);
    }
    store.Keep();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  datetime::SetCenturyOn();
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  layouts::Decoded decoded = layouts::Decode(bytes);
  if (!decoded.error.empty()) return 0;
  layouts::Options as_found;
  as_found.country = {layouts::DateOrder::kMdy, '/', 2000};
  ReadAs(decoded.text, std::nullopt, as_found);
  layouts::Options elsewhere;
  elsewhere.country = {layouts::DateOrder::kDmy, '.', 1900};
  elsewhere.decimal_sign = ',';
  elsewhere.all_books = true;
  ReadAs(decoded.text, layouts::Layout::kGeneric, elsewhere);
  return 0;
}
