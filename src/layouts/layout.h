// The layouts of the exported files collectors bring, told apart by the names in their header row.
//
// Each service's layout is recognised by the column names only it writes, in any order and any
// letter case, so the widths and orders a service has shipped over the years are all one layout.
// A header that is no service's is a spreadsheet whose columns are matched by name (generic).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace layouts {

enum class Layout { kGeneric, kGoodreads, kLibraryThing, kCalibre, kLibib };

// "generic", "goodreads", "librarything", "calibre", "libib": the names an option gives.
std::string_view LayoutName(Layout layout);
std::optional<Layout> LayoutNamed(std::string_view name);
// What the import says it read, e.g. "Read as a Goodreads library export".
std::string_view ReadAsText(Layout layout);
// The note a want from this layout's want list is stored with ("Goodreads to-read"); empty for a
// layout without a want list.
std::string_view WantNote(Layout layout);

// The layout of a header row.
Layout Recognise(const std::vector<std::string>& header);

// A column name as layouts compare them: trimmed, lower case, each run of blanks and
// underscores one blank.
std::string ColumnKey(std::string_view name);

}  // namespace layouts
