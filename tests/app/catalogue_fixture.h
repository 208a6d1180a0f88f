// The whole catalogue on the headless terminal, in a fresh directory with a fixed date, driven by
// a script of key strokes and screen checks.
//
// A script is a list of steps. Whenever the program waits for a key and the keys fed so far are
// used up, the checks up to the next keys run (they see the screen as the program left it), then
// those keys are fed. When the script is used up the run ends (ScriptEnded), unless the keys
// quit the program first. After the run the exit procedures have run, so the files are closed.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/catalogue.h"
#include "app/state.h"
#include "datetime/dates.h"
#include "datetime/times.h"
#include "dialogs/message_box.h"
#include "dialogs/progress.h"
#include "errors/errors.h"
#include "forms/forms.h"
#include "index/index.h"
#include "output/output.h"
#include "platform/console.h"
#include "platform/headless.h"
#include "platform/printer.h"
#include "platform/reset.h"
#include "platform/terminal.h"
#include "platform/ticker.h"
#include "runtime/runtime.h"
#include "schema/buffers.h"
#include "screen/clock.h"
#include "screen/menu.h"
#include "screen/screen.h"
#include "screen/window.h"
#include "support/sandbox.h"
#include "table/table.h"

namespace app_test {

// Key codes as the program reads them.
inline std::string Ext(int scan) {
  return std::string(1, '\0') + static_cast<char>(scan);
}
inline const std::string kEnter = "\r";
inline const std::string kEsc = "\x1b";
inline const std::string kEndForm = "\x17";  // Ctrl+W, the same as Ctrl+End in a form
inline const std::string kDown = Ext(80);
inline const std::string kUp = Ext(72);
inline const std::string kPgDn = Ext(81);
inline const std::string kPgUp = Ext(73);
inline const std::string kHome = Ext(71);
inline const std::string kEnd = Ext(79);
inline std::string F(int n) {
  return Ext(58 + n);
}

// The fixed day of every test; Today() is "03/15/2024".
inline const std::string kToday = "03/15/2024";

enum class End { kQuit, kScriptEnded, kHalt };

// Keys to feed once the program waits for a key and the earlier keys are used up, after the
// check has seen the screen. With `when`, the step waits until that text is on the screen (for
// the steps after a search or a pack, which look at the keyboard while they work).
struct Step {
  Step(std::string keys, std::function<void()> check, std::string when = "")
      : keys(std::move(keys)), check(std::move(check)), when(std::move(when)) {}
  std::string keys;
  std::function<void()> check;
  std::string when;
  bool raw = false;  // keys are terminal bytes, fed through the key decoder
};

// A step whose keys arrive as terminal bytes (escape sequences, UTF-8, bracketed paste).
inline Step Raw(std::string bytes, std::function<void()> check = nullptr) {
  Step step(std::move(bytes), std::move(check));
  step.raw = true;
  return step;
}

// Text pasted in a terminal with bracketed paste on.
inline std::string Pasted(const std::string& text) {
  return "\x1b[200~" + text + "\x1b[201~";
}

// Shell command output.
inline std::string Shell(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  pclose(pipe);
  return out;
}

// Rows (1-based) as text, columns from..to (1-based, inclusive).
inline std::string Text(int row, int from = 1, int to = 80) {
  return platform::headless::RowText(row - 1).substr(from - 1, to - from + 1);
}
inline uint8_t AttrAt(int col, int row) {
  return platform::GetCell(col - 1, row - 1).attr;
}
// True when the text stands at (col, row).
inline bool At(int col, int row, const std::string& text) {
  return Text(row, col, col + static_cast<int>(text.size()) - 1) == text;
}
// The whole screen as UTF-8 lines, for failure messages.
inline std::string Screen() {
  std::string all;
  for (int row = 0; row < platform::kScreenRows; ++row) {
    all += platform::headless::RowUtf8(row) + "\n";
  }
  return all;
}
inline bool OnScreen(const std::string& text) {
  for (int row = 1; row <= platform::kScreenRows; ++row) {
    if (Text(row).find(text) != std::string::npos) return true;
  }
  return false;
}

inline uint8_t CharAt(int col, int row) {
  return platform::GetCell(col - 1, row - 1).ch;
}
// Rows 2 to 25 with their attributes, to tell a screen given back exactly (row 1 holds the
// running clock).
inline std::string Snapshot() {
  std::string all;
  for (int row = 1; row < platform::kScreenRows; ++row) {
    all += platform::headless::RowText(row) + platform::headless::RowAttrs(row);
  }
  return all;
}

// Keys that add one book through the form: author, title, subject and the rest blank.
inline std::string AddBookKeys(const std::string& author, const std::string& title,
                               const std::string& subject = "") {
  return "A" + author + kEnter + kEnter + title + kEnter + subject + kEndForm;
}

class CatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("COUNTRY");
    unsetenv("FOLIANTA_PRINTER");
    sandbox_.emplace("app");
    dir_ = sandbox_->dir();
    platform::CloseTerminal();
    platform::headless::SetMonochrome(false);
    platform::OpenTerminal(platform::Backend::kHeadless);
    platform::SetClockSource([] {
      platform::LocalTime t;
      t.year = 2024;
      t.month = 3;
      t.day = 15;
      t.day_of_week = 5;
      t.hour = 10;
      t.minute = 30;
      return t;
    });
    platform::ResetAll();
  }

  void TearDown() override {
    platform::ResetAll();
    platform::CloseTerminal();
    platform::SetClockSource({});
    sandbox_.reset();
  }

  // Runs the catalogue over the script; the exit procedures run afterwards.
  End Run(std::vector<Step> steps) {
    steps_ = std::move(steps);
    next_ = 0;
    last_feed_ = std::chrono::steady_clock::now();
    current_ = this;
    runtime::SetIdleProc(&Idle);
    platform::headless::SetIdle(&Idle);
    End end = End::kQuit;
    try {
      app::RunCatalogue();
    } catch (const platform::headless::ScriptEnded&) {
      end = End::kScriptEnded;
    } catch (const errors::Halt& halt) {
      halt_code_ = halt.code;
      end = End::kHalt;
    }
    screen::StopClock();
    runtime::SetIdleProc(nullptr);
    platform::headless::SetIdle({});
    errors::RunExitProcs();
    current_ = nullptr;
    return end;
  }

  // Opens the book table again after a run, as the program leaves it, in area 1.
  void ReopenBooks() {
    platform::ResetAll();
    runtime::Start();
    table::Start();
    datetime::SetCenturyOn();
    table::USE("FO", schema::Records().book);
  }

  // The records of FO.DBF as read by dbfread, one line per record: the fields joined by "|",
  // the deletion mark first ("*" or " ").
  std::vector<std::string> DbfRows(const std::string& fields = "AUTHOR,TITLE") {
    std::string script =
        "import dbfread,sys\n"
        "t=dbfread.DBF('FO.DBF',load=True,char_decode_errors='replace',ignore_missing_memofile="
        "True)\n"
        "rows=[(' ',r) for r in t.records]+[('*',r) for r in t.deleted]\n"
        "for mark,r in rows:\n"
        "  print(mark+'|'.join(str(r[f]) for f in '" +
        fields + "'.split(',')))\n";
    std::string out = Shell("/usr/bin/python3 -c \"$(cat <<'EOF'\n" + script + "EOF\n)\" 2>&1");
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t nl; (nl = out.find('\n', start)) != std::string::npos; start = nl + 1) {
      lines.push_back(out.substr(start, nl - start));
    }
    return lines;
  }

  // Made in SetUp and removed in TearDown, so that a test that runs both again starts afresh.
  std::optional<test_support::Sandbox> sandbox_;
  std::filesystem::path dir_;
  int halt_code_ = 0;

 private:
  // Called whenever the program looks for a key and none is waiting.
  static void Idle() { current_->Poll(); }

  void Poll() {
    for (; next_ < steps_.size(); ++next_) {
      Step& step = steps_[next_];
      if (!step.when.empty() && !OnScreen(step.when)) return GiveUpAfterAWhile(step.when);
      if (step.check) step.check();
      if (!step.keys.empty()) {
        if (step.raw) {
          platform::headless::FeedInput(step.keys);
        } else {
          platform::headless::FeedKeys(step.keys);
        }
        last_feed_ = std::chrono::steady_clock::now();
        ++next_;
        return;
      }
    }
    throw platform::headless::ScriptEnded{};
  }

  void GiveUpAfterAWhile(const std::string& when) {
    // Generous, for the long packs and builds of large tables on a loaded machine.
    if (std::chrono::steady_clock::now() - last_feed_ < std::chrono::seconds(60)) return;
    ADD_FAILURE() << "never shown: " << when << "\n" << Screen();
    throw platform::headless::ScriptEnded{};
  }

  static inline CatalogueTest* current_ = nullptr;
  std::vector<Step> steps_;
  size_t next_ = 0;
  std::chrono::steady_clock::time_point last_feed_;
};

}  // namespace app_test
