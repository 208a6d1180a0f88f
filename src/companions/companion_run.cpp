#include "companions/companion_run.h"

#include <cstdio>

#include "datetime/dates.h"
#include "errors/errors.h"
#include "index/index.h"
#include "platform/keys.h"
#include "runtime/runtime.h"
#include "schema/buffers.h"
#include "table/table.h"

namespace companions {
namespace {

// "Error #<code> (<text>) <message>" of the current error, in UTF-8; the error is cleared.
std::string TakeErrorLine() {
  const int code = errors::ErrorCode();
  std::string text = "Error #" + std::to_string(code) + " (" +
                     std::string(errors::ErrorText(code)) + ") " + errors::ErrorMessage();
  errors::ClearError();
  return ToUtf8(text);
}

// Replaces the halt band: the run ends with the error as a message.
void ThrowFailure() {
  if (errors::ErrorCode() == 0) return;
  throw Failure{TakeErrorLine()};
}

// While the exit procedures run an error is said at once and the run counted as failed, so the
// procedures after it still run (an exception would be swallowed by the one that raised it).
bool exit_failed = false;

void ComplainAtExit() {
  if (errors::ErrorCode() == 0) return;
  Complain(TakeErrorLine());
  exit_failed = true;
}

// Opens tables for reading only while it lives, whichever way the open ends.
class ReadOnlyOpen {
 public:
  ReadOnlyOpen() : old_(table::ReadOnly()) { table::SetReadOnly(true); }
  ~ReadOnlyOpen() { table::SetReadOnly(old_); }
  ReadOnlyOpen(const ReadOnlyOpen&) = delete;
  ReadOnlyOpen& operator=(const ReadOnlyOpen&) = delete;

 private:
  bool old_;
};

// The status of a run once its standard output is flushed: kExitCannot when a write to standard
// output or error failed (a failure on standard error is not said: there is nowhere to say it).
int StatusAfterOutput(int status) {
  const bool out_failed = std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
  if (status == kExitCannot) return status;
  if (out_failed) {
    Complain("cannot write to standard output");
    return kExitCannot;
  }
  return std::ferror(stderr) != 0 ? kExitCannot : status;
}

}  // namespace

void OpenTableInArea1(std::string_view table_name) {
  table::Select(1);
  ReadOnlyOpen read_only;
  if (table_name == "FO.DBF") {
    table::USE("FO", schema::Records().book);
  } else if (table_name == "WANT.DBF") {
    table::USE("WANT", schema::Records().want);
  } else if (table_name == "LOANS.DBF") {
    table::USE("LOANS", schema::Records().loan);
  } else {
    table::USE("CONTACT", schema::Records().contact);
  }
  table::SetHideDeleted(false);
}

void Complain(std::string_view text) {
  std::fprintf(stderr, "folianta: %.*s\n", static_cast<int>(text.size()), text.data());
}

std::string ToUtf8(std::string_view cp437) {
  return platform::Cp437ToUtf8(cp437);
}

int Run(const std::function<int()>& body) {
  runtime::Start();
  errors::SetReportAtOnce(true);
  errors::SetErrorHandler(ThrowFailure);
  table::Start();
  indexes::Start();
  datetime::SetCenturyOn();
  int status = kExitCannot;
  try {
    status = body();
  } catch (const Failure& failure) {
    Complain(failure.text);
  }
  exit_failed = false;
  errors::SetErrorHandler(ComplainAtExit);
  errors::RunExitProcs();
  if (exit_failed) status = kExitCannot;
  errors::SetErrorHandler(nullptr);
  return StatusAfterOutput(status);
}

}  // namespace companions
