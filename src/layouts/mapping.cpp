/*
 * Works out which book field each column of a header feeds and by which rule its text is read.
 * MapColumns looks each name up in the layout's table, or for a generic file among the field names
 * and kAliases; overrides then replace single columns, duplicates are dropped and the note columns
 * are put in order. Overrides must come before DropDuplicates, which lets a pinned column win over
 * the others for its field. Problems are returned as text in the error of Overrides or Mapping.
 */
#include "layouts/mapping.h"

#include <algorithm>
#include <array>
#include <span>

#include "layouts/text.h"

namespace layouts {
namespace {

using F = Field;
using R = Rule;

// A column a layout maps, by its name as ColumnKey gives it.
struct Entry {
  // Must be written exactly as ColumnKey gives it (lower case, single blanks), because
  // LayoutColumn compares it without any conversion.
  std::string_view column;
  Field field;
  Rule rule = R::kText;
  // Tells apart several columns for one field. DropDuplicates keeps columns whose ranks differ,
  // and among note columns the lower rank comes first.
  uint8_t rank = 0;
  char separator = 0;
};

// Author, ISBN, year and buy date each have two columns here with different ranks, so a file that
// holds both keeps both.
constexpr Entry kGoodreads[] = {
    {"title", F::kTitle},
    {"author l-f", F::kAuthor, R::kName, 0},
    {"author", F::kAuthor, R::kName, 1},
    {"additional authors", F::kCoauthor, R::kNames, 0, ','},
    {"isbn13", F::kKey1, R::kIsbn, 0},
    {"isbn", F::kKey1, R::kIsbn, 1},
    {"publisher", F::kPublisher},
    {"binding", F::kKey2},
    {"year published", F::kYear, R::kYear, 0},
    {"original publication year", F::kYear, R::kYear, 1},
    {"original purchase date", F::kBuyDate, R::kDate, 0},
    {"date added", F::kBuyDate, R::kDate, 1},
    {"original purchase location", F::kSource},
    {"condition", F::kCondition},
    {"bookshelves", F::kSubject, R::kShelves},
    {"exclusive shelf", F::kWant, R::kToReadShelf},
    {"private notes", F::kNotes, R::kHtmlNotes, 0},
    {"my review", F::kNotes, R::kHtmlNotes, 1},
    {"condition description", F::kNotes, R::kHtmlNotes, 2},
};

constexpr Entry kLibraryThing[] = {
    {"title", F::kTitle},
    {"primary author", F::kAuthor, R::kName},
    {"secondary author", F::kCoauthor, R::kNames, 0, '|'},
    {"publication", F::kPublisher, R::kPublication},
    {"date", F::kYear, R::kYear, 0},
    {"media", F::kKey2},
    {"acquired", F::kBuyDate, R::kDate},
    {"tags", F::kSubject},
    {"collections", F::kWant, R::kWishlist},
    {"isbns", F::kKey1, R::kIsbnList, 0},
    {"isbn", F::kKey1, R::kIsbn, 1},
    {"from where", F::kSource},
    {"lending patron", F::kLoanedTo},
    {"private comment", F::kNotes, R::kNotes, 0},
    {"comment", F::kNotes, R::kNotes, 1},
    {"review", F::kNotes, R::kHtmlNotes, 2},
};

// The two author columns divide their names by different signs, so each entry carries its own
// separator.
constexpr Entry kCalibre[] = {
    {"title", F::kTitle},
    {"author sort", F::kAuthor, R::kAuthors, 0, '&'},
    {"authors", F::kAuthor, R::kAuthors, 1, ','},
    {"isbn", F::kKey1, R::kIsbn, 0},
    {"identifiers", F::kKey1, R::kIdentifiers, 1},
    {"publisher", F::kPublisher},
    {"pubdate", F::kYear, R::kYear},
    {"timestamp", F::kBuyDate, R::kDate},
    {"tags", F::kSubject},
    {"comments", F::kNotes, R::kHtmlNotes},
};

// Last name and first name share a field and a rank but not a rule; the different rules are what
// keeps DropDuplicates from dropping one of them.
constexpr Entry kLibib[] = {
    {"title", F::kTitle},
    {"last name", F::kAuthor, R::kLastName, 0},
    {"first name", F::kAuthor, R::kFirstName, 0},
    {"creators", F::kAuthor, R::kAuthors, 1, ','},
    {"ean isbn13", F::kKey1, R::kIsbn, 0},
    {"upc isbn10", F::kKey1, R::kIsbn, 1},
    {"publisher", F::kPublisher},
    {"publish date", F::kYear, R::kYear},
    {"tags", F::kSubject},
    {"notes", F::kNotes, R::kNotes, 0},
    {"description", F::kNotes, R::kNotes, 1},
    {"review", F::kNotes, R::kNotes, 2},
    {"price", F::kCost, R::kNumber},
    {"added", F::kBuyDate, R::kDate},
    {"collection", F::kLocation},
};

// The names spreadsheets and other catalogue programs give the fields, besides the field names
// themselves. The rule is the field's own; a rank only where one column is preferred.
struct Alias {
  std::string_view column;
  Field field;
  uint8_t rank = 0;
};
// Searched only after the field names, so an alias equal to a field name has no effect. "isbn13"
// and "isbn" differ in rank and can both stay, while "tags" and "genre" do not, so of those two
// the later column in the file is dropped.
constexpr Alias kAliases[] = {
    {"authors", F::kAuthor},
    {"co-author", F::kCoauthor},
    {"co-authors", F::kCoauthor},
    {"coauthors", F::kCoauthor},
    {"book title", F::kTitle},
    {"isbn13", F::kKey1, 0},
    {"isbn-13", F::kKey1, 0},
    {"ean", F::kKey1, 0},
    {"isbn", F::kKey1, 1},
    {"isbn10", F::kKey1, 1},
    {"isbn-10", F::kKey1, 1},
    {"year published", F::kYear},
    {"publication year", F::kYear},
    {"year of publication", F::kYear},
    {"place of publication", F::kCity},
    {"date added", F::kBuyDate},
    {"purchase date", F::kBuyDate},
    {"date purchased", F::kBuyDate},
    {"notes", F::kNotes},
    {"note", F::kNotes},
    {"comments", F::kNotes},
    {"comment", F::kNotes},
    {"tags", F::kSubject},
    {"subjects", F::kSubject},
    {"genre", F::kSubject},
    {"price", F::kCost},
    {"purchase price", F::kCost},
    {"estimated value", F::kValue},
    {"purchased from", F::kSource},
    {"shelf", F::kLocation},
    {"lent to", F::kLoanedTo},
    {"media type", F::kKey2},
    {"format", F::kKey2},
    {"binding", F::kKey2},
};

// The spans point into the constant tables above and stay valid; a layout without a table gets an
// empty span.
std::span<const Entry> EntriesOf(Layout layout) {
  switch (layout) {
    case Layout::kGoodreads:
      return kGoodreads;
    case Layout::kLibraryThing:
      return kLibraryThing;
    case Layout::kCalibre:
      return kCalibre;
    case Layout::kLibib:
      return kLibib;
    default:
      return {};
  }
}

// Matters for a notes column made by an override. The layout tables name the rule column by column
// instead, as LibraryThing does with HTML for "review" alone.
bool NotesAreHtml(Layout layout) {
  return layout == Layout::kGoodreads || layout == Layout::kCalibre;
}

// The column a field takes in a spreadsheet, or from an override.
Column OwnColumn(Field field, Layout layout, uint8_t rank = 0) {
  Column column{field, R::kText, rank, 0};
  switch (field) {
    case F::kAuthor:
      column.rule = R::kName;
      break;
    case F::kCoauthor:
      column.rule = R::kNames;
      // A name may itself hold a comma ("Last, First"), so a comma could not divide a list of
      // them.
      column.list_separator = ';';
      break;
    case F::kYear:
      column.rule = R::kYear;
      break;
    case F::kCost:
    case F::kValue:
      column.rule = R::kNumber;
      break;
    case F::kBuyDate:
    case F::kValueDate:
      column.rule = R::kDate;
      break;
    case F::kKey1:
      column.rule = R::kIsbn;
      break;
    case F::kMark:
      column.rule = R::kMark;
      break;
    case F::kNotes:
      column.rule = NotesAreHtml(layout) ? R::kHtmlNotes : R::kNotes;
      break;
    default:
      break;
  }
  return column;
}

Column SpreadsheetColumn(const std::string& key) {
  // Relies on the order of Field: only the fields up to and including kNotes can be matched by
  // their own name here.
  for (size_t i = 0; i <= static_cast<size_t>(F::kNotes); ++i) {
    auto field = static_cast<Field>(i);
    // The field name goes through ColumnKey as the header name did, so that case and underscores
    // do not matter on either side.
    if (key == ColumnKey(FieldName(field))) return OwnColumn(field, Layout::kGeneric);
  }
  for (const Alias& alias : kAliases) {
    if (key == alias.column) return OwnColumn(alias.field, Layout::kGeneric, alias.rank);
  }
  return {};
}

Column LayoutColumn(const std::string& key, Layout layout) {
  // Only a generic file gets field names and aliases. In a service's layout a name missing from
  // its table stays unmapped unless an override names it.
  if (layout == Layout::kGeneric) return SpreadsheetColumn(key);
  for (const Entry& e : EntriesOf(layout)) {
    if (key == e.column) return {e.field, e.rule, e.rank, e.separator};
  }
  return {};
}

// Whether a target takes only one column (the note lines and the want list take any number).
bool TakesOne(Field field) {
  return field != F::kNone && field != F::kNotes && field != F::kWant;
}

void DropDuplicates(Mapping& mapping, const std::vector<bool>& pinned) {
  // Gathered over the whole header first, so that a pinned column also wins over a column standing
  // before it.
  std::array<bool, kFieldCount> pinned_field{};
  for (size_t c = 0; c < mapping.columns.size(); ++c) {
    Field field = mapping.columns[c].field;
    if (pinned[c] && TakesOne(field)) pinned_field[static_cast<size_t>(field)] = true;
  }
  for (size_t c = 0; c < mapping.columns.size(); ++c) {
    Column& column = mapping.columns[c];
    if (!TakesOne(column.field)) continue;
    // An unpinned column gives way to a pinned one for the same field whatever its rank or rule.
    bool taken = pinned_field[static_cast<size_t>(column.field)] && !pinned[c];
    for (size_t k = 0; k < c && !taken; ++k) {
      const Column& kept = mapping.columns[k];
      // Columns are duplicates only when field, rank and rule all agree. In a spreadsheet with
      // "isbn13", "ean" and "isbn", the second is dropped as equal to the first, and "isbn" stays
      // with its rank of 1.
      taken = kept.field == column.field && kept.rank == column.rank && kept.rule == column.rule &&
              pinned[k] == pinned[c];
    }
    if (taken) {
      // The column is reset in place and not erased, because positions in mapping.columns must go
      // on matching those in the header.
      column = Column();
      mapping.duplicates.push_back(c);
    }
  }
}

}  // namespace

Overrides ParseOverrides(std::string_view text) {
  Overrides overrides;
  while (!text.empty()) {
    size_t comma = text.find(',');
    std::string_view item = text::Trim(text.substr(0, comma));
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    if (item.empty()) continue;
    // The last equals sign divides the item, so a column name may hold one: "a=b=TITLE" maps the
    // column "a=b". A comma in a column name cannot be given, as the text is split at commas
    // first.
    size_t equals = item.rfind('=');
    std::string_view column =
        equals == std::string_view::npos ? std::string_view() : text::Trim(item.substr(0, equals));
    // Both an item without an equals sign and one with nothing before it end here.
    if (column.empty()) {
      // Parsing stops at the first bad item, and the list still holds those read before it, so the
      // error has to be checked before the list is used.
      overrides.error = "--map: \"" + std::string(item) + "\" is not Column=FIELD";
      return overrides;
    }
    std::string_view target = text::Trim(item.substr(equals + 1));
    std::optional<Field> field = FieldNamed(target);
    if (!field) {
      overrides.error = "--map: unknown field \"" + std::string(target) + "\"";
      return overrides;
    }
    overrides.list.push_back({std::string(column), *field});
  }
  return overrides;
}

Mapping MapColumns(const std::vector<std::string>& header, Layout layout,
                   const std::vector<Override>& overrides) {
  Mapping mapping;
  mapping.layout = layout;
  std::vector<std::string> keys;
  keys.reserve(header.size());
  for (const std::string& name : header) {
    // keys, mapping.columns and pinned all run parallel to the header, so one index serves for all
    // of them.
    keys.push_back(ColumnKey(name));
    mapping.columns.push_back(LayoutColumn(keys.back(), layout));
  }
  std::vector<bool> pinned(header.size());
  for (const Override& o : overrides) {
    std::string key = ColumnKey(o.column);
    // When the header repeats a name, the first column with it is the one pinned.
    auto at = std::find(keys.begin(), keys.end(), key);
    if (at == keys.end()) {
      // This return leaves the mapping half done: duplicates are not dropped and note_columns is
      // empty.
      mapping.error = "--map: the file has no column \"" + o.column + "\"";
      return mapping;
    }
    size_t c = at - keys.begin();
    // The column gets rank 0 and the field's general rule, not those of the layout's table. A
    // later override of the same column replaces an earlier one.
    mapping.columns[c] = OwnColumn(o.field, layout);
    pinned[c] = true;
  }
  DropDuplicates(mapping, pinned);
  for (size_t c = 0; c < mapping.columns.size(); ++c) {
    if (mapping.columns[c].field == F::kNotes) mapping.note_columns.push_back(c);
  }
  // Puts Goodreads private notes before the review and the condition description, whatever their
  // order in the file. The sort is stable, so note columns of equal rank keep the order of the
  // header.
  std::stable_sort(
      mapping.note_columns.begin(), mapping.note_columns.end(),
      [&](size_t a, size_t b) { return mapping.columns[a].rank < mapping.columns[b].rank; });
  bool any = std::any_of(mapping.columns.begin(), mapping.columns.end(), [](const Column& c) {
    // A want column says nothing about the book itself, so a file where only that one matches is
    // refused like a file with no match.
    return c.field != F::kNone && c.field != F::kWant;
  });
  if (!any) mapping.error = "no column matches a field";
  return mapping;
}

std::string TargetText(const Column& column) {
  // These two rules are shown with two fields, as column.field names only one of them.
  switch (column.rule) {
    case R::kAuthors:
      return "AUTHOR, COAUTHOR";
    case R::kPublication:
      return "PUBLISHER, YEAR";
    default:
      break;
  }
  if (column.field == F::kNotes) return "NOTE1-NOTE6";
  return std::string(FieldName(column.field));
}

}  // namespace layouts
