// The duplicate rule asked through the look-up indexes, and the want list's matches.
#include "schema/duplicates.h"

#include "base/text.h"
#include "index/index.h"
#include "schema/index_files.h"
#include "schema/isbn.h"
#include "schema/keys.h"
#include "schema/matching.h"
#include "schema/tables.h"
#include "table/table.h"

namespace schema {
namespace {

// Adds up the field widths in table order to find where each wanted field starts. With widths 30
// and 40, the first field stands at 1 and the second at 31. A name the table lacks keeps offset
// and width 0.
RuleFields FieldsOf(std::string_view table_name) {
  RuleFields r;
  size_t offset = 1;  // after the deletion byte
  for (const table::FieldEntry& field : CatalogueFields(table_name)) {
    if (field.name == "AUTHOR") r.author = offset, r.author_width = field.length;
    if (field.name == "TITLE") r.title = offset, r.title_width = field.length;
    if (field.name == "KEY1") r.isbn = offset, r.isbn_width = field.length;
    offset += field.length;
  }
  return r;
}

constexpr size_t kFirstCandidates = 8;

// The first record (not self) of the order whose key begins with the form's look-up prefix and
// whose file record passes same; 0 when none does. The candidates are asked for in growing
// numbers, so a long run of keys that only begin alike is read once in the end.
template <typename Same>
int32_t FirstMatch(int order, std::string_view form, int32_t self, Same same, std::string* found) {
  const std::string prefix = LookupPrefix(form);
  // The limit goes 8, 64, 512 and so on. Each round asks again from the start of the run, so
  // candidates already rejected are tested once more.
  for (size_t limit = kFirstCandidates;; limit *= 8) {
    const std::vector<int32_t> records = indexes::RecordsWithKeyPrefix(order, prefix, limit);
    for (int32_t record : records) {
      if (record == self) continue;
      std::string bytes = table::PeekFileRecord(record);
      if (bytes.empty() || !same(bytes)) continue;
      *found = std::move(bytes);
      return record;
    }
    // Fewer records than asked for means the run of keys is exhausted. With exactly 8 candidates
    // and no match, a second round asking for 64 gets 8 back and ends the search.
    if (records.size() < limit) return 0;
  }
}

}  // namespace

RuleFields BookRuleFields() {
  static const RuleFields fields = FieldsOf("FO.DBF");
  return fields;
}

RuleFields WantRuleFields() {
  static const RuleFields fields = FieldsOf("WANT.DBF");
  return fields;
}

// The result is a view into record, so it must not outlive those bytes. A record too short for the
// field gives what there is of it, or an empty text.
std::string_view FieldText(std::string_view record, size_t offset, size_t width) {
  if (offset >= record.size()) return {};
  return base::RTrimView(record.substr(offset, width));
}

Duplicate FindDuplicate(const BookRecord& book, int32_t self, bool by_isbn, bool by_author_title) {
  const RuleFields f = BookRuleFields();
  std::string bytes;
  int32_t record = 0;
  // An empty key, whether from the field or because by_isbn is false, skips this part, so books
  // without an ISBN never match each other.
  const std::string isbn = by_isbn ? IsbnKey(book.key1.view()) : std::string();
  if (!isbn.empty()) {
    record = FirstMatch(
        kIsbnOrder, isbn, self,
        [&](std::string_view r) { return IsbnKey(FieldText(r, f.isbn, f.isbn_width)) == isbn; },
        &bytes);
  }
  const std::string form =
      by_author_title ? AuthorTitleForm(book.author.view(), book.title.view()) : std::string();
  // Asked only when the ISBN part found nothing; an ISBN match therefore wins over an
  // author-and-title match.
  if (record == 0 && !form.empty()) {
    record = FirstMatch(
        kAuthorTitleOrder, form, self,
        [&](std::string_view r) {
          // The index only narrowed the search to a common prefix, so the whole forms are compared
          // here.
          return AuthorTitleForm(FieldText(r, f.author, f.author_width),
                                 FieldText(r, f.title, f.title_width)) == form;
        },
        &bytes);
  }
  Duplicate d;
  if (record == 0) return d;
  d.record = record;
  // FirstMatch passes over empty records, so a found record has at least its deletion byte.
  d.deleted = bytes[0] == '*';
  d.author = FieldText(bytes, f.author, f.author_width);
  d.title = FieldText(bytes, f.title, f.title_width);
  return d;
}

std::vector<int32_t> MatchingWants(std::string_view author, std::string_view title) {
  std::vector<int32_t> wants;
  const std::string form = AuthorTitleForm(author, title);
  // Without this, a book with an empty form would match each want whose form is empty too.
  if (form.empty()) return wants;
  const RuleFields f = WantRuleFields();
  const int32_t count = table::RecCount();
  for (int32_t n = 1; n <= count; ++n) {
    const std::string bytes = table::PeekFileRecord(n);
    if (bytes.empty() || bytes[0] == '*') continue;
    if (AuthorTitleForm(FieldText(bytes, f.author, f.author_width),
                        FieldText(bytes, f.title, f.title_width)) == form) {
      wants.push_back(n);
    }
  }
  return wants;
}

}  // namespace schema
