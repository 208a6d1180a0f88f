// Comma-separated values as RFC 4180 writes them: fields separated by commas, records ended by
// CR LF, a field quoted when it holds a comma, a quote, CR or LF, quotes inside doubled.
//
// The reader walks a text held in memory one record at a time and stops at the first place that
// breaks the format, saying where, so a caller can check a whole file before acting on any of it.
// It accepts LF as well as CR LF between records and ignores a last line ending. Another separator
// (a semicolon, a tab) may be named in place of the comma.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace schema::csv {

// The field as it stands in a record: quoted only when it has to be.
std::string Field(std::string_view text);
// The fields joined into one record, CR LF included.
std::string Record(const std::vector<std::string>& fields);

class Reader {
 public:
  explicit Reader(std::string_view text, char separator = ',')
      : text_(text), separator_(separator) {}
  // The next record into fields; false at the end of the text or at a fault (error() says).
  bool Next(std::vector<std::string>& fields);
  const std::string& error() const { return error_; }
  int error_line() const { return error_line_; }  // 1-based line of the fault
  size_t offset() const { return pos_; }           // where the next record starts

 private:
  bool ReadField(std::string& field);
  bool Fail(const char* what, int line);

  std::string_view text_;
  char separator_;
  size_t pos_ = 0;
  int line_ = 1;
  std::string error_;
  int error_line_ = 0;
};

}  // namespace schema::csv
