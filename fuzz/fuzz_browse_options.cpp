// Reads arbitrary bytes as the table browser's option text over a small scratch table (FIELDS
// lists with read-only marks and quoted headings, LOCK, FIRSTFIELD=, FREEZE and the other
// keywords), then shows every column's cell of the first record. Every column must name a field
// of the table, the locked and first columns must lie inside the column list, and no text may
// crash the parser.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "browse/state.h"
#include "errors/errors.h"
#include "table/table.h"

namespace {

namespace bi = browse::internal;

void OpenScratchTable() {
  static const bool opened = [] {
    char pattern[] = "/tmp/fuzz_browse_XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr || chdir(made) != 0) std::abort();
    errors::SetReportAtOnce(false);
    table::CreateDbf("SCRATCH", {{"TITLE", 'C', 30, 0},
                                 {"AUTHOR", 'C', 20, 0},
                                 {"COST", 'N', 9, 2},
                                 {"BOUGHT", 'D', 8, 0},
                                 {"MARK", 'L', 1, 0}});
    table::Select(1);
    table::USE("SCRATCH");
    table::Append();
    return errors::ErrorCode() == 0;
  }();
  if (!opened) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  OpenScratchTable();
  bi::State& st = bi::S();
  st.Reset();
  errors::ClearError();
  bi::ParseOptions(std::string(reinterpret_cast<const char*>(data), size));
  const int fields = table::FieldCount();
  for (const bi::Column& column : st.columns) {
    if (!column.computed && (column.field < 1 || column.field > fields)) std::abort();
    bi::CellText(column);
  }
  const int columns = static_cast<int>(st.columns.size());
  if (st.options.lock < 0 || st.options.first_column < 0 || st.options.first_column > columns) {
    std::abort();
  }
  return 0;
}
