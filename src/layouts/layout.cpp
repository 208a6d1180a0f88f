/*
 * Decides which service wrote a file from the names in its header row, and holds the texts that go
 * with each layout. Recognise brings the header names into one form with ColumnKey and lets
 * Matches count how many of each service's signature columns are present; the highest count wins
 * if it reaches kEnough. Names, messages and want notes come from one table, searched by layout in
 * TextOf and by name in LayoutNamed.
 */
#include "layouts/layout.h"

#include "layouts/text.h"

namespace layouts {
namespace {

struct LayoutText {
  Layout layout;
  std::string_view name;
  std::string_view read_as;
  std::string_view want_note;
};
// The entries do not follow the order of Layout, so they are found by comparison and not by index.
// The generic one must stay last, as TextOf falls back on the last entry.
constexpr LayoutText kTexts[] = {
    {Layout::kGoodreads, "goodreads", "Read as a Goodreads library export", "Goodreads to-read"},
    {Layout::kLibraryThing, "librarything", "Read as a LibraryThing export",
     "LibraryThing Wishlist"},
    {Layout::kCalibre, "calibre", "Read as a Calibre catalogue", ""},
    {Layout::kLibib, "libib", "Read as a Libib export", ""},
    {Layout::kGeneric, "generic", "Read as a spreadsheet (columns by name)", ""},
};

const LayoutText& TextOf(Layout layout) {
  for (const LayoutText& t : kTexts) {
    if (t.layout == layout) return t;
  }
  return kTexts[std::size(kTexts) - 1];
}

// Column names (as ColumnKey gives them) that only one service writes. A header holding three of
// one service's is that service's; of two services, the one with more.
struct Signature {
  Layout layout;
  // A shorter list leaves empty places at the end, which Matches takes as its end.
  std::string_view columns[16];
};
constexpr Signature kSignatures[] = {
    {Layout::kGoodreads,
     {"author l-f", "additional authors", "my rating", "average rating",
      "original publication year", "bookshelves", "bookshelves with positions", "exclusive shelf",
      "my review", "spoiler", "private notes", "read count", "owned copies", "recommended for",
      "recommended by", "original purchase location"}},
    {Layout::kLibraryThing,
     {"sort character", "primary author", "primary author role", "secondary author",
      "secondary author roles", "publication", "private comment", "physical description",
      "collections", "isbns", "dewey wording", "other call number", "from where", "work id",
      "lending patron", "lending status"}},
    {Layout::kCalibre,
     {"author sort", "title sort", "identifiers", "library name", "pubdate", "series index",
      "timestamp", "uuid", "formats", "cover"}},
    {Layout::kLibib,
     {"item type", "creators", "first name", "last name", "ean isbn13", "upc isbn10",
      "publish date", "number of discs", "number of players", "age group", "ensemble",
      "aspect ratio", "esrb", "review date", "began", "completed"}},
};
constexpr int kEnough = 3;

int Matches(const Signature& signature, const std::vector<std::string>& keys) {
  int count = 0;
  for (std::string_view column : signature.columns) {
    // Without this stop a blank header name would equal every unused place: Calibre fills 10 of
    // 16, so one blank column would count as six matches and pass kEnough.
    if (column.empty()) break;
    for (const std::string& key : keys) {
      if (key == column) {
        ++count;
        // A name that the header repeats counts once.
        break;
      }
    }
  }
  return count;
}

}  // namespace

std::string_view LayoutName(Layout layout) {
  return TextOf(layout).name;
}

std::optional<Layout> LayoutNamed(std::string_view name) {
  for (const LayoutText& t : kTexts) {
    if (text::EqualsNoCase(name, t.name)) return t.layout;
  }
  return std::nullopt;
}

std::string_view ReadAsText(Layout layout) {
  return TextOf(layout).read_as;
}

std::string_view WantNote(Layout layout) {
  return TextOf(layout).want_note;
}

std::string ColumnKey(std::string_view name) {
  std::string key;
  bool gap = false;
  for (char c : text::Trim(name)) {
    // A gap is only noted here and written before the next visible character, so underscores at
    // either end leave nothing: "_My__Rating_" becomes "my rating".
    if (text::IsBlank(c) || c == '_') {
      gap = true;
      continue;
    }
    if (gap && !key.empty()) key += ' ';
    gap = false;
    key += text::Lower(c);
  }
  return key;
}

Layout Recognise(const std::vector<std::string>& header) {
  std::vector<std::string> keys;
  keys.reserve(header.size());
  for (const std::string& name : header) keys.push_back(ColumnKey(name));
  Layout best = Layout::kGeneric;
  // Starting one below kEnough lets the strict comparison accept a count of 3 and leave 2 as
  // generic. On a tie the service listed first in kSignatures stays.
  int best_count = kEnough - 1;
  for (const Signature& signature : kSignatures) {
    int count = Matches(signature, keys);
    if (count > best_count) {
      best = signature.layout;
      best_count = count;
    }
  }
  return best;
}

}  // namespace layouts
