// Opens arbitrary bytes as a table and reads every record, forwards and backwards, with every
// field converted; then searches, appends and packs. Errors must come back as codes (reporting
// is off), never as crashes, hangs or sanitizer reports.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "errors/errors.h"
#include "table/table.h"

namespace {

// The table lives in a directory of its own, named by full path (libFuzzer keeps the current
// directory for its corpus and artifacts).
const std::string& Dir() {
  static const std::string dir = [] {
    char pattern[] = "/tmp/fuzz_table_XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr) std::abort();
    return std::string(made);
  }();
  return dir;
}

bool Ok() {
  return errors::ErrorCode() == 0;
}

// True when every record could be read both ways.
bool ReadEveryRecord() {
  for (table::GoTop(); Ok() && !table::dEOF(); table::SKIP(1)) {
    for (int f = 1; f <= table::FieldCount(); ++f) table::FieldText(f);
  }
  if (!Ok()) return false;
  for (table::GoBottom(); Ok() && !table::dEOF() && !table::dBOF(); table::SKIP(-1)) {
  }
  return Ok();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = Dir() + "/FUZZ.DBF";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  errors::SetReportAtOnce(false);
  table::Reset();
  table::USE(path);
  if (Ok()) {
    const bool whole = ReadEveryRecord();
    uint8_t field = 0;
    table::Search("A", field, true);
    // Writing makes sense only for a table whose header counts the records the file holds.
    if (whole && Ok()) {
      table::GoTop();
      table::DeleteRec();
      table::Append();
      table::Pack();
      ReadEveryRecord();
    }
  }
  table::Reset();
  errors::ClearError();
  return 0;
}
