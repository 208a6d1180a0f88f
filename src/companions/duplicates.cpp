// folianta duplicates [--csv]: the groups of books that the catalogue's duplicate rule finds
// (schema/duplicates.h): the books with one ISBN, then the books with one author and title, each
// group a paragraph of its books' record numbers, authors, titles and ISBN fields (under the
// field's label, when not empty), marked deleted books among them. The ISBN part of the rule is
// asked only while the first definable label of FO.CFG is ISBN, as on the book screen. An
// author-and-title group that holds exactly the books of an ISBN group is not shown twice. With
// --csv the same as CSV in UTF-8, one row a book: GROUP (from 1), RULE ("ISBN" or "AUTHOR AND
// TITLE"), RECORD, AUTHOR, TITLE, ISBN, DELETED (T or F).
//
// The table is read once, in file order, without the lock and without its index files, so the
// list comes out the same beside a running program and whatever state the indexes are in; the
// groups are found by sorting 64-bit hashes of the rule's keys and then comparing the keys.
#include "schema/duplicates.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "base/text.h"
#include "companions/companion_run.h"
#include "companions/companions.h"
#include "platform/files.h"
#include "schema/csv.h"
#include "schema/isbn.h"
#include "schema/matching.h"
#include "schema/tables.h"
#include "table/table.h"

namespace companions {
namespace {

constexpr const char* kSettingsFile = "FO.CFG";
constexpr size_t kLabelLine = 6;  // the first definable label's line
constexpr size_t kLabelLength = 10;
constexpr const char* kDefaultLabel = "      ISBN";

struct DuplicatesJob {
  bool csv = false;
};
DuplicatesJob job;

// What the list shows of a book, its three fields kept in one text.
struct Book {
  int32_t record = 0;
  bool deleted = false;
  uint32_t at = 0;  // in the texts
  uint8_t author = 0, title = 0, isbn = 0;
};

struct Catalogue {
  std::vector<Book> books;  // by record number - 1
  std::string texts;
  std::string_view Author(const Book& b) const { return {texts.data() + b.at, b.author}; }
  std::string_view Title(const Book& b) const { return {texts.data() + b.at + b.author, b.title}; }
  std::string_view Isbn(const Book& b) const {
    return {texts.data() + b.at + b.author + b.title, b.isbn};
  }
};

struct Group {
  bool by_isbn = false;
  std::string key;  // the ISBN key or the author-and-title form
  std::vector<int32_t> records;
};

// The first definable label as FO.CFG holds it, or its default.
std::string FirstLabel() {
  platform::File file;
  if (file.Open(platform::ResolvePath(kSettingsFile), platform::File::Mode::kRead) != 0) {
    return kDefaultLabel;
  }
  std::string text(4096, '\0');
  size_t got = 0;
  if (file.ReadAt(0, text.data(), text.size(), &got) != 0) return kDefaultLabel;
  text.resize(got);
  size_t start = 0;
  for (size_t line = 1; line < kLabelLine; ++line) {
    start = text.find('\n', start);
    if (start == std::string::npos) return kDefaultLabel;
    ++start;
  }
  std::string label = text.substr(start, text.find('\n', start) - start);
  if (!label.empty() && label.back() == '\r') label.pop_back();
  return label.substr(0, kLabelLength);
}

uint64_t Hash(std::string_view key) {
  return std::hash<std::string_view>{}(key);
}

using Keyed = std::vector<std::pair<uint64_t, int32_t>>;  // key hash, record number

// Every book read once: what the list shows, and the hashes of its keys.
Catalogue ReadBooks(bool by_isbn, Keyed& isbn_keys, Keyed& form_keys) {
  const schema::RuleFields f = schema::BookRuleFields();
  Catalogue c;
  const int32_t count = table::RecCount();
  c.books.reserve(static_cast<size_t>(count));
  for (int32_t n = 1; n <= count; ++n) {
    table::GetDbfRecord(n);
    const std::string_view bytes = table::FileRecord();
    Book b;
    b.record = n;
    b.deleted = bytes[0] == '*';
    b.at = static_cast<uint32_t>(c.texts.size());
    const std::string_view author = schema::FieldText(bytes, f.author, f.author_width);
    const std::string_view title = schema::FieldText(bytes, f.title, f.title_width);
    const std::string_view isbn = schema::FieldText(bytes, f.isbn, f.isbn_width);
    b.author = static_cast<uint8_t>(author.size());
    b.title = static_cast<uint8_t>(title.size());
    b.isbn = static_cast<uint8_t>(isbn.size());
    c.texts.append(author).append(title).append(isbn);
    c.books.push_back(b);
    if (by_isbn) {
      const std::string key = schema::IsbnKey(isbn);
      if (!key.empty()) isbn_keys.emplace_back(Hash(key), n);
    }
    const std::string form = schema::AuthorTitleForm(author, title);
    if (!form.empty()) form_keys.emplace_back(Hash(form), n);
  }
  return c;
}

// The groups of two books or more with one key: the runs of equal hashes, each split by the
// keys themselves (which almost never differ within a run).
std::vector<Group> GroupsOf(Keyed& keyed, bool by_isbn,
                            const std::function<std::string(int32_t)>& key_of) {
  std::sort(keyed.begin(), keyed.end());
  std::vector<Group> groups;
  for (size_t first = 0; first < keyed.size();) {
    size_t end = first + 1;
    while (end < keyed.size() && keyed[end].first == keyed[first].first) ++end;
    if (end - first > 1) {
      std::vector<std::pair<std::string, int32_t>> run;
      for (size_t i = first; i < end; ++i)
        run.emplace_back(key_of(keyed[i].second), keyed[i].second);
      std::sort(run.begin(), run.end());
      for (size_t a = 0; a < run.size();) {
        size_t b = a + 1;
        while (b < run.size() && run[b].first == run[a].first) ++b;
        if (b - a > 1) {
          Group g{by_isbn, run[a].first, {}};
          for (size_t i = a; i < b; ++i) g.records.push_back(run[i].second);
          groups.push_back(std::move(g));
        }
        a = b;
      }
    }
    first = end;
  }
  std::sort(groups.begin(), groups.end(),
            [](const Group& x, const Group& y) { return x.key < y.key; });
  return groups;
}

// "      1  Austen, Jane | EMMA | ISBN: 0-14-143958-0", the field under its label as the book
// screen shows it and left out when empty, "  (marked deleted)" after a marked book.
std::string BookLine(const Catalogue& c, const Book& b, const std::string& label) {
  std::string line = base::IntToStr(b.record, 7) + "  " + std::string(c.Author(b)) + " | " +
                     std::string(c.Title(b));
  if (!c.Isbn(b).empty()) line += " | " + label + ": " + std::string(c.Isbn(b));
  if (b.deleted) line += "  (marked deleted)";
  return ToUtf8(line) + "\n";
}

void WriteText(const Catalogue& c, const std::vector<Group>& groups, const std::string& label,
               std::string& out) {
  for (const Group& g : groups) {
    if (&g != &groups.front()) out += "\n";
    out += g.by_isbn ? "Same ISBN " + g.key + ":\n" : "Same author and title:\n";
    for (int32_t record : g.records) out += BookLine(c, c.books[record - 1], label);
  }
  if (groups.empty()) {
    out += "No duplicates found.\n";
  } else {
    out += "\n" + std::to_string(groups.size()) + (groups.size() == 1 ? " group" : " groups") +
           " of books that may be duplicates.\n";
  }
}

void WriteCsv(const Catalogue& c, const std::vector<Group>& groups, std::string& out) {
  out += schema::csv::Record({"GROUP", "RULE", "RECORD", "AUTHOR", "TITLE", "ISBN", "DELETED"});
  int number = 0;
  for (const Group& g : groups) {
    ++number;
    for (int32_t record : g.records) {
      const Book& b = c.books[record - 1];
      out += schema::csv::Record({std::to_string(number), g.by_isbn ? "ISBN" : "AUTHOR AND TITLE",
                                  std::to_string(record), ToUtf8(c.Author(b)), ToUtf8(c.Title(b)),
                                  ToUtf8(c.Isbn(b)), b.deleted ? "T" : "F"});
    }
  }
}

int Duplicates() {
  if (!table::FileExists("FO.DBF")) {
    Complain("no catalogue here: FO.DBF not found");
    return kExitCannot;
  }
  table::SetReadOnly(true);
  OpenTableInArea1("FO.DBF");
  const std::string layout = schema::LayoutDifference("FO.DBF", table::FieldTable());
  if (!layout.empty()) {
    Complain("duplicates: FO.DBF: " + layout);
    return kExitCannot;
  }
  const std::string label = FirstLabel();
  const bool by_isbn = schema::IsIsbnLabel(label);
  Keyed isbn_keys, form_keys;
  const Catalogue c = ReadBooks(by_isbn, isbn_keys, form_keys);
  std::vector<Group> groups = GroupsOf(isbn_keys, true, [&c](int32_t record) {
    return schema::IsbnKey(c.Isbn(c.books[record - 1]));
  });
  std::set<std::vector<int32_t>> isbn_sets;
  for (const Group& g : groups) isbn_sets.insert(g.records);
  for (Group& g : GroupsOf(form_keys, false, [&c](int32_t record) {
         const Book& b = c.books[record - 1];
         return schema::AuthorTitleForm(c.Author(b), c.Title(b));
       })) {
    if (isbn_sets.count(g.records) == 0) groups.push_back(std::move(g));
  }
  std::string out;
  if (job.csv) {
    WriteCsv(c, groups, out);
  } else {
    WriteText(c, groups, base::Upper(base::Trim(label)), out);
  }
  if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
    Complain("cannot write the list");
    return kExitCannot;
  }
  return 0;
}

}  // namespace

int DuplicatesCommand(const std::vector<std::string_view>& args) {
  job = DuplicatesJob();
  for (std::string_view arg : args) {
    if (arg != "--csv") {
      Complain("duplicates: unknown argument '" + std::string(arg) + "' (only --csv)");
      return kExitCannot;
    }
    job.csv = true;
  }
  return Run(Duplicates);
}

}  // namespace companions
