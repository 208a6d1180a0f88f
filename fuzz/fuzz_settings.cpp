// Reads arbitrary bytes as FO.CFG, as the catalogue does at start, and then writes the settings
// back and reads them again. A malformed file must end in an error code (reporting is off here),
// never a crash; what is read must fit the settings' widths and survive the round trip.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/handlers.h"
#include "app/settings.h"
#include "app/state.h"
#include "errors/errors.h"

namespace {

void EnterDir() {
  static const bool entered = [] {
    char pattern[] = "/tmp/fuzz_settings_XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr || chdir(made) != 0) std::abort();
    errors::SetReportAtOnce(false);
    return true;
  }();
  (void)entered;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterDir();
  {
    std::ofstream out(app::kSettingsFile, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  app::AppState().settings = app::Settings{};
  errors::ClearError();
  app::ReadSettings();
  if (errors::ErrorCode() != 0) return 0;
  const app::Settings read = app::AppState().settings;
  if (read.money_symbol.size() > 1 || read.label1.size() > 10 || read.label2.size() > 10) {
    std::abort();
  }
  app::WriteSettings();
  if (errors::ErrorCode() != 0) return 0;
  app::AppState().settings = app::Settings{};
  app::ReadSettings();
  const app::Settings again = app::AppState().settings;
  if (errors::ErrorCode() != 0 || again.printer_port != read.printer_port ||
      again.top_margin != read.top_margin || again.left_margin != read.left_margin ||
      again.lines_per_page != read.lines_per_page || again.background != read.background) {
    std::abort();
  }
  return 0;
}
