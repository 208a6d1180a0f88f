// Index engine figures on a catalogue-shaped table of FOLIANTA_BENCH_BOOKS books (100,000 by
// default) in FOLIANTA_BENCH_DIR (a fresh temporary directory by default), with the catalogue's
// five orders and key makers (author, subject, title, date bought, loaned to):
//   IndexOnAuthor      Index_On of the author order
//   IndexOnFive        all five orders built together (Index_On_Set, one pass over the table)
//   FindPrefix         10,000 FINDs of three-letter prefixes of authors, five indexes open
//   OrderedTraversal   GoTop, then SKIP(1) to the end in author order, five indexes open
//   Append5            10,000 appends, five indexes open, after a fresh build
//   Replace5           10,000 replaces that change the author, five indexes open
//   AppendAscending    10,000 appends in ascending author order, five indexes open
// The appends and replaces close the table inside the timing, as the peer closes its database.
// The books, prefixes and changes are bench::WorkloadFor's, the same as sqlite_bench's; the author
// keys go to AUTHORS.TXT for the sort of bench/figures_index.sh.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/country.h"
#include "base/text.h"
#include "best_of.h"
#include "catalogue_gen.h"
#include "errors/errors.h"
#include "index/index.h"
#include "page_cache.h"
#include "table/table.h"

namespace {

constexpr int kOperations = bench::kWorkloadOperations;

using bench::At;
using bench::Books;

// ---- The catalogue's key makers over the record buffer of the book table ----

bench::BookRecord book;

// A key of the catalogue's form, built in place as the catalogue's key makers build theirs:
// the parts joined, then blanks added and the whole cut to 50 characters.
class Key {
 public:
  Key() { text_.reserve(2 * kKeyLength); }
  // The text upper-cased as Upper does it (with the German sharp s as SS under language 5).
  Key& Upper(std::string_view text, bool trim) {
    base::AppendUpper(text_, trim ? base::RTrimView(text) : text);
    return *this;
  }
  Key& Text(std::string_view text, bool trim) {
    text_ += trim ? base::RTrimView(text) : text;
    return *this;
  }
  // The current record number right-aligned in 6 columns.
  Key& Number() { return Text(base::IntToStr(table::RecNo(), 6), false); }
  std::string Done() {
    std::string key = std::move(text_);
    key.resize(kKeyLength, ' ');
    return key;
  }

 private:
  static constexpr size_t kKeyLength = 50;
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

const bench::Workload& Work() {
  return bench::WorkloadFor(Books());
}

// AUTHORS.TXT, the author keys one per line, for the sort of bench/figures_index.sh.
void ExportKeys() {
  std::ofstream keys(At("AUTHORS.TXT"), std::ios::binary | std::ios::trunc);
  table::USE(At("FO.DBF"), book);
  for (table::GoTop(); !table::dEOF(); table::SKIP(1)) keys << AuthorKey() << '\n';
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
    base::CountrySettings().century = true;
    table::Start();
    indexes::Start();
    table::Select(1);
    if (!bench::WriteCatalogue(At("FO.DBF"), Books())) return false;
    Work();
    ExportKeys();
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
  bench::WriteBack();
}

// The catalogue and its five index files read into the page cache.
void WarmCatalogue() {
  bench::Warm({At("FO.DBF"), At("FOA.IND"), At("FOS.IND"), At("FOT.IND"), At("FOD.IND"),
               At("FOL.IND")});
}

void BM_IndexOnAuthor(benchmark::State& state) {
  MakeFiles();
  bench::Warm({At("FO.DBF")});
  table::USE(At("FO.DBF"), book);
  for (auto _ : state) indexes::Index_On(AuthorKey, At("FOAT"));
  Check(state);
  table::CloseDbf();
}
BENCHMARK(BM_IndexOnAuthor)->Apply(bench::BestOfFive);

// The five files as the program builds them: from one pass over the table.
void BM_IndexOnFive(benchmark::State& state) {
  MakeFiles();
  bench::Warm({At("FO.DBF")});
  table::USE(At("FO.DBF"), book);
  std::vector<std::string> names;
  for (const Order& o : kOrders) names.push_back(At(o.name + std::string("T")));
  std::vector<indexes::IndexSpec> set;
  for (size_t i = 0; i < names.size(); ++i) set.push_back({kOrders[i].key_maker, names[i]});
  for (auto _ : state) indexes::Index_On_Set(set);
  Check(state);
  table::CloseDbf();
}
BENCHMARK(BM_IndexOnFive)->Apply(bench::BestOfFive);

void BM_FindPrefix(benchmark::State& state) {
  MakeFiles();
  WarmCatalogue();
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
BENCHMARK(BM_FindPrefix)->Apply(bench::BestOfFive);

void BM_OrderedTraversal(benchmark::State& state) {
  MakeFiles();
  WarmCatalogue();
  OpenWithIndexes("FO.DBF", "");
  for (auto _ : state) {
    int64_t n = 0;
    for (table::GoTop(); !table::dEOF(); table::SKIP(1)) ++n;
    if (n != Books()) state.SkipWithError("the traversal missed records");
  }
  Check(state);
  table::CloseDbf();
}
BENCHMARK(BM_OrderedTraversal)->Apply(bench::BestOfFive);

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
    table::CloseDbf();
    Check(state);
  }
}

void BM_Append5(benchmark::State& state) {
  AppendAll(state, Work().appended);
}
BENCHMARK(BM_Append5)->Apply(bench::BestOfFive);

void BM_AppendAscending(benchmark::State& state) {
  AppendAll(state, Work().ascending);
}
BENCHMARK(BM_AppendAscending)->Apply(bench::BestOfFive);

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
    table::CloseDbf();
    Check(state);
  }
}
BENCHMARK(BM_Replace5)->Apply(bench::BestOfFive);

}  // namespace

BENCHMARK_MAIN();
