// tabledump: shows a table file's header, its field table and its records as the engine reads
// them, for anyone debugging a catalogue.
//
//   tabledump FILE [FIRST [COUNT]]
//
// Records are listed from FIRST (default 1), COUNT of them (default all), one line each: the
// record number, "*" for a record marked deleted, then every field's text as the engine converts
// it, separated by "|". Text is written as code page 437 turned into UTF-8.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "errors/errors.h"
#include "platform/keys.h"
#include "runtime/runtime.h"
#include "table/table.h"

namespace {

void PrintFields() {
  std::printf("fields %d\n", table::FieldCount());
  for (int n = 1; n <= table::FieldCount(); ++n) {
    std::printf("  %3d %-10s %c %3d %2d\n", n, table::Field(n).c_str(), table::FieldType(n),
                table::FieldLen(n), table::FieldDec(n));
  }
}

void PrintRecord() {
  std::string line = std::to_string(table::RecNo()) + (table::Deleted() ? " *" : "  ");
  for (int n = 1; n <= table::FieldCount(); ++n) {
    line += n == 1 ? ' ' : '|';
    line += table::FieldText(n);
  }
  std::printf("%s\n", platform::Cp437ToUtf8(line).c_str());
}

int Dump(const char* name, long first, long count) {
  table::USE(name);
  if (errors::ErrorCode() != 0) return errors::ErrorCode();
  std::printf("table %s\nrecords %d\n", table::DbfFileName().c_str(), table::RecCount());
  PrintFields();
  for (long n = first; n <= table::RecCount() && (count < 0 || n < first + count); ++n) {
    table::GO(static_cast<int32_t>(n));
    if (errors::ErrorCode() != 0) return errors::ErrorCode();
    PrintRecord();
  }
  table::CloseDbf();
  return errors::ErrorCode();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::fprintf(stderr, "usage: tabledump FILE [FIRST [COUNT]]\n");
    return 2;
  }
  long first = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 1;
  long count = argc > 3 ? std::strtol(argv[3], nullptr, 10) : -1;
  if (first < 1) first = 1;
  runtime::Start();
  table::Start();
  errors::SetReportAtOnce(false);
  int code = Dump(argv[1], first, count);
  if (code != 0) {
    std::fprintf(stderr, "tabledump: error %d (%s) %s\n", code,
                 std::string(errors::ErrorText(code)).c_str(), errors::ErrorMessage().c_str());
  }
  errors::RunExitProcs();
  return errors::ExitStatus(code);
}
