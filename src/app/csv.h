// Comma-separated values as RFC 4180 writes them: fields separated by commas, records ended by
// CR LF, a field quoted when it holds a comma, a quote, CR or LF, quotes inside doubled.
//
// The reader takes the whole text at once and either returns every record or says where the text
// breaks the format, so a caller can refuse a file before acting on any of it. It accepts LF as
// well as CR LF between records and ignores a last line ending.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace app::csv {

// The field as it stands in a record: quoted only when it has to be.
std::string Field(std::string_view text);
// The fields joined into one record, CR LF included.
std::string Record(const std::vector<std::string>& fields);

struct Table {
  std::vector<std::vector<std::string>> records;
  std::string error;  // empty when the text was read whole
  int error_line = 0;  // 1-based line of the fault
};
Table Parse(std::string_view text);

}  // namespace app::csv
