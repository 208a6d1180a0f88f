/*
 * Writes fields as CSV text and parses such text back one record at a time. Next calls ReadField
 * for each field, and both advance the shared position pos_, which ReadField leaves on the
 * separator, line ending or end of text that closed the field. Fail stores the fault, and once one
 * is stored Next returns false without reading further.
 */
#include "schema/csv.h"

#include <algorithm>

namespace schema::csv {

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

bool IsSpecial(char c, char separator) {
  return c == separator || c == '"' || c == '\r' || c == '\n';
}

}  // namespace

bool Reader::Fail(const char* what, int line) {
  error_ = what;
  error_line_ = line;
  return false;
}

bool Reader::ReadField(std::string& field) {
  field.clear();
  if (pos_ >= text_.size() || text_[pos_] != '"') {
    size_t end = pos_;
    while (end < text_.size() && !IsSpecial(text_[end], separator_)) ++end;
    if (end < text_.size() && text_[end] == '"') {
      return Fail("a quote inside a field that does not start with one", line_);
    }
    field.assign(text_.substr(pos_, end - pos_));
    pos_ = end;
    return true;
  }
  // Kept because line_ moves on with each LF inside the quotes; an unclosed field is reported at
  // the line where it opened.
  int start_line = line_;
  for (++pos_;;) {
    size_t quote = text_.find('"', pos_);
    if (quote == std::string_view::npos) return Fail("a quoted field is not closed", start_line);
    std::string_view run = text_.substr(pos_, quote - pos_);
    line_ += static_cast<int>(std::count(run.begin(), run.end(), '\n'));
    field.append(run);
    pos_ = quote + 1;
    // A second quote straight after the first is a literal one and the loop goes on: "a""b" in the
    // text yields a"b.
    if (pos_ >= text_.size() || text_[pos_] != '"') break;
    field += '"';
    ++pos_;
  }
  if (pos_ < text_.size() && text_[pos_] != separator_ && text_[pos_] != '\n' &&
      text_[pos_] != '\r') {
    return Fail("text after the closing quote of a field", line_);
  }
  return true;
}

bool Reader::Next(std::vector<std::string>& fields) {
  if (pos_ >= text_.size() || !error_.empty()) return false;
  size_t count = 0;
  for (;;) {
    // Strings already in fields are reused, and the resize below drops leftovers from a longer
    // record.
    if (count == fields.size()) fields.emplace_back();
    if (!ReadField(fields[count])) return false;
    ++count;
    if (pos_ >= text_.size() || text_[pos_] != separator_) break;
    // A separator at the very end still starts a field, so "a," gives two fields, the second
    // empty.
    ++pos_;
  }
  fields.resize(count);
  if (pos_ < text_.size() && text_[pos_] == '\r') ++pos_;
  if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
  ++line_;
  return true;
}

}  // namespace schema::csv
