// The option text of a browse, the column list of FIELDS[...] and the data definition.
#include <string>
#include <utility>
#include <vector>

#include "base/text.h"
#include "browse/state.h"
#include "errors/codes.h"
#include "errors/errors.h"
#include "table/table.h"

namespace browse::internal {
namespace {

constexpr int kMaxColumns = 128;
// Stands for a blank inside double quotes while the text is split at blanks.
constexpr char kProtectedBlank = '\x01';

int DisplayLength(int field) {
  switch (table::FieldType(field)) {
    case 'L':
      return 1;
    case 'M':
      return 4;
    default:
      return table::FieldLen(field);
  }
}

Column FieldColumn(int area, int field, bool editable) {
  Column c;
  c.area = area;
  c.field = field;
  c.editable = editable;
  c.type = table::FieldType(field);
  c.display_len = DisplayLength(field);
  c.heading = table::Field(field);
  return c;
}

// Steps 1 and 2: upper case outside quotes, blanks inside quotes protected, runs of blanks
// reduced to one, "FIELDS [" read as "FIELDS[".
std::string Normalise(std::string_view text) {
  std::string out;
  bool quoted = false;
  for (char ch : text) {
    if (ch == '"') quoted = !quoted;
    if (quoted && ch == ' ') {
      out += kProtectedBlank;
      continue;
    }
    if (!quoted) ch = static_cast<char>(base::UpCaseChar(static_cast<uint8_t>(ch)));
    if (ch == ' ' && !out.empty() && out.back() == ' ') continue;
    out += ch;
  }
  size_t at;
  while ((at = out.find("FIELDS [")) != std::string::npos) out.erase(at + 6, 1);
  return out;
}

std::string Unprotect(std::string text) {
  for (char& ch : text) {
    if (ch == kProtectedBlank) ch = ' ';
  }
  return text;
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char ch : text) {
    if (ch == ' ' || ch == ',') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += ch;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

bool Listed(const std::vector<Column>& columns, int area, int field) {
  for (const Column& c : columns) {
    if (c.area == area && c.field == field) return true;
  }
  return false;
}

// Entries: [-]NAME["Heading"], separated by blanks or commas; a quoted heading may also stand
// as its own word after the name.
void ReadColumnList(const std::string& list) {
  State& st = S();
  const int area = table::CurrentArea();
  Column* last = nullptr;
  for (std::string word : Words(list)) {
    if (word.front() == '"') {
      if (last != nullptr) last->heading = Unprotect(word.substr(1, word.find('"', 1) - 1));
      continue;
    }
    last = nullptr;
    bool editable = word.front() != '-';
    if (!editable) word.erase(0, 1);
    std::string heading;
    bool has_heading = false;
    size_t quote = word.find('"');
    if (quote != std::string::npos) {
      size_t end = word.find('"', quote + 1);
      heading = Unprotect(word.substr(quote + 1, end == std::string::npos ? end : end - quote - 1));
      has_heading = true;
      word.erase(quote);
    }
    int field = word.empty() ? 0 : table::FieldNo(word);
    errors::ClearError();
    if (field == 0 || Listed(st.columns, area, field)) continue;
    if (static_cast<int>(st.columns.size()) >= kMaxColumns) break;
    st.columns.push_back(FieldColumn(area, field, editable));
    if (has_heading) st.columns.back().heading = heading;
    last = &st.columns.back();
  }
}

void CallDefinition(int column) {
  DataDefinition& r = S().record;
  r = DataDefinition();
  r.column = static_cast<uint8_t>(column);
  S().definitions[table::CurrentArea()]();
}

// The browser's error report: recorded in the common error path at once (which halts when
// reporting at once is on) and kept, to be recorded again when the browse has ended.
void ReportError(int code, const std::string& message) {
  S().error_code = code;
  S().error_message = message;
  errors::SetError(code, message);
}

// Asks the work area's data-definition procedure for its columns, 1 to 128.
void ReadDataDefinition() {
  State& st = S();
  const int area = table::CurrentArea();
  std::vector<Column> defined;
  for (int n = 1; n <= kMaxColumns; ++n) {
    CallDefinition(n);
    DataDefinition r = st.record;
    if (r.alias.empty() && r.field_name.empty() && r.value.empty()) break;
    Column c;
    if (!r.value.empty()) {
      c.area = area;
      c.computed = true;
      c.editable = false;
      c.display_len = static_cast<int>(r.value.substr(0, 80).size());
      c.heading = r.heading.substr(0, 80);
      defined.push_back(c);
      continue;
    }
    if (!r.alias.empty()) table::SelectAlias(r.alias.substr(0, 10));
    int field = table::FieldNo(r.field_name.substr(0, 10));
    if (field == 0) {
      table::Select(area);
      ReportError(errors::code::kInvalidParameter,
                  "Invalid field name specified in DataDefinition, column #" + std::to_string(n));
      return;
    }
    c = FieldColumn(table::CurrentArea(), field, !r.read_only);
    if (!base::RTrim(r.heading).empty()) c.heading = r.heading.substr(0, 80);
    c.picture = r.picture.substr(0, 80);
    c.low = r.low.substr(0, 14);
    c.high = r.high.substr(0, 14);
    c.clear_on_first_key = r.clear_on_first_key;
    c.required = r.required;
    c.valid = r.valid;
    c.when = r.when;
    table::Select(area);
    defined.push_back(c);
  }
  table::Select(area);
  // The columns the definition gives take the place of the field list.
  if (!defined.empty()) st.columns = std::move(defined);
}

// The word after a keyword, up to the next blank; empty when the keyword is absent.
bool WordAfter(const std::string& text, std::string_view keyword, std::string& word) {
  size_t at = text.find(keyword);
  if (at == std::string::npos) return false;
  size_t from = at + keyword.size();
  word = text.substr(from, text.find(' ', from) - from);
  return true;
}

// The column that shows the field, 0 when none does.
int ColumnOf(int field) {
  const std::vector<Column>& columns = S().columns;
  for (size_t i = 0; i < columns.size(); ++i) {
    if (!columns[i].computed && columns[i].area == table::CurrentArea() &&
        columns[i].field == field) {
      return static_cast<int>(i) + 1;
    }
  }
  return 0;
}

void ReadKeywords(const std::string& text) {
  State& st = S();
  Options o;
  auto has = [&text](std::string_view k) { return text.find(k) != std::string::npos; };
  o.plain = has("PLAIN");
  o.nomenu = o.plain || has("NOMENU");
  o.nostatus = o.plain || has("NOSTATUS");
  o.noprompt = o.plain || has("NOPROMPT");
  o.nomodify = o.plain || has("NOMODIFY");
  o.noappend = has("NOAPPEND");
  o.nopack = has("NOPACK");
  o.nodelete = has("NODELETE");
  o.nofollow = has("NOFOLLOW");
  o.command = has("COMMAND");
  std::string word;
  if (WordAfter(text, "FREEZE ", word)) {
    o.freeze_field = table::FieldNo(word);
    errors::ClearError();
  }
  if (WordAfter(text, "LOCK ", word)) {
    // More than the columns of a FIELDS list locks them all: the grid uses min(lock, columns).
    int32_t n = base::StrToLong(word);
    o.lock = n < 0 || n > table::FieldCount() ? 0 : n;
  }
  if (WordAfter(text, "FIRSTFIELD=", word)) {
    int field = table::FieldNo(word);
    errors::ClearError();
    int column = field == 0 ? 0 : ColumnOf(field);
    o.first_column = column > o.lock ? column : 0;
  }
  st.options = o;
}

}  // namespace

void ParseOptions(std::string_view option_text) {
  State& st = S();
  st.columns.clear();
  std::string text = Normalise(option_text);
  size_t at = text.find("FIELDS[");
  if (at != std::string::npos) {
    size_t end = text.find(']', at);
    std::string list = text.substr(at + 7, end == std::string::npos ? end : end - at - 7);
    text.erase(at, end == std::string::npos ? end : end - at + 1);
    ReadColumnList(list);
  } else {
    for (int f = 1; f <= table::FieldCount(); ++f) {
      st.columns.push_back(FieldColumn(table::CurrentArea(), f, true));
    }
  }
  if (st.definitions[table::CurrentArea()] != nullptr) ReadDataDefinition();
  if (st.error_code != 0) return;
  ReadKeywords(text);
}

std::string CellText(const Column& column) {
  State& st = S();
  if (column.computed) {
    if (st.definitions[column.area] == nullptr) {
      ReportError(errors::code::kInternalError, "Data definition missing (L522) [BROWSE]");
      return {};
    }
    int n = 1;
    for (const Column& c : st.columns) {
      if (&c == &column) break;
      ++n;
    }
    CallDefinition(n);
    return st.record.value.substr(0, 80);
  }
  if (column.area == table::CurrentArea()) return table::FieldText(column.field);
  const int area = table::CurrentArea();
  table::Select(column.area);
  std::string text = table::FieldText(column.field);
  table::Select(area);
  return text;
}

}  // namespace browse::internal
