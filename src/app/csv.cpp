/*
 * Builds comma-separated records from lists of strings and reads such text back into a Table.
 * Parse owns the loop over records and commas, and ReadField consumes one field, leaving the
 * position on the separator behind it. Both share the position and the line count by reference, so
 * an error can name its line.
 */
#include "app/csv.h"

namespace app::csv {

std::string Field(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

std::string Record(const std::vector<std::string>& fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += ',';
    line += Field(fields[i]);
  }
  return line + "\r\n";
}

namespace {

// Reads one field from pos; false with the table's error set when the field is malformed.
bool ReadField(std::string_view text, size_t& pos, int& line, std::string& field, Table& table) {
  field.clear();
  if (pos >= text.size() || text[pos] != '"') {
    while (pos < text.size() && text[pos] != ',' && text[pos] != '\n' && text[pos] != '\r') {
      if (text[pos] == '"') {
        table.error = "a quote inside a field that does not start with one";
        table.error_line = line;
        return false;
      }
      field += text[pos++];
    }
    return true;
  }
  // A quoted field may span lines, so an unclosed quote is reported at the line where it opened,
  // not at the end of the text.
  int start_line = line;
  for (++pos;; ++pos) {
    if (pos >= text.size()) {
      table.error = "a quoted field is not closed";
      table.error_line = start_line;
      return false;
    }
    char c = text[pos];
    if (c == '\n') ++line;
    if (c != '"') {
      field += c;
      continue;
    }
    // A doubled quote stands for one: "a""b" yields a"b. A single quote ends the field.
    if (pos + 1 < text.size() && text[pos + 1] == '"') {
      field += '"';
      ++pos;
      continue;
    }
    ++pos;
    break;
  }
  if (pos < text.size() && text[pos] != ',' && text[pos] != '\n' && text[pos] != '\r') {
    table.error = "text after the closing quote of a field";
    table.error_line = line;
    return false;
  }
  return true;
}

}  // namespace

Table Parse(std::string_view text) {
  Table table;
  size_t pos = 0;
  int line = 1;
  while (pos < text.size()) {
    std::vector<std::string> record;
    std::string field;
    for (;;) {
      if (!ReadField(text, pos, line, field, table)) {
        // Records read before the fault are dropped, so a failed parse never returns part of the
        // text.
        table.records.clear();
        return table;
      }
      record.push_back(field);
      // A comma promises another field, even at the end of the text: "a," gives "a" and an empty
      // field.
      if (pos < text.size() && text[pos] == ',') {
        ++pos;
        continue;
      }
      break;
    }
    if (pos < text.size() && text[pos] == '\r') ++pos;
    if (pos < text.size() && text[pos] == '\n') ++pos;
    ++line;
    table.records.push_back(std::move(record));
  }
  return table;
}

}  // namespace app::csv
