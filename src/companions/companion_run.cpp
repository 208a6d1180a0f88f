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

// Replaces the halt band: the run ends with the error as a message.
void ThrowFailure() {
  int code = errors::ErrorCode();
  if (code == 0) return;
  std::string text = "Error #" + std::to_string(code) + " (" +
                     std::string(errors::ErrorText(code)) + ") " + errors::ErrorMessage();
  errors::ClearError();
  throw Failure{ToUtf8(text)};
}

}  // namespace

void OpenTableInArea1(std::string_view table_name) {
  table::Select(1);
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

int Run(int (*body)()) {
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
  try {
    errors::RunExitProcs();
  } catch (const Failure& failure) {
    Complain(failure.text);
    status = kExitCannot;
  }
  errors::SetErrorHandler(nullptr);
  return status;
}

}  // namespace companions
