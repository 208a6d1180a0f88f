// goodreads_gen <path> <N> [first]: writes a Goodreads library export of N books numbered from
// first (default 0), as the service writes its rows: every book a title and an author of its own
// and a valid ISBN, so that none is one of another's, nor one of catalogue_gen's books.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "catalogue_gen.h"
#include "layouts/goodreads_export.h"
#include "layouts/isbn.h"
#include "platform/keys.h"
#include "schema/csv.h"

namespace {

const char* const kWords[] = {"Harbour", "Orchard", "Lantern", "Meadow",  "Signal",    "Copper",
                              "Ferry",   "Almanac", "Ledger",  "Compass", "Thistle",   "Quarry",
                              "Beacon",  "Hollow",  "Fallow",  "Juniper", "Saltmarsh", "Tinder",
                              "Vellum",  "Willow",  "Ember",   "Granite", "Heron",     "Kestrel"};

// A text of the book record as UTF-8 without its trailing blanks.
std::string Text(std::string_view cp437) {
  size_t end = cp437.find_last_not_of(' ');
  return platform::Cp437ToUtf8(cp437.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

void MakeGoodreadsBook(uint64_t i, layouts::Book& book) {
  bench::BookRecord record;
  bench::MakeBook(i, &record);
  book = layouts::Book();
  book.blank = false;
  bench::Random r{i * 104729 + 7};
  // Titles the catalogue generator never makes: a number of the book's own in each.
  book.Text(layouts::Field::kTitle) =
      std::string("The ") + r.Pick(kWords) + " of the " + r.Pick(kWords) + " " + std::to_string(i);
  book.Text(layouts::Field::kAuthor) = Text(record.author.view());
  book.Text(layouts::Field::kCoauthor) = Text(record.coauthor.view());
  book.Text(layouts::Field::kSubject) = Text(record.subject.view());
  book.Text(layouts::Field::kPublisher) = Text(record.publisher.view());
  book.Text(layouts::Field::kYear) = Text(record.year.view());
  book.Text(layouts::Field::kKey2) = Text(record.key2.view());
  book.Text(layouts::Field::kNote1) = Text(record.note[0].view());
  char digits[16];
  std::snprintf(digits, sizeof digits, "978%09llu",
                static_cast<unsigned long long>(i % 1000000000));
  std::string& isbn = book.Text(layouts::Field::kKey1);
  isbn = digits;
  isbn.push_back(layouts::isbn::CheckDigit13(isbn));
  book.buy_date = {layouts::Status::kUnderstood, 1990 + r.Below(30), 1 + r.Below(12),
                   1 + r.Below(28)};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: goodreads_gen <path> <N> [first]\n");
    return 2;
  }
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) return 1;
  uint64_t n = std::strtoull(argv[2], nullptr, 10);
  uint64_t first = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 0;
  std::string text = schema::csv::Record(layouts::GoodreadsHeader());
  layouts::Book book;
  std::vector<std::string> row;
  for (uint64_t i = first; i < first + n; ++i) {
    MakeGoodreadsBook(i, book);
    layouts::GoodreadsRow(book, row);
    text += schema::csv::Record(row);
    if (text.size() >= (1u << 20)) {
      std::fwrite(text.data(), 1, text.size(), out);
      text.clear();
    }
  }
  std::fwrite(text.data(), 1, text.size(), out);
  return std::fclose(out) == 0 ? 0 : 1;
}
