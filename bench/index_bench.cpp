// Index engine figures on a catalogue-shaped table of FOLIANTA_BENCH_BOOKS books (100,000 by
// default) in FOLIANTA_BENCH_DIR (a fresh temporary directory by default), with the catalogue's
// five orders and key makers (author, subject, title, date bought, loaned to):
//   IndexOnAuthor      Index_On of the author order
//   IndexOnFive        all five orders built
//   FindPrefix         10,000 FINDs of three-letter prefixes of authors, five indexes open
//   OrderedTraversal   GoTop, then SKIP(1) to the end in author order, five indexes open
//   Append5            10,000 appends, five indexes open, after a fresh build
//   Replace5           10,000 replaces that change the author, five indexes open
//   AppendAscending    10,000 appends in ascending author order, five indexes open
// The same data goes to files for the comparison tools of bench/figures_index.sh: AUTHORS.TXT
// (the author keys, one per line), BOOKS.TXT (the rows for sqlite3's ascii import) and the
// scripts LOAD.SQL, INDEX_FIVE.SQL, FIND.SQL, SCAN.SQL, APPEND.SQL and REPLACE.SQL.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "catalogue_gen.h"
#include "errors/errors.h"
#include "errors/text.h"
#include "index/index.h"
#include "table/table.h"

namespace {

constexpr int kOperations = 10000;

using bench::At;
using bench::Books;

// ---- The catalogue's key makers over the record buffer of the book table ----

bench::BookRecord book;

// A key of the catalogue's form, built in place: parts appended while the key is shorter than
// 50 characters, the rest of the 50 filled with blanks (the "50 blanks" of every key maker).
class Key {
 public:
  Key() { text_.reserve(kKeyLength); }
  // The text upper-cased as Upper does it (with the German sharp s as SS under language 5).
  Key& Upper(std::string_view text, bool trim) {
    if (trim) {
      while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    }
    static const std::array<char, 256> upper = [] {
      std::array<char, 256> table{};
      for (int c = 0; c < 256; ++c) table[c] = static_cast<char>(errors::UpCaseChar(c));
      return table;
    }();
    bool german = errors::CountrySettings().language == 5;
    for (char c : text) {
      auto u = static_cast<uint8_t>(c);
      if (german && u == 225) {
        Put('S');
        Put('S');
      } else {
        Put(upper[u]);
      }
    }
    return *this;
  }
  Key& Text(std::string_view text, bool trim) {
    if (trim) {
      while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    }
    for (char c : text) Put(c);
    return *this;
  }
  // The current record number right-aligned in 6 columns.
  Key& Number() {
    char digits[6] = {' ', ' ', ' ', ' ', ' ', ' '};
    int32_t n = table::RecNo();
    for (int i = 5; i >= 0 && n > 0; --i, n /= 10) digits[i] = static_cast<char>('0' + n % 10);
    return Text(std::string_view(digits, 6), false);
  }
  std::string Done() {
    text_.resize(kKeyLength, ' ');
    return std::move(text_);
  }

 private:
  static constexpr size_t kKeyLength = 50;
  void Put(char c) {
    if (text_.size() < kKeyLength) text_ += c;
  }
  std::string text_;
};

std::string AuthorKey() {
  return Key().Upper(book.author.view(), false).Upper(book.title.view(), true).Number().Done();
}
std::string SubjectKey() {
  return Key().Upper(book.subject.view(), true).Number().Done();
}
std::string TitleKey() {
  return Key().Upper(book.title.view(), true).Number().Done();
}
std::string DateKey() {
  return Key().Text(book.buy_date.view(), true).Number().Done();
}
std::string LoanedKey() {
  return Key()
      .Upper(book.loaned_to.view(), false)
      .Upper(book.author.view(), true)
      .Upper(book.title.view(), true)
      .Done();
}

struct Order {
  indexes::KeyMaker key_maker;
  const char* name;
};
const Order kOrders[] = {{AuthorKey, "FOA"},
                         {SubjectKey, "FOS"},
                         {TitleKey, "FOT"},
                         {DateKey, "FOD"},
                         {LoanedKey, "FOL"}};

// ---- Data shared with the comparison tools ----

struct Workload {
  std::vector<std::string> prefixes;
  std::vector<bench::BookRecord> appended;
  std::vector<bench::BookRecord> ascending;
  std::vector<std::pair<int32_t, std::string>> replaces;  // record, new author
};

Workload& Work() {
  static Workload work;
  return work;
}

std::string Sql(std::string_view text) {
  std::string out = "'";
  for (char c : errors::RTrim(text)) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

// The 26 values of a book as sqlite3 gets them, the numbers as decimals.
std::vector<std::string> Values(const bench::BookRecord& b) {
  auto num = [](double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return std::string(buf);
  };
  std::vector<std::string> v = {
      b.author.str(),    b.coauthor.str(),  b.title.str(),    b.subject.str(),    b.edition.str(),
      b.publisher.str(), b.year.str(),      b.city.str(),     b.source.str(),     b.condition.str(),
      num(b.cost),       num(b.value),      b.buy_date.str(), b.value_date.str(), b.reference.str(),
      b.location.str(),  b.loaned_to.str(), b.key1.str(),     b.key2.str()};
  for (const auto& line : b.note) v.push_back(line.str());
  v.push_back(b.mark ? "T" : "F");
  for (std::string& s : v) s = errors::RTrim(s);
  return v;
}

std::string InsertStatement(const bench::BookRecord& b) {
  std::string s = "INSERT INTO books VALUES(";
  std::vector<std::string> values = Values(b);
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) s += ",";
    s += i == 10 || i == 11 ? values[i] : Sql(values[i]);
  }
  return s + ");\n";
}

void WriteText(const std::string& name, const std::string& text) {
  std::ofstream out(At(name), std::ios::binary | std::ios::trunc);
  out << text;
}

void MakeWorkload(int64_t n) {
  Workload& w = Work();
  bench::Random r{20240601};
  for (int i = 0; i < kOperations; ++i) {
    bench::BookRecord b;
    bench::MakeBook(r.Next() % static_cast<uint64_t>(n), &b);
    w.prefixes.push_back(errors::Upper(b.author.view().substr(0, 3)));
    bench::MakeBook(static_cast<uint64_t>(n + i), &b);
    w.appended.push_back(b);
    bench::BookRecord other;
    bench::MakeBook(r.Next(), &other);
    w.replaces.emplace_back(static_cast<int32_t>(1 + r.Next() % static_cast<uint64_t>(n)),
                            other.author.str());
  }
  w.ascending = w.appended;
  std::stable_sort(w.ascending.begin(), w.ascending.end(), [](const auto& a, const auto& b) {
    return errors::Upper(a.author.view()) < errors::Upper(b.author.view());
  });

  std::string columns =
      "author, coauthor, title, subject, edition, publisher, year, city, source, condition, "
      "cost REAL, value REAL, buy_date, value_date, reference, location, loaned_to, key1, key2, "
      "note1, note2, note3, note4, note5, note6, mark";
  WriteText("LOAD.SQL", "CREATE TABLE books(" + columns + ");\n.mode ascii\n.import " +
                            At("BOOKS.TXT") + " books\n");
  WriteText("INDEX_FIVE.SQL",
            "CREATE INDEX i_author ON books(upper(author));\n"
            "CREATE INDEX i_subject ON books(upper(subject));\n"
            "CREATE INDEX i_title ON books(upper(title));\n"
            "CREATE INDEX i_date ON books(buy_date);\n"
            "CREATE INDEX i_loaned ON books(upper(loaned_to), upper(author), upper(title));\n");
  std::string find, append, replace;
  const std::string pragmas = "PRAGMA synchronous=OFF;\nPRAGMA journal_mode=OFF;\n";
  append = replace = pragmas;
  for (const std::string& p : w.prefixes) {
    find += "SELECT * FROM books WHERE upper(author) >= " + Sql(p) +
            " ORDER BY upper(author) LIMIT 1;\n";
  }
  for (const auto& b : w.appended) append += InsertStatement(b);
  for (const auto& [recno, author] : w.replaces) {
    replace +=
        "UPDATE books SET author=" + Sql(author) + " WHERE rowid=" + std::to_string(recno) + ";\n";
  }
  WriteText("FIND.SQL", find);
  WriteText("SCAN.SQL", "SELECT * FROM books ORDER BY upper(author);\n");
  WriteText("APPEND.SQL", append);
  WriteText("REPLACE.SQL", replace);
}

// AUTHORS.TXT and BOOKS.TXT from the table as the engine reads it.
void ExportRows() {
  std::ofstream keys(At("AUTHORS.TXT"), std::ios::binary | std::ios::trunc);
  std::ofstream rows(At("BOOKS.TXT"), std::ios::binary | std::ios::trunc);
  table::USE(At("FO.DBF"), book);
  for (table::GoTop(); !table::dEOF(); table::SKIP(1)) {
    keys << AuthorKey() << '\n';
    std::vector<std::string> values = Values(book);
    for (size_t i = 0; i < values.size(); ++i)
      rows << values[i] << (i + 1 < values.size() ? '\x1F' : '\x1E');
  }
  table::CloseDbf();
}

void Build(const std::string& dbf, const std::string& suffix) {
  table::USE(At(dbf), book);
  for (const Order& o : kOrders) indexes::Index_On(o.key_maker, At(o.name + suffix));
  table::CloseDbf();
}

// The catalogue FO.DBF with its five index files, the workload and the tools' files, made once.
void MakeFiles() {
  static bool made = [] {
    errors::SetReportAtOnce(false);
    errors::CountrySettings().century = true;
    table::Start();
    indexes::Start();
    table::Select(1);
    if (!bench::WriteCatalogue(At("FO.DBF"), Books())) return false;
    MakeWorkload(Books());
    ExportRows();
    Build("FO.DBF", "");
    return errors::ErrorCode() == 0;
  }();
  if (!made) std::abort();
}

void Check(benchmark::State& state) {
  if (errors::ErrorCode() != 0) state.SkipWithError(errors::ErrorMessage().c_str());
}

// Opens a table with the five index files named by suffix, author order controlling.
void OpenWithIndexes(const std::string& dbf, const std::string& suffix) {
  table::USE(At(dbf), book);
  for (int i = 0; i < 5; ++i) {
    indexes::SET_INDEX_TO(kOrders[i].key_maker, At(kOrders[i].name + suffix), i + 1);
  }
}

// A copy of the catalogue and its indexes to change.
void FreshCopy() {
  namespace fs = std::filesystem;
  fs::copy_file(At("FO.DBF"), At("WORK.DBF"), fs::copy_options::overwrite_existing);
  for (const Order& o : kOrders) {
    fs::copy_file(At(std::string(o.name) + ".IND"), At(std::string(o.name) + "W.IND"),
                  fs::copy_options::overwrite_existing);
  }
  OpenWithIndexes("WORK.DBF", "W");
}

void BM_IndexOnAuthor(benchmark::State& state) {
  MakeFiles();
  table::USE(At("FO.DBF"), book);
  for (auto _ : state) indexes::Index_On(AuthorKey, At("FOAT"));
  Check(state);
  table::CloseDbf();
}
BENCHMARK(BM_IndexOnAuthor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_IndexOnFive(benchmark::State& state) {
  MakeFiles();
  for (auto _ : state) Build("FO.DBF", "T");
  Check(state);
}
BENCHMARK(BM_IndexOnFive)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_FindPrefix(benchmark::State& state) {
  MakeFiles();
  OpenWithIndexes("FO.DBF", "");
  for (auto _ : state) {
    int found = 0;
    for (const std::string& prefix : Work().prefixes) {
      indexes::FIND(prefix);
      found += indexes::Found();
    }
    if (found != kOperations) state.SkipWithError("a prefix of an author was not found");
  }
  Check(state);
  table::CloseDbf();
}
BENCHMARK(BM_FindPrefix)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_OrderedTraversal(benchmark::State& state) {
  MakeFiles();
  OpenWithIndexes("FO.DBF", "");
  for (auto _ : state) {
    int64_t n = 0;
    for (table::GoTop(); !table::dEOF(); table::SKIP(1)) ++n;
    if (n != Books()) state.SkipWithError("the traversal missed records");
  }
  Check(state);
  table::CloseDbf();
}
BENCHMARK(BM_OrderedTraversal)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void AppendAll(benchmark::State& state, const std::vector<bench::BookRecord>& books) {
  MakeFiles();
  for (auto _ : state) {
    state.PauseTiming();
    FreshCopy();
    state.ResumeTiming();
    for (const bench::BookRecord& b : books) {
      book = b;
      table::Append();
    }
    state.PauseTiming();
    Check(state);
    table::CloseDbf();
    state.ResumeTiming();
  }
}

void BM_Append5(benchmark::State& state) {
  AppendAll(state, Work().appended);
}
BENCHMARK(BM_Append5)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_AppendAscending(benchmark::State& state) {
  AppendAll(state, Work().ascending);
}
BENCHMARK(BM_AppendAscending)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_Replace5(benchmark::State& state) {
  MakeFiles();
  for (auto _ : state) {
    state.PauseTiming();
    FreshCopy();
    state.ResumeTiming();
    for (const auto& [recno, author] : Work().replaces) {
      table::GO(recno);
      book.author = author;
      table::Replace();
    }
    state.PauseTiming();
    Check(state);
    table::CloseDbf();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Replace5)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
