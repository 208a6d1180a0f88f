// folianta import csv: the books of a file another program exported, added to the catalogue.
//
// The file is read as its bytes show (UTF-8, UTF-16 with its mark, else Windows-1252) with the
// separator its header row shows; the header tells which service wrote it (layouts::Recognise)
// and maps each column by its name. Every row becomes a book as the catalogue stores it
// (companions/stored_book.h); a row whose mapped values are all blank is skipped, and so is a
// book already in the catalogue or earlier in the file, by its ISBN or its author and title,
// unless duplicates are allowed. Rows the service keeps as wishes go to the want list.
//
// The run: the file's rows are read and checked whole before anything is written; then the keys
// of the books already there are read once into sets of 64-bit keys; then every row is converted
// and decided (pass one); only then are the books appended (pass two, the same rows converted
// again) with the index files closed, and the index files built anew beside the old ones. The
// record of an import in progress (schema/import_record.h) is written before the first append,
// so a failure or a kill leaves the catalogue with none of the books or all of them: a failure
// puts the tables back at once and says "0 books added".
//
// A file that is mapped as it lies (valid UTF-8) has the pages the reader has passed given back,
// so a file of a million rows is never held in memory whole.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "base/country.h"
#include "base/text.h"
#include "companions/caller_path.h"
#include "companions/companion_run.h"
#include "companions/companions.h"
#include "companions/key_set.h"
#include "companions/stored_book.h"
#include "datetime/dates.h"
#include "errors/errors.h"
#include "index/index.h"
#include "layouts/convert.h"
#include "layouts/decode.h"
#include "layouts/layout.h"
#include "layouts/mapping.h"
#include "loans/loans.h"
#include "platform/files.h"
#include "platform/mapped_file.h"
#include "schema/buffers.h"
#include "schema/csv.h"
#include "schema/import_record.h"
#include "schema/index_files.h"
#include "schema/keys.h"
#include "schema/tables.h"
#include "table/table.h"

namespace companions {
namespace {

constexpr int kBookArea = 1;
constexpr int kWantArea = 2;
constexpr size_t kShownBooks = 3;
constexpr size_t kScanPiece = size_t{4} << 20;
constexpr size_t kReleaseEvery = size_t{8} << 20;
constexpr size_t kProgressFrom = 1000;

// Standard output and error with every write checked: one that fails makes the status say so.
class Messages {
 public:
  void Line(std::string_view text) { Write(stdout, std::string(text) + "\n"); }
  void Complain(std::string_view text) { Write(stderr, "folianta: " + std::string(text) + "\n"); }
  void Progress(std::string_view text) { Write(stderr, text); }
  // Flushes both streams; true when every write went through.
  bool Finish() {
    ok_ = std::fflush(stdout) == 0 && ok_;
    ok_ = std::fflush(stderr) == 0 && ok_;
    return ok_;
  }

 private:
  void Write(std::FILE* stream, std::string_view text) {
    ok_ = std::fwrite(text.data(), 1, text.size(), stream) == text.size() && ok_;
  }
  bool ok_ = true;
};

struct Options {
  std::string file;
  std::optional<layouts::Layout> layout;
  std::string map;
  layouts::Encoding encoding = layouts::Encoding::kDetect;
  bool dry_run = false;
  bool all_books = false;
  bool allow_duplicates = false;
};

// What becomes of a row.
enum class Fate : uint8_t { kBlank, kBook, kWant, kInCatalogue, kOnWantList, kTwiceInFile };

// A bar on the terminal while a long pass runs; nothing when stderr is not a terminal.
class Progress {
 public:
  Progress(Messages& messages, std::string_view label, bool shown)
      : messages_(messages), label_(label), shown_(shown && isatty(STDERR_FILENO)) {}
  void At(size_t done, size_t total) {
    if (!shown_ || total == 0) return;
    int percent = static_cast<int>(done * 100 / total);
    if (percent == percent_) return;
    percent_ = percent;
    constexpr int kWidth = 40;
    int filled = percent * kWidth / 100;
    messages_.Progress("\r" + label_ + " [" + std::string(filled, '#') +
                       std::string(kWidth - filled, ' ') + "] " + std::to_string(percent) + "%");
    if (percent == 100) messages_.Progress("\n");
  }

 private:
  Messages& messages_;
  std::string label_;
  bool shown_;
  int percent_ = -1;
};

// The country's way of writing dates, for spreadsheets.
layouts::DateFormat CountryDates() {
  layouts::DateFormat format;
  format.century = datetime::CurrentCentury();
  switch (base::CountrySettings().date_format) {
    case 0:
      format.order = layouts::DateOrder::kMdy;
      format.separator = '/';
      break;
    case 1:
      format.order = layouts::DateOrder::kYmd;
      format.separator = '.';
      break;
    case 2:
      format.order = layouts::DateOrder::kDmy;
      format.separator = '/';
      break;
    case 3:
      format.order = layouts::DateOrder::kDmy;
      format.separator = '-';
      break;
    default:
      format.order = layouts::DateOrder::kDmy;
      format.separator = '.';
      break;
  }
  return format;
}

// "(BUY_DATE rows 6, 9; VALUE_DATE row 3 and 2 more)" for the fields with misses.
std::string MissedRows(const std::array<Misses, layouts::kFieldCount>& misses, size_t* total) {
  std::string text;
  *total = 0;
  for (size_t f = 0; f < misses.size(); ++f) {
    const Misses& m = misses[f];
    if (m.count == 0) continue;
    *total += m.count;
    text += text.empty() ? " (" : "; ";
    text += std::string(layouts::FieldName(static_cast<layouts::Field>(f)));
    text += m.count == 1 ? " row " : " rows ";
    for (size_t i = 0; i < m.rows.size(); ++i) {
      if (i > 0) text += ", ";
      text += std::to_string(m.rows[i]);
    }
    if (m.count > m.rows.size())
      text += " and " + std::to_string(m.count - m.rows.size()) + " more";
  }
  return text.empty() ? text : text + ")";
}

std::string Plural(size_t n, std::string_view word) {
  return std::to_string(n) + " " + std::string(word) + (n == 1 ? "" : "s");
}

class Import {
 public:
  Import(const Options& options, Messages& messages) : o_(options), say_(messages) {}
  int Execute();

 private:
  bool OpenFile();
  bool ChooseReading();
  bool ReadHeader();
  bool CheckRows();
  void ShowMapping();
  void OpenTables();
  void ReadKeys();
  void Decide();
  Fate DecideRow(const layouts::Book& book, size_t row);
  int Commit();
  void AppendRows();
  void BuildIndexes();
  int Undo(const Failure& failure);
  void Report();
  // Gives back the pages of the text from begin to end, passed by a reader.
  void ReleaseBehind(size_t begin, size_t end);
  layouts::Options ConverterOptions() const;
  bool IsDuplicate(size_t column) const;
  // The field a column would have fed had an earlier column not taken it.
  std::string DuplicateTarget(size_t column) const;

  // Walks the rows after the header: visit(row number, fields) for each; false at a fault of the
  // file's form, which CheckRows has ruled out before any pass that acts.
  template <class Visit>
  bool EachRow(Progress& progress, Visit visit);

  const Options& o_;
  Messages& say_;
  platform::MappedFile file_;
  layouts::Reading reading_;
  std::string decoded_;
  std::string_view text_;
  char separator_ = ',';
  std::vector<std::string> header_;
  layouts::Mapping mapping_;
  size_t rows_ = 0;  // rows after the header

  bool catalogue_here_ = false;  // the tables existed, and were opened, before the passes
  KeySet catalogue_isbns_, catalogue_titles_, want_list_;
  KeySet file_isbns_, file_titles_, file_wants_;
  KeyMaker keys_;

  std::vector<Fate> fates_;
  size_t books_ = 0, wants_ = 0, blank_ = 0, in_catalogue_ = 0, on_want_list_ = 0, twice_ = 0;
  size_t notes_cut_rows_ = 0, notes_cut_words_ = 0;
  Store store_;
  std::vector<std::string> shown_;
  size_t shown_books_ = 0;
  schema::BookRecord book_record_;
  schema::WantRecord want_record_;
};

void Import::ReleaseBehind(size_t begin, size_t end) {
  if (reading_.as_is) file_.Release(reading_.mark + begin, reading_.mark + end);
}

layouts::Options Import::ConverterOptions() const {
  layouts::Options options;
  options.country = CountryDates();
  options.decimal_sign = base::CountrySettings().decimal_point;
  options.all_books = o_.all_books;
  return options;
}

bool Import::IsDuplicate(size_t column) const {
  const std::vector<size_t>& d = mapping_.duplicates;
  return std::find(d.begin(), d.end(), column) != d.end();
}

std::string Import::DuplicateTarget(size_t column) const {
  layouts::Mapping alone = layouts::MapColumns({header_[column]}, mapping_.layout);
  return layouts::TargetText(alone.columns[0]);
}

template <class Visit>
bool Import::EachRow(Progress& progress, Visit visit) {
  schema::csv::Reader reader(text_, separator_);
  std::vector<std::string> fields;
  reader.Next(fields);
  size_t row = 1, released = 0;
  while (reader.Next(fields)) {
    visit(++row, fields);
    if (reader.offset() - released >= kReleaseEvery) {
      ReleaseBehind(released, reader.offset());
      released = reader.offset();
      progress.At(released, text_.size());
    }
  }
  ReleaseBehind(released, text_.size());
  progress.At(text_.size(), text_.size());
  return reader.error().empty();
}

bool Import::OpenFile() {
  if (schema::NamesCatalogueFile(o_.file)) {
    say_.Complain("import: " + o_.file + " is one of the catalogue's own files");
    return false;
  }
  std::string kind;
  int code = file_.Open(o_.file, &kind);
  if (!kind.empty()) {
    say_.Complain("import: " + o_.file + " is " + kind + ", not a file of books");
    return false;
  }
  if (code != 0) {
    say_.Complain("import: cannot read " + o_.file + " (" + std::string(errors::ErrorText(code)) +
                  ")");
    return false;
  }
  return ChooseReading();
}

// The reading of the file. A file that is valid UTF-8 is scanned piece by piece, each piece's
// pages given back once scanned; any other is decoded whole.
bool Import::ChooseReading() {
  std::string_view bytes = file_.bytes();
  size_t end = 0;
  bool utf8 = true;
  for (bool first = true; end < bytes.size() && utf8; first = false) {
    size_t start = end;
    end = std::min(bytes.size(), start + kScanPiece);
    if (end < bytes.size()) {  // a piece ends after a line break, never inside a character
      size_t line = bytes.find('\n', end);
      end = line == std::string_view::npos ? bytes.size() : line + 1;
    }
    layouts::Reading piece = layouts::ChooseReading(bytes.substr(start, end - start),
                                                    first ? o_.encoding : layouts::Encoding::kUtf8);
    if (first) reading_ = piece;
    utf8 = piece.error.empty() && piece.encoding == layouts::Encoding::kUtf8 && piece.as_is;
    if (!piece.error.empty()) reading_.error = piece.error;
    file_.Release(start, end);
  }
  if (!utf8 && reading_.error.empty()) reading_ = layouts::ChooseReading(bytes, o_.encoding);
  if (!reading_.error.empty()) {
    say_.Complain("import: " + o_.file + " " + reading_.error + "; nothing was added");
    return false;
  }
  if (reading_.as_is) {
    text_ = bytes.substr(std::min(reading_.mark, bytes.size()));
  } else {
    decoded_.reserve(bytes.size() + bytes.size() / 2);
    layouts::DecodeInto(bytes, reading_, decoded_);
    file_.Release(0, bytes.size());
    text_ = decoded_;
  }
  if (reading_.encoding == layouts::Encoding::kWindows1252 &&
      o_.encoding == layouts::Encoding::kDetect) {
    say_.Line("Read as Windows-1252 (the file is not valid UTF-8)");
  } else if (reading_.encoding != layouts::Encoding::kUtf8) {
    say_.Line("Read as " + std::string(layouts::EncodingName(reading_.encoding)));
  }
  return true;
}

bool Import::ReadHeader() {
  separator_ = layouts::DetectSeparator(text_);
  schema::csv::Reader reader(text_, separator_);
  if (!reader.Next(header_)) {
    if (!reader.error().empty()) return CheckRows();
    say_.Complain("import: " + o_.file + " has no header row; nothing was added");
    return false;
  }
  layouts::Layout layout = o_.layout ? *o_.layout : layouts::Recognise(header_);
  layouts::Overrides overrides = layouts::ParseOverrides(o_.map);
  if (!overrides.error.empty()) {
    say_.Complain("import: " + overrides.error);
    return false;
  }
  mapping_ = layouts::MapColumns(header_, layout, overrides.list);
  if (!mapping_.error.empty()) {
    say_.Complain("import: " + o_.file + ": " + mapping_.error + "; nothing was added");
    return false;
  }
  say_.Line(layouts::ReadAsText(layout));
  return true;
}

// The whole file read once for its form alone, so that a file broken in its last line adds
// nothing and creates nothing.
bool Import::CheckRows() {
  schema::csv::Reader reader(text_, separator_);
  std::vector<std::string> fields;
  size_t released = 0;
  rows_ = 0;
  while (reader.Next(fields)) {
    ++rows_;
    if (reader.offset() - released >= kReleaseEvery) {
      ReleaseBehind(released, reader.offset());
      released = reader.offset();
    }
  }
  ReleaseBehind(released, text_.size());
  if (!reader.error().empty()) {
    say_.Complain("import: " + o_.file + " line " + std::to_string(reader.error_line()) + ": " +
                  reader.error() + "; nothing was added");
    return false;
  }
  if (rows_ > 0) --rows_;  // the header
  return true;
}

// Where each column goes, a column preferred after another saying so.
void Import::ShowMapping() {
  say_.Line("Columns:");
  for (size_t c = 0; c < header_.size(); ++c) {
    const layouts::Column& column = mapping_.columns[c];
    std::string target = layouts::TargetText(column);
    if (IsDuplicate(c)) {
      target = "ignored, a second column for " + DuplicateTarget(c);
    } else if (column.rank > 0 && column.field != layouts::Field::kNotes) {
      std::string before;
      for (size_t k = 0; k < header_.size(); ++k) {
        const layouts::Column& other = mapping_.columns[k];
        if (other.field != column.field || other.rank >= column.rank) continue;
        before += before.empty() ? "" : " and ";
        before += header_[k];
      }
      if (!before.empty())
        target += " where " + before +
                  (before.find(" and ") == std::string::npos ? " is" : " are") + " blank";
    }
    std::string name = header_[c];
    if (name.size() < 28) name.resize(28, ' ');
    say_.Line("  " + name + " " + target);
  }
}

// Opens the catalogue's tables where they are: for reading alone in a dry run, or when there is
// no catalogue yet (it is created once the file's rows are known to be good).
void Import::OpenTables() {
  catalogue_here_ = table::FileExists("FO.DBF") || table::FileExists("WANT.DBF");
  if (!o_.dry_run && catalogue_here_) {
    schema::Recovery recovery = schema::RecoverImport();
    if (recovery == schema::Recovery::kUndone) say_.Line("An import cut short was undone.");
    if (recovery == schema::Recovery::kCompleted) say_.Line("An import cut short was completed.");
    schema::OpenCatalogue();
    return;
  }
  if (!catalogue_here_) return;
  if (table::FileExists(schema::kImportRecordFile)) {
    say_.Line("An import was cut short: the next import or start of the catalogue undoes it.");
  }
  table::SetReadOnly(true);
  if (table::FileExists("FO.DBF")) {
    table::Select(kBookArea);
    table::USE("FO", schema::Records().book);
  }
  if (table::FileExists("WANT.DBF")) {
    table::Select(kWantArea);
    table::USE("WANT", schema::Records().want);
  }
  table::Select(kBookArea);
}

// The keys of every book and want already there, read once from the file records.
void Import::ReadKeys() {
  if (!catalogue_here_ || o_.allow_duplicates) return;
  auto read = [&](int area, KeySet* isbns, KeySet& titles) {
    table::Select(area);
    if (!table::AreaInUse(area)) return;
    table::FieldEntry author, title, key1;
    for (const table::FieldEntry& f : table::FieldTable()) {
      std::string name = base::Upper(f.name);
      if (name == "AUTHOR") author = f;
      if (name == "TITLE") title = f;
      if (name == "KEY1") key1 = f;
    }
    auto text = [](std::string_view bytes, const table::FieldEntry& f) {
      return f.offset == 0 ? std::string_view() : bytes.substr(f.offset, f.length);
    };
    int32_t count = table::RecCount();
    titles = KeySet(static_cast<size_t>(count));
    if (isbns != nullptr) *isbns = KeySet(static_cast<size_t>(count));
    for (int32_t r = 1; r <= count; ++r) {
      table::GetDbfRecord(r);
      std::string_view bytes = table::FileRecord();
      if (bytes.empty() || bytes[0] == '*') continue;
      titles.Insert(keys_.AuthorTitle(text(bytes, author), text(bytes, title)));
      if (isbns != nullptr) isbns->Insert(keys_.Isbn(text(bytes, key1)));
    }
  };
  read(kBookArea, &catalogue_isbns_, catalogue_titles_);
  read(kWantArea, nullptr, want_list_);
  table::Select(kBookArea);
}

Fate Import::DecideRow(const layouts::Book& book, size_t row) {
  if (book.blank) return Fate::kBlank;
  const bool check = !o_.allow_duplicates;
  if (book.to_want) {
    store_.Want(book, layouts::WantNote(mapping_.layout), want_record_);
    uint64_t key = keys_.AuthorTitle(want_record_.author.view(), want_record_.title.view());
    if (check && want_list_.Contains(key)) return Fate::kOnWantList;
    if (check && key != 0 && !file_wants_.Insert(key)) return Fate::kTwiceInFile;
    return Fate::kWant;
  }
  store_.Book(book, row, book_record_);
  if (!check) return Fate::kBook;
  uint64_t isbn = keys_.Isbn(book_record_.key1.view());
  uint64_t title = keys_.AuthorTitle(book_record_.author.view(), book_record_.title.view());
  if (catalogue_isbns_.Contains(isbn) || catalogue_titles_.Contains(title)) {
    return Fate::kInCatalogue;
  }
  if (file_isbns_.Contains(isbn) || file_titles_.Contains(title)) return Fate::kTwiceInFile;
  file_isbns_.Insert(isbn);
  file_titles_.Insert(title);
  return Fate::kBook;
}

// Pass one: every row converted and decided, nothing written.
void Import::Decide() {
  layouts::Converter converter(mapping_, ConverterOptions());
  layouts::Book book;
  fates_.reserve(rows_);
  Progress progress(say_, "Reading", rows_ >= kProgressFrom);
  EachRow(progress, [&](size_t row, const std::vector<std::string>& fields) {
    if (fields.size() == 1 && fields[0].empty()) {  // an empty line, no row
      fates_.push_back(Fate::kBlank);
      return;
    }
    converter.Convert(fields, book);
    Fate fate = DecideRow(book, row);
    fates_.push_back(fate);
    switch (fate) {
      case Fate::kBlank:
        ++blank_;
        return;
      case Fate::kInCatalogue:
        ++in_catalogue_;
        return;
      case Fate::kOnWantList:
        ++on_want_list_;
        return;
      case Fate::kTwiceInFile:
        ++twice_;
        return;
      case Fate::kBook:
      case Fate::kWant:
        break;
    }
    store_.Keep();
    bool want = fate == Fate::kWant;
    ++(want ? wants_ : books_);
    if (!want && book.note_words_cut > 0) {
      ++notes_cut_rows_;
      notes_cut_words_ += static_cast<size_t>(book.note_words_cut);
    }
    if (!o_.dry_run || shown_books_ >= kShownBooks) return;
    ++shown_books_;
    shown_.push_back("Row " + std::to_string(row) + (want ? ", a want:" : ", a book:"));
    for (const std::string& line : want ? ShownFields(want_record_) : ShownFields(book_record_)) {
      shown_.push_back("  " + line);
    }
  });
  // The sets of the file's own keys are not needed again.
  for (KeySet* set : {&file_isbns_, &file_titles_, &file_wants_, &catalogue_isbns_,
                      &catalogue_titles_, &want_list_}) {
    *set = KeySet();
  }
}

// Pass two: the rows to add converted again and appended, the index files closed.
void Import::AppendRows() {
  layouts::Converter converter(mapping_, ConverterOptions());
  layouts::Book book;
  Store store;
  size_t index = 0;
  Progress progress(say_, "Adding", rows_ >= kProgressFrom);
  EachRow(progress, [&](size_t row, const std::vector<std::string>& fields) {
    Fate fate = fates_[index++];
    if (fate != Fate::kBook && fate != Fate::kWant) return;
    converter.Convert(fields, book);
    if (fate == Fate::kBook) {
      store.Book(book, row, schema::Records().book);
      table::Select(kBookArea);
    } else {
      store.Want(book, layouts::WantNote(mapping_.layout), schema::Records().want);
      table::Select(kWantArea);
    }
    table::Append();
  });
  table::Select(kBookArea);
}

// The new index files, built beside the old ones from the tables as they now stand.
void Import::BuildIndexes() {
  if (books_ > 0) {
    table::Select(kBookArea);
    std::vector<const schema::CatalogueIndex*> books;
    for (const schema::CatalogueIndex& index : schema::CatalogueIndexes()) {
      if (std::string_view(index.table) == "FO.DBF") books.push_back(&index);
    }
    std::vector<std::string> names;  // the specs view them
    for (const schema::CatalogueIndex* index : books) {
      names.push_back(schema::PendingIndexName(index->file));
    }
    std::vector<indexes::IndexSpec> specs;
    for (size_t i = 0; i < books.size(); ++i) specs.push_back({books[i]->key_maker, names[i]});
    indexes::Index_On_Set(specs);
  }
  if (wants_ > 0) {
    table::Select(kWantArea);
    indexes::Index_On(schema::WantKey, schema::PendingIndexName("WANT.IND"));
    table::Select(kBookArea);
  }
}

// Appends the decided rows, all or nothing. A file with nothing to add still leaves a catalogue
// behind where there was none, as an import always has.
int Import::Commit() {
  if (books_ == 0 && wants_ == 0) {
    if (!catalogue_here_) schema::OpenCatalogue();
    return 0;
  }
  if (!catalogue_here_) {
    schema::OpenCatalogue();
    table::Select(kWantArea);
    bool changed = table::RecCount() > 0;
    table::Select(kBookArea);
    if (changed || table::RecCount() > 0) {
      say_.Complain("import: the catalogue was made while the file was read; nothing was added");
      return kExitCannot;
    }
  }
  schema::ImportChanges changes;
  if (books_ > 0) {
    changes.tables.push_back("FO.DBF");
    for (const schema::CatalogueIndex& index : schema::CatalogueIndexes()) {
      if (std::string_view(index.table) == "FO.DBF") changes.indexes.push_back(index.file);
    }
  }
  if (wants_ > 0) {
    changes.tables.push_back("WANT.DBF");
    changes.indexes.push_back("WANT.IND");
  }
  schema::BeginImport(changes);
  try {
    table::Select(kWantArea);
    indexes::CloseIndexes();
    table::Select(kBookArea);
    indexes::CloseIndexes();
    AppendRows();
    BuildIndexes();
    schema::CompleteImport();
  } catch (const Failure& failure) {
    return Undo(failure);
  }
  // A book imported with LOANED_TO is out on a loan without dates.
  if (books_ > 0) loans::Reconcile();
  return 0;
}

// After a failure past the first append: the tables closed and put back as they were.
int Import::Undo(const Failure& failure) {
  say_.Complain(failure.text);
  for (int area : {kBookArea, kWantArea, 3}) {
    try {
      table::Select(area);
      table::CloseDbf();
    } catch (const Failure&) {
    }
  }
  schema::Recovery recovery = schema::Recovery::kNone;
  try {
    recovery = schema::RecoverImport();
  } catch (const Failure& again) {
    say_.Complain(again.text);
  }
  if (recovery == schema::Recovery::kCompleted) {
    Report();
    return 0;
  }
  if (recovery == schema::Recovery::kUndone) {
    say_.Complain("import: 0 books added; the catalogue is as it was before");
  } else {
    say_.Complain("import: 0 books added; the next start of the catalogue puts it back as it was");
  }
  return kExitCannot;
}

void Import::Report() {
  const char* verb = o_.dry_run ? "Would add" : "Added";
  say_.Line(std::string(verb) + " " + Plural(books_, "book") + ".");
  if (wants_ > 0 || on_want_list_ > 0) {
    say_.Line(std::string(verb) + " " + Plural(wants_, "want") + " to the want list.");
  }
  if (in_catalogue_ > 0)
    say_.Line("Already in the catalogue, skipped: " + std::to_string(in_catalogue_));
  if (on_want_list_ > 0)
    say_.Line("Already on the want list, skipped: " + std::to_string(on_want_list_));
  if (twice_ > 0) say_.Line("Twice in the file, skipped: " + std::to_string(twice_));
  if (blank_ > 0) say_.Line("Rows without a value, skipped: " + std::to_string(blank_));
  const StoreCounts& c = store_.counts();
  if (c.cut > 0) say_.Line("Cut to the field's width: " + std::to_string(c.cut) + " value(s).");
  if (c.folded > 0)
    say_.Line("Letters stored without their mark: " + std::to_string(c.folded) + ".");
  if (c.replaced > 0) {
    say_.Line("Characters without a code page 437 form, stored as ?: " +
              std::to_string(c.replaced) + ".");
  }
  std::array<Misses, layouts::kFieldCount> dates{}, numbers{};
  for (size_t f = 0; f < layouts::kFieldCount; ++f) {
    auto field = static_cast<layouts::Field>(f);
    bool date = field == layouts::Field::kBuyDate || field == layouts::Field::kValueDate;
    (date ? dates : numbers)[f] = c.not_understood[f];
  }
  size_t total = 0;
  std::string rows = MissedRows(dates, &total);
  if (total > 0)
    say_.Line("Dates not understood, left empty: " + std::to_string(total) + rows + ".");
  rows = MissedRows(numbers, &total);
  if (total > 0) {
    say_.Line("Numbers not understood, left empty: " + std::to_string(total) + rows + ".");
  }
  rows = MissedRows(c.too_large, &total);
  if (total > 0)
    say_.Line("Too large for the field, left empty: " + std::to_string(total) + rows + ".");
  if (notes_cut_rows_ > 0) {
    say_.Line("Notes longer than the six note lines: " + Plural(notes_cut_rows_, "book") + ", " +
              Plural(notes_cut_words_, "word") + " left out.");
  }
  for (size_t c = 0; c < header_.size(); ++c) {
    if (IsDuplicate(c)) {
      say_.Line("Column ignored: " + header_[c] + " (a second column for " + DuplicateTarget(c) +
                ")");
    } else if (mapping_.layout == layouts::Layout::kGeneric &&
               mapping_.columns[c].field == layouts::Field::kNone && !header_[c].empty()) {
      say_.Line("Column ignored: " + header_[c]);
    }
  }
}

int Import::Execute() {
  if (!OpenFile() || !ReadHeader() || !CheckRows()) return kExitCannot;
  if (o_.dry_run) ShowMapping();
  OpenTables();
  ReadKeys();
  Decide();
  if (o_.dry_run) {
    if (!shown_.empty()) say_.Line("The first books as they would be stored:");
    for (const std::string& line : shown_) say_.Line(line);
    Report();
    return 0;
  }
  int status = Commit();
  if (status == 0) Report();
  return status;
}

constexpr std::string_view kValueOptions[] = {"--layout", "--map", "--encoding"};

// The value of an option given as "--name value" or "--name=value"; nullopt when arg is not it.
std::optional<std::string_view> OptionValue(const std::vector<std::string_view>& args, size_t& i,
                                            std::string_view name) {
  std::string_view arg = args[i];
  if (arg == name && i + 1 < args.size()) return args[++i];
  if (arg.size() > name.size() && arg.substr(0, name.size()) == name && arg[name.size()] == '=') {
    return arg.substr(name.size() + 1);
  }
  return std::nullopt;
}

// Reads the arguments into options; the complaint when they are not understood.
std::string ParseArguments(const std::vector<std::string_view>& args, Options& o) {
  bool format_named = false;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    for (std::string_view name : kValueOptions) {
      if (arg == name && i + 1 == args.size())
        return "import: " + std::string(arg) + " needs a value";
    }
    if (arg == "--dry-run") {
      o.dry_run = true;
    } else if (arg == "--all-books") {
      o.all_books = true;
    } else if (arg == "--allow-duplicates") {
      o.allow_duplicates = true;
    } else if (auto value = OptionValue(args, i, "--layout")) {
      o.layout = layouts::LayoutNamed(*value);
      if (!o.layout) {
        return "import: unknown layout '" + std::string(*value) +
               "' (goodreads, librarything, calibre, libib or generic)";
      }
    } else if (auto value = OptionValue(args, i, "--map")) {
      o.map = *value;
    } else if (auto value = OptionValue(args, i, "--encoding")) {
      std::optional<layouts::Encoding> encoding = layouts::EncodingNamed(*value);
      if (!encoding) {
        return "import: unknown encoding '" + std::string(*value) +
               "' (utf-8, windows-1252 or utf-16)";
      }
      o.encoding = *encoding;
    } else if (arg.size() > 2 && arg.substr(0, 2) == "--") {
      return "import: unknown option '" + std::string(arg) + "'";
    } else if (!format_named) {
      if (arg != "csv") return "import: unknown format '" + std::string(arg) + "' (csv)";
      format_named = true;
    } else if (o.file.empty()) {
      o.file = CallerPath(arg);
    } else {
      return "import: too many arguments";
    }
  }
  if (o.file.empty()) return "import: name the CSV file (folianta import csv FILE)";
  return {};
}

}  // namespace

int ImportCommand(const std::vector<std::string_view>& args) {
  Options options;
  Messages messages;
  std::string complaint = ParseArguments(args, options);
  if (!complaint.empty()) {
    messages.Complain(complaint);
    messages.Finish();
    return kExitCannot;
  }
  int status = Run([&options, &messages] {
    Import import(options, messages);
    return import.Execute();
  });
  return messages.Finish() ? status : kExitCannot;
}

}  // namespace companions
