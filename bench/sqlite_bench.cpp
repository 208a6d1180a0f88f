// The peer of the index and append figures: sqlite3 linked into this process, doing the work of
// index_bench and table_bench on the same books (bench::MakeBook) and the same workload
// (bench::WorkloadFor), timed the same way (Google Benchmark, fixed iterations, wall time).
//
// Every connection runs with prepared statements bound in a loop, PRAGMA locking_mode=EXCLUSIVE,
// synchronous=OFF and journal_mode=OFF, so neither side pays for a lock per statement, a journal
// or a sync; each statement is its own transaction (autocommit), as each of our appends and
// replaces is written through before the next. Every row read has all 26 columns copied into
// variables, as our engine fills the record buffer. Opening a copy of the database is untimed,
// closing it is timed, as on our side.
//
//   IndexOnFive        five CREATE INDEX on the keys of the five orders
//   FindPrefix         10,000 range queries (upper(author) >= prefix, first row in index order)
//   OrderedTraversal   every row in upper(author) order
//   Append5            10,000 INSERTs, five indexes
//   AppendAscending    10,000 INSERTs in ascending author order, five indexes
//   Replace5           10,000 UPDATEs of the author by rowid, five indexes
//   Append             FOLIANTA_BENCH_BOOKS INSERTs into an empty table without an index
//   StatsGroups        the seven groups of the at-a-glance screen: GROUP BY queries with
//                      count(*), sum(cost) and sum(value), most books first, every row read
//   Duplicates         the groups of the duplicate rule: GROUP BY on the ISBN key and on the
//                      author-and-title form (the catalogue's own functions, registered), then
//                      each member's author, title and ISBN read by rowid, as the list shows them
//
// The databases base.db (the books) and base5.db (with the five indexes) are made once in
// FOLIANTA_BENCH_DIR, untimed, each when a benchmark first needs it.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/text.h"
#include "best_of.h"
#include "catalogue_gen.h"
#include "page_cache.h"
#include "schema/isbn.h"
#include "schema/matching.h"

namespace {

using bench::At;
using bench::Books;

constexpr const char* kColumns =
    "author, coauthor, title, subject, edition, publisher, year, city, source, condition, cost, "
    "value, buy_date, value_date, reference, location, loaned_to, key1, key2, note1, note2, "
    "note3, note4, note5, note6, mark";
constexpr const char* kCreateTable =
    "CREATE TABLE books(author TEXT, coauthor TEXT, title TEXT, subject TEXT, edition TEXT, "
    "publisher TEXT, year TEXT, city TEXT, source TEXT, condition TEXT, cost REAL, value REAL, "
    "buy_date TEXT, value_date TEXT, reference TEXT, location TEXT, loaned_to TEXT, key1 TEXT, "
    "key2 TEXT, note1 TEXT, note2 TEXT, note3 TEXT, note4 TEXT, note5 TEXT, note6 TEXT, "
    "mark TEXT)";
// The keys of the five orders: author, subject, title, date bought, loaned to (then author and
// title); equal keys follow in rowid order, as ours follow in record order.
constexpr const char* kFiveIndexes[] = {
    "CREATE INDEX i_author ON books(upper(author))",
    "CREATE INDEX i_subject ON books(upper(subject))",
    "CREATE INDEX i_title ON books(upper(title))",
    "CREATE INDEX i_date ON books(buy_date)",
    "CREATE INDEX i_loaned ON books(upper(loaned_to), upper(author), upper(title))"};
constexpr int kTextColumns = 26;

[[noreturn]] void Fail(sqlite3* db, const char* what) {
  std::fprintf(stderr, "sqlite_bench: %s: %s\n", what, db ? sqlite3_errmsg(db) : "no database");
  std::abort();
}

void Exec(sqlite3* db, const std::string& sql) {
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) Fail(db, sql.c_str());
}

sqlite3* Open(const std::string& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) Fail(db, "open");
  Exec(db, "PRAGMA locking_mode=EXCLUSIVE");
  Exec(db, "PRAGMA synchronous=OFF");
  Exec(db, "PRAGMA journal_mode=OFF");
  return db;
}

void Close(sqlite3* db) {
  if (sqlite3_close(db) != SQLITE_OK) Fail(db, "close");
}

sqlite3_stmt* Prepare(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) Fail(db, sql.c_str());
  return stmt;
}

// One book's columns as read back: the texts and the two numbers.
struct Row {
  std::string text[kTextColumns];
  double cost = 0;
  double value = 0;
};

void ReadRow(sqlite3_stmt* stmt, Row* row) {
  for (int i = 0; i < kTextColumns; ++i) {
    if (i == 10 || i == 11) continue;
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
    row->text[i].assign(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(stmt, i)));
  }
  row->cost = sqlite3_column_double(stmt, 10);
  row->value = sqlite3_column_double(stmt, 11);
}

// Binds the 26 values of a book, the texts without their trailing blanks.
void BindBook(sqlite3_stmt* stmt, const bench::BookRecord& b) {
  const std::string_view texts[] = {
      b.author.view(),    b.coauthor.view(),  b.title.view(),    b.subject.view(),
      b.edition.view(),   b.publisher.view(), b.year.view(),     b.city.view(),
      b.source.view(),    b.condition.view(), {},                {},
      b.buy_date.view(),  b.value_date.view(), b.reference.view(), b.location.view(),
      b.loaned_to.view(), b.key1.view(),      b.key2.view(),     b.note[0].view(),
      b.note[1].view(),   b.note[2].view(),   b.note[3].view(),  b.note[4].view(),
      b.note[5].view(),   b.mark ? "T" : "F"};
  for (int i = 0; i < kTextColumns; ++i) {
    if (i == 10 || i == 11) continue;
    std::string_view t = texts[i];
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    sqlite3_bind_text(stmt, i + 1, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
  }
  sqlite3_bind_double(stmt, 11, static_cast<double>(b.cost));
  sqlite3_bind_double(stmt, 12, static_cast<double>(b.value));
}

std::string InsertSql() {
  std::string sql = std::string("INSERT INTO books(") + kColumns + ") VALUES(";
  for (int i = 1; i <= kTextColumns; ++i) {
    sql += '?';
    sql += std::to_string(i);
    sql += i < kTextColumns ? ',' : ')';
  }
  return sql;
}

void Step(sqlite3* db, sqlite3_stmt* stmt) {
  if (sqlite3_step(stmt) != SQLITE_DONE) Fail(db, "step");
  sqlite3_reset(stmt);
}

void InsertBooks(sqlite3* db, int64_t n) {
  sqlite3_stmt* insert = Prepare(db, InsertSql());
  bench::BookRecord b;
  for (int64_t i = 0; i < n; ++i) {
    bench::MakeBook(static_cast<uint64_t>(i), &b);
    BindBook(insert, b);
    Step(db, insert);
  }
  sqlite3_finalize(insert);
}

// base.db with the books, made once.
void MakeBaseDatabase() {
  static bool made = [] {
    std::filesystem::remove(At("base.db"));
    sqlite3* db = Open(At("base.db"));
    Exec(db, kCreateTable);
    Exec(db, "BEGIN");
    InsertBooks(db, Books());
    Exec(db, "COMMIT");
    Close(db);
    return true;
  }();
  if (!made) std::abort();
}

// base.db, and base5.db with the five indexes too, made once.
void MakeDatabases() {
  static bool made = [] {
    namespace fs = std::filesystem;
    MakeBaseDatabase();
    fs::copy_file(At("base.db"), At("base5.db"), fs::copy_options::overwrite_existing);
    sqlite3* db = Open(At("base5.db"));
    for (const char* sql : kFiveIndexes) Exec(db, sql);
    Close(db);
    bench::WorkloadFor(Books());
    return true;
  }();
  if (!made) std::abort();
}

sqlite3* FreshCopy(const char* base) {
  std::filesystem::copy_file(At(base), At("w.db"),
                             std::filesystem::copy_options::overwrite_existing);
  bench::WriteBack();
  return Open(At("w.db"));
}

void BM_IndexOnFive(benchmark::State& state) {
  MakeDatabases();
  for (auto _ : state) {
    state.PauseTiming();
    sqlite3* db = FreshCopy("base.db");
    state.ResumeTiming();
    for (const char* sql : kFiveIndexes) Exec(db, sql);
    Close(db);
  }
}
BENCHMARK(BM_IndexOnFive)->Apply(bench::BestOfFive);

void BM_FindPrefix(benchmark::State& state) {
  MakeDatabases();
  bench::Warm({At("base5.db")});
  sqlite3* db = Open(At("base5.db"));
  sqlite3_stmt* find = Prepare(db, std::string("SELECT ") + kColumns +
                                       " FROM books WHERE upper(author) >= ?1"
                                       " ORDER BY upper(author) LIMIT 1");
  const auto& prefixes = bench::WorkloadFor(Books()).prefixes;
  Row row;
  for (auto _ : state) {
    int found = 0;
    for (const std::string& prefix : prefixes) {
      sqlite3_bind_text(find, 1, prefix.data(), static_cast<int>(prefix.size()), SQLITE_STATIC);
      if (sqlite3_step(find) == SQLITE_ROW) {
        ReadRow(find, &row);
        found += base::Upper(row.text[0]).starts_with(prefix);
      }
      sqlite3_reset(find);
    }
    if (found != bench::kWorkloadOperations) state.SkipWithError("a prefix was not found");
  }
  sqlite3_finalize(find);
  Close(db);
}
BENCHMARK(BM_FindPrefix)->Apply(bench::BestOfFive);

void BM_OrderedTraversal(benchmark::State& state) {
  MakeDatabases();
  bench::Warm({At("base5.db")});
  sqlite3* db = Open(At("base5.db"));
  sqlite3_stmt* scan =
      Prepare(db, std::string("SELECT ") + kColumns + " FROM books ORDER BY upper(author)");
  Row row;
  for (auto _ : state) {
    int64_t n = 0;
    while (sqlite3_step(scan) == SQLITE_ROW) {
      ReadRow(scan, &row);
      ++n;
    }
    sqlite3_reset(scan);
    if (n != Books()) state.SkipWithError("the traversal missed rows");
  }
  sqlite3_finalize(scan);
  Close(db);
}
BENCHMARK(BM_OrderedTraversal)->Apply(bench::BestOfFive);

void InsertAll(benchmark::State& state, const std::vector<bench::BookRecord>& books) {
  MakeDatabases();
  for (auto _ : state) {
    state.PauseTiming();
    sqlite3* db = FreshCopy("base5.db");
    sqlite3_stmt* insert = Prepare(db, InsertSql());
    state.ResumeTiming();
    for (const bench::BookRecord& b : books) {
      BindBook(insert, b);
      Step(db, insert);
    }
    sqlite3_finalize(insert);
    Close(db);
  }
}

void BM_Append5(benchmark::State& state) {
  InsertAll(state, bench::WorkloadFor(Books()).appended);
}
BENCHMARK(BM_Append5)->Apply(bench::BestOfFive);

void BM_AppendAscending(benchmark::State& state) {
  InsertAll(state, bench::WorkloadFor(Books()).ascending);
}
BENCHMARK(BM_AppendAscending)->Apply(bench::BestOfFive);

void BM_Replace5(benchmark::State& state) {
  MakeDatabases();
  for (auto _ : state) {
    state.PauseTiming();
    sqlite3* db = FreshCopy("base5.db");
    sqlite3_stmt* update = Prepare(db, "UPDATE books SET author=?1 WHERE rowid=?2");
    state.ResumeTiming();
    for (const auto& [recno, author] : bench::WorkloadFor(Books()).replaces) {
      std::string_view a = author;
      while (!a.empty() && a.back() == ' ') a.remove_suffix(1);
      sqlite3_bind_text(update, 1, a.data(), static_cast<int>(a.size()), SQLITE_STATIC);
      sqlite3_bind_int(update, 2, recno);
      Step(db, update);
    }
    sqlite3_finalize(update);
    Close(db);
  }
}
BENCHMARK(BM_Replace5)->Apply(bench::BestOfFive);

// The same 997 books over and over, as table_bench's Append.
void BM_Append(benchmark::State& state) {
  std::vector<bench::BookRecord> books(997);
  for (size_t i = 0; i < books.size(); ++i) bench::MakeBook(i, &books[i]);
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(At("w.db"));
    sqlite3* db = Open(At("w.db"));
    Exec(db, kCreateTable);
    sqlite3_stmt* insert = Prepare(db, InsertSql());
    const int64_t n = Books();
    bench::WriteBack();
    state.ResumeTiming();
    for (int64_t i = 0; i < n; ++i) {
      BindBook(insert, books[static_cast<size_t>(i) % books.size()]);
      Step(db, insert);
    }
    sqlite3_finalize(insert);
    Close(db);
  }
}
BENCHMARK(BM_Append)->Apply(bench::BestOfFive);

// The groups of the at-a-glance screen: subject, location, condition, decade of YEAR, media type
// (KEY2), publisher and author.
constexpr const char* kGroupColumns[] = {"subject",   "location", "condition", "substr(year, 1, 3)",
                                         "key2",      "publisher", "author"};

void BM_StatsGroups(benchmark::State& state) {
  MakeBaseDatabase();
  bench::Warm({At("base.db")});
  sqlite3* db = Open(At("base.db"));
  std::vector<sqlite3_stmt*> queries;
  for (const char* column : kGroupColumns) {
    queries.push_back(Prepare(db, std::string("SELECT ") + column +
                                      ", count(*), sum(cost), sum(value) FROM books GROUP BY 1 "
                                      "ORDER BY 2 DESC, 4 DESC, 1"));
  }
  std::string name;
  for (auto _ : state) {
    int64_t books = 0;
    double cost = 0;
    double value = 0;
    for (sqlite3_stmt* query : queries) {
      while (sqlite3_step(query) == SQLITE_ROW) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(query, 0));
        name.assign(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(query, 0)));
        books += sqlite3_column_int64(query, 1);
        cost += sqlite3_column_double(query, 2);
        value += sqlite3_column_double(query, 3);
      }
      sqlite3_reset(query);
    }
    benchmark::DoNotOptimize(cost + value);
    if (books != 7 * Books()) state.SkipWithError("the groups missed books");
  }
  for (sqlite3_stmt* query : queries) sqlite3_finalize(query);
  Close(db);
}
BENCHMARK(BM_StatsGroups)->Apply(bench::BestOfFive);
// The rule's two keys as SQL functions, computed by the catalogue's own code.
std::string_view TextOf(sqlite3_value* v) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
  return {p ? p : "", static_cast<size_t>(sqlite3_value_bytes(v))};
}

void IsbnKeyFunction(sqlite3_context* context, int, sqlite3_value** args) {
  const std::string key = schema::IsbnKey(TextOf(args[0]));
  sqlite3_result_text(context, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

void AuthorTitleFunction(sqlite3_context* context, int, sqlite3_value** args) {
  const std::string form = schema::AuthorTitleForm(TextOf(args[0]), TextOf(args[1]));
  sqlite3_result_text(context, form.data(), static_cast<int>(form.size()), SQLITE_TRANSIENT);
}

void BM_Duplicates(benchmark::State& state) {
  MakeDatabases();
  bench::Warm({At("base.db")});
  sqlite3* db = Open(At("base.db"));
  const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  sqlite3_create_function(db, "isbn_key", 1, flags, nullptr, IsbnKeyFunction, nullptr, nullptr);
  sqlite3_create_function(db, "author_title", 2, flags, nullptr, AuthorTitleFunction, nullptr,
                          nullptr);
  sqlite3_stmt* groups[] = {
      Prepare(db,
              "SELECT k, group_concat(rowid) FROM (SELECT isbn_key(key1) AS k, rowid FROM books)"
              " WHERE k <> '' GROUP BY k HAVING count(*) > 1"),
      Prepare(db,
              "SELECT k, group_concat(rowid) FROM (SELECT author_title(author, title) AS k, rowid"
              " FROM books) WHERE k <> '' GROUP BY k HAVING count(*) > 1")};
  sqlite3_stmt* member = Prepare(db, "SELECT author, title, key1 FROM books WHERE rowid = ?1");
  for (auto _ : state) {
    std::string out;
    int64_t found = 0;
    for (sqlite3_stmt* query : groups) {
      while (sqlite3_step(query) == SQLITE_ROW) {
        ++found;
        std::string rowids(reinterpret_cast<const char*>(sqlite3_column_text(query, 1)));
        for (size_t at = 0; at < rowids.size();) {
          size_t comma = std::min(rowids.find(',', at), rowids.size());
          sqlite3_bind_int64(member, 1, std::stoll(rowids.substr(at, comma - at)));
          if (sqlite3_step(member) == SQLITE_ROW) {
            for (int i = 0; i < 3; ++i) {
              out.append(reinterpret_cast<const char*>(sqlite3_column_text(member, i)));
              out += " | ";
            }
            out += '\n';
          }
          sqlite3_reset(member);
          at = comma + 1;
        }
        out += '\n';
      }
      sqlite3_reset(query);
    }
    benchmark::DoNotOptimize(out);
    state.counters["groups"] = static_cast<double>(found);
  }
  for (sqlite3_stmt* query : groups) sqlite3_finalize(query);
  sqlite3_finalize(member);
  Close(db);
}
BENCHMARK(BM_Duplicates)->Apply(bench::BestOfFive);

}  // namespace

BENCHMARK_MAIN();
