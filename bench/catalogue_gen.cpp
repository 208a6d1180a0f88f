/*
 * Builds reproducible book records from word lists and a seeded generator, and writes them through
 * the table engine as a benchmark table. Each book is derived from its number alone, so any single
 * book can be made again without those before it. The workload depends on this: it rebuilds books
 * already in the table to get prefixes that must be found, and numbers its new books from the end
 * of the table. The benchmark directory and the workload are each fixed at first use and kept for
 * the rest of the process.
 */
#include "catalogue_gen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "base/country.h"
#include "base/text.h"
#include "errors/errors.h"
#include "schema/tables.h"

namespace bench {

namespace {

// Pick takes the length of a list from its array type, so adding, removing or reordering words in
// these lists changes the generated books.
const char* const kFirst[] = {
    "John",   "Mary",   "William", "Elizabeth", "James",  "Margaret", "Charles", "Anne",
    "George", "Sarah",  "Thomas",  "Jane",      "Henry",  "Emily",    "Robert",  "Virginia",
    "Edith",  "Arthur", "Rudyard", "Agatha",    "Ernest", "Dorothy",  "Graham",  "Ursula",
    "Isaac",  "Joseph", "Pierre",  "Gabriel",   "Hans",   "Selma",    "Italo",   "Karen"};
const char* const kLast[] = {
    "Smith",     "Dickens",   "Austen",   "Bronte",   "Twain",     "Hardy",     "Eliot",
    "Woolf",     "Kipling",   "Christie", "Orwell",   "Hemingway", "Sayers",    "Greene",
    "Le Guin",   "Asimov",    "Conrad",   "Melville", "Tolstoy",   "Flaubert",  "Balzac",
    "Garcia",    "Andersen",  "Lagerlof", "Calvino",  "Blixen",    "Thackeray", "Trollope",
    "Stevenson", "Wodehouse", "Forster",  "Lawrence", "Joyce",     "Steinbeck", "Faulkner"};
const char* const kTitleWords[] = {
    "History", "Garden",    "River",   "Winter",  "Journey", "Island", "Letters",  "Memoirs",
    "Night",   "House",     "Voyage",  "Stories", "Song",    "Empire", "Shadow",   "Mountain",
    "Lost",    "Silent",    "Golden",  "Distant", "Old",     "Hidden", "Northern", "Last",
    "Birds",   "Cathedral", "Harbour", "Lamps",   "Roads",   "Glass",  "Orchard",  "Wind"};
const char* const kSubjects[] = {
    "Fiction",         "Poetry",    "Travel",       "History",  "Biography",
    "Natural history", "Art",       "Architecture", "Music",    "Philosophy",
    "Science",         "Gardening", "Cookery",      "Maritime", "Children's books",
    "Bibliography",    "Maps",      "Religion"};
const char* const kEditions[] = {"First edition",
                                 "Second edition",
                                 "First printing",
                                 "Revised edition",
                                 "Limited edition, numbered",
                                 "Reprint",
                                 "Book club edition",
                                 "Third impression",
                                 ""};
const char* const kPublishers[] = {"Macmillan",     "Chatto & Windus", "Faber and Faber",
                                   "Penguin",       "Gollancz",        "Heinemann",
                                   "Harper",        "Scribner",        "Knopf",
                                   "Hogarth Press", "John Murray",     "Oxford University Press"};
const char* const kCities[] = {"London",  "New York", "Boston",    "Edinburgh",
                               "Paris",   "Oxford",   "Cambridge", "Philadelphia",
                               "Leipzig", "Dublin",   "Chicago"};
const char* const kSources[] = {
    "Auction",      "Bookshop in Hay-on-Wye", "Estate sale", "Gift from a friend",
    "Charity shop", "Dealer catalogue",       "Book fair",   "Inherited",
    "Mail order"};
const char* const kConditions[] = {"Fine",
                                   "Near fine",
                                   "Very good",
                                   "Good",
                                   "Fair",
                                   "Poor",
                                   "Very good in dust jacket",
                                   "Foxing to endpapers",
                                   "Spine faded, corners bumped",
                                   "Rebacked"};
const char* const kLocations[] = {"Study shelf 1", "Study shelf 2", "Hall bookcase", "Bedroom",
                                  "Attic box 3",   "Living room",   "Office"};
// Blank entries weight the draw: 8 of the 12 are empty, so about two thirds of the books are not
// on loan.
const char* const kBorrowers[] = {"", "", "",      "",      "",          "",
                                  "", "", "Peter", "Alice", "Tom Baker", "Library"};
const char* const kMedia[] = {"Hardback", "Paperback", "Leather", "Cloth", "Boards"};
const char* const kNotes[] = {"Inscribed by the author on the front free endpaper.",
                              "Bookplate of a previous owner inside the front cover.",
                              "With the original dust jacket, price clipped.",
                              "Illustrated with engravings and two folding maps.",
                              "Pencil annotations in the margins of chapter three.",
                              "Bought together with the companion volume.",
                              "",
                              "",
                              "",
                              ""};

// The day stops at 28 so that it exists in every month. The year runs from first_year to
// first_year + years - 1: 1970 and 25 give 1970 to 1994.
std::string Date(Random& r, int first_year, int years) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", 1 + r.Below(12), 1 + r.Below(28),
                first_year + r.Below(years));
  return buf;
}

// The surname comes first, so keys and three-letter prefixes made from the author start with it.
// The lists allow 35 * 32 = 1120 names, so large tables hold many books by the same author.
std::string Author(Random& r) {
  return std::string(r.Pick(kLast)) + ", " + r.Pick(kFirst);
}

}  // namespace

std::vector<table::FieldEntry> CatalogueFields() {
  return schema::CatalogueFields("FO.DBF");
}

// The fields draw from one generator in sequence, so adding, dropping or moving a draw changes the
// fields after it in the same book, but not other books.
void MakeBook(uint64_t i, BookRecord* book) {
  Random r{i * 7919 + 1};
  *book = BookRecord();
  book->author = Author(r);
  book->coauthor = r.Below(5) == 0 ? Author(r) : std::string();
  std::string title = std::string("The ") + r.Pick(kTitleWords) + " of the " + r.Pick(kTitleWords);
  if (r.Below(3) == 0) title += std::string(" and Other ") + r.Pick(kTitleWords);
  book->title = title;
  book->subject = r.Pick(kSubjects);
  book->edition = r.Pick(kEditions);
  book->publisher = r.Pick(kPublishers);
  // Gives 1780 to 1994.
  book->year = std::to_string(1780 + r.Below(215));
  book->city = r.Pick(kCities);
  book->source = r.Pick(kSources);
  book->condition = r.Pick(kConditions);
  // Drawn in hundredths: cost runs from 0.50 to 500.49 and value from 1.00 to 2000.99.
  book->cost = (r.Below(50000) + 50) / 100.0;
  book->value = (r.Below(200000) + 100) / 100.0;
  book->buy_date = Date(r, 1970, 25);
  // About half the books get a blank date, which keeps the slashes and the ten-character width of
  // a filled one.
  book->value_date = r.Below(2) == 0 ? Date(r, 1990, 5) : std::string("  /  /    ");
  book->reference = "REF-" + std::to_string(100000 + i);
  book->location = r.Pick(kLocations);
  book->loaned_to = r.Pick(kBorrowers);
  // About a third of the books have no key1; the number after "0-" has up to nine digits and is
  // not zero-padded.
  book->key1 = r.Below(3) == 0 ? std::string() : "0-" + std::to_string(r.Next() % 1000000000);
  book->key2 = r.Pick(kMedia);
  for (auto& line : book->note) line = r.Pick(kNotes);
  book->mark = false;
}

int64_t Books() {
  const char* n = std::getenv("FOLIANTA_BENCH_BOOKS");
  return n ? std::atoll(n) : 100000;
}

std::string At(const std::string& name) {
  // Being static, the directory is chosen once, so all names share it; otherwise each call without
  // the variable set would make another temporary directory.
  static const std::string dir = [] {
    if (const char* d = std::getenv("FOLIANTA_BENCH_DIR")) return std::string(d);
    // A writable array, because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/folianta_bench_XXXXXX";
    return std::string(mkdtemp(pattern));
  }();
  return dir + "/" + name;
}

bool WriteCatalogue(const std::string& path, int64_t n, int deleted_every) {
  // Dates are generated with four-digit years, so the century setting is switched on before the
  // table is created; it stays on after the return.
  base::CountrySettings().century = true;
  std::vector<table::FieldEntry> fields = CatalogueFields();
  table::CreateDbf(path, fields);
  if (errors::ErrorCode() != 0) return false;
  BookRecord book;
  table::Select(table::kMaxAreas);
  // The table works on this local buffer: each pass fills it and Append adds it as a record. The
  // table must therefore be closed before the function returns.
  table::USE(path, book);
  for (int64_t i = 0; i < n && errors::ErrorCode() == 0; ++i) {
    MakeBook(static_cast<uint64_t>(i), &book);
    table::Append();
    // Counts from 1: with deleted_every 3, books 2, 5 and 8 are marked. Zero or a negative value
    // marks none.
    if (deleted_every > 0 && (i + 1) % deleted_every == 0) table::DeleteRec();
  }
  // The state is taken before closing and checked again afterwards, so an error in either the loop
  // or the close returns false.
  bool ok = errors::ErrorCode() == 0;
  table::CloseDbf();
  return ok && errors::ErrorCode() == 0;
}

const Workload& WorkloadFor(int64_t n) {
  // Built on the first call only: a later call with a different n still gets the workload of the
  // first. n must be positive, as it is used as a divisor.
  static Workload w = [n] {
    Workload made;
    Random r{20240601};
    for (int i = 0; i < kWorkloadOperations; ++i) {
      BookRecord b;
      // The number is below n, so the prefix belongs to a book of the table; "Smith, John" gives
      // "SMI".
      MakeBook(r.Next() % static_cast<uint64_t>(n), &b);
      made.prefixes.push_back(base::Upper(b.author.view().substr(0, 3)));
      // Continues the table's numbering: with n = 100000 these are books 100000 to 109999.
      MakeBook(static_cast<uint64_t>(n + i), &b);
      made.appended.push_back(b);
      BookRecord other;
      MakeBook(r.Next(), &other);
      // The remainder is 0 to n - 1, so adding 1 gives a valid record number. The same record can
      // be drawn more than once.
      made.replaces.emplace_back(static_cast<int32_t>(1 + r.Next() % static_cast<uint64_t>(n)),
                                 other.author.str());
    }
    made.ascending = made.appended;
    // Compares upper-cased authors, as the prefixes are. The stable sort keeps books by the same
    // author in number order, so the sequence is the same on each run.
    std::stable_sort(made.ascending.begin(), made.ascending.end(),
                     [](const BookRecord& a, const BookRecord& b) {
                       return base::Upper(a.author.view()) < base::Upper(b.author.view());
                     });
    return made;
  }();
  return w;
}

}  // namespace bench
