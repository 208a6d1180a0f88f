// Printer and alternate-file output on a headless screen, with the printer at a file, a command,
// a full device and injected failures: the bytes that arrive, the conditions and their
// messages, the waiting loop, the form feed question and the alternate file's names and modes.
#include "output/output.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "errors/errors.h"
#include "platform/headless.h"
#include "platform/printer.h"
#include "platform/system.h"
#include "runtime/runtime.h"
#include "screen/clock.h"
#include "screen/screen_fixture.h"
#include "support/sandbox.h"

namespace {

namespace printer = platform::printer;

// Drives printing and the alternate file through the output calls and reads back the bytes that
// reached the disk. A test points FOLIANTA_PRINTER at a file, a command or a device, resets the
// printer, and may queue failing attempts with a status byte. Waiting and questions are watched by
// an idle procedure that runs while the program polls for keys, notes the top line and can feed
// keys. These procedures capture nothing, so what they share with a test goes through statics. A
// missing file reads as empty text here, just like an empty one.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A whole screen row holding the text.
std::string Row(std::string text) {
  // Pads with blanks to the full 80 columns, so a comparison also proves that nothing of the
  // earlier line is left beside a message.
  text.resize(80, ' ');
  return text;
}

class PrintOutputTest : public screen_test::HeadlessScreen {
 protected:
  // A failed ASSERT leaves a test before its own clean-up, so the idle procedure and the variable
  // are cleared here, before the screen they may use is taken down.
  void TearDown() override {
    runtime::SetIdleProc(nullptr);
    unsetenv("FOLIANTA_PRINTER");
    HeadlessScreen::TearDown();
  }

  // The variable is set before Reset, so the printer starts afresh with the new destination.
  void PrinterAt(const std::string& destination) {
    setenv("FOLIANTA_PRINTER", destination.c_str(), 1);
    printer::Reset();
  }

  // Prints the text as the reports do: on, write, off, eject.
  static void Print(const std::string& text) {
    output::PrinterOn();
    output::Write(text);
    output::PrinterOff();
    output::EJECT();
  }

  // Every distinct top line seen while the program polled for keys, in order.
  static inline std::vector<std::string> top_lines;
  // Compares with the last entry alone: a message polled many times is noted once, but one that
  // returns after another is noted again. The list is static, so a test clears it before use.
  static void NoteTopLine() {
    std::string line = Text(1);
    if (top_lines.empty() || top_lines.back() != line) top_lines.push_back(line);
  }

  // Has to stand before dir_, which is initialised from it. Relative names such as report are
  // expected in this directory.
  test_support::Sandbox sandbox_{"output"};
  const std::filesystem::path dir_ = sandbox_.dir();
};

TEST_F(PrintOutputTest, PrinterAtAFileReceivesTheBytesAndOneFormFeed) {
  // Text already in the file shows that the printer appends and does not overwrite.
  std::ofstream(dir_ / "lp.out") << "earlier job|";
  PrinterAt((dir_ / "lp.out").string());
  ASSERT_TRUE(output::PrinterReady(0));
  Print(std::string(300, 'x') + "\r\nend\r\n");
  EXPECT_EQ(ReadAll(dir_ / "lp.out"), "earlier job|" + std::string(300, 'x') + "\r\nend\r\n\f");
  EXPECT_EQ(errors::ErrorCode(), 0);
}

TEST_F(PrintOutputTest, PrinterCommandGetsTheWholeJobWhenThePageIsEjected) {
  // A leading | makes the rest of the destination a command that receives the job as its input.
  PrinterAt("|cat > " + (dir_ / "job.out").string());
  ASSERT_TRUE(output::PrinterReady(0));
  output::PrinterOn();
  output::Write("line one\r\nline two\r\n");
  output::PrinterOff();
  EXPECT_FALSE(std::filesystem::exists(dir_ / "job.out")) << "sent before the page ended";
  output::EJECT();
  // Read straight after EJECT, so the call must not return before the command has finished
  // writing.
  EXPECT_EQ(ReadAll(dir_ / "job.out"), "line one\r\nline two\r\n\f");
}

TEST_F(PrintOutputTest, DestinationsThatCannotPrintAreNotReady) {
  for (const std::string& destination :
       {std::string("/no/such/directory/lp"), std::string("|no-such-spooler-here -d x"),
        std::string("|")}) {
    PrinterAt(destination);
    EXPECT_FALSE(output::PrinterReady(0)) << destination;
    EXPECT_EQ(output::PrinterState(), 0) << destination;
  }
  // Without FOLIANTA_PRINTER and without lp on the PATH there is no printer at all.
  unsetenv("FOLIANTA_PRINTER");
  // The string keeps its own copy of PATH, which is put back below because the whole process
  // shares it. With PATH at a directory that holds no lp, the default destination is empty.
  std::string path = platform::GetEnv("PATH");
  setenv("PATH", dir_.c_str(), 1);
  printer::Reset();
  EXPECT_EQ(printer::Destination(0), "");
  EXPECT_FALSE(output::PrinterReady(0));
  setenv("PATH", path.c_str(), 1);
}

TEST_F(PrintOutputTest, ConditionsAndMessagesFollowTheStatusByte) {
  PrinterAt((dir_ / "lp.out").string());
  // In this table the statuses with bit 0x08 set give 0, or 32 when 0x20 is set as well; the two
  // without it give 64.
  struct Case {
    uint8_t status;
    int condition;
    const char* message;
  } cases[] = {
      {0x08, 0, "Printer NOT selected."},
      {0x18, 0, "Printer NOT selected."},
      {0x28, 32, "Paper OUT."},
      {0x00, 64, "Not Selected or Paper Out."},
      {0x30, 64, "Not Selected or Paper Out."},
  };
  for (const Case& c : cases) {
    printer::FailNextAttempts(1, c.status);
    int condition = output::PrinterState();
    EXPECT_EQ(condition, c.condition) << int(c.status);
    EXPECT_EQ(output::StateMessage(condition), c.message);
  }
  // Each queued failure was used up by one PrinterState call, so this one reaches the working file
  // and reports ready, for which there is no message.
  EXPECT_EQ(output::PrinterState(), 16);
  EXPECT_EQ(output::StateMessage(16), "");
}

// Two failures, the second of another kind, then the printer works: the message follows the
// condition and the wait ends by itself, with every byte printed once.
TEST_F(PrintOutputTest, WaitEndsByItselfWhenThePrinterRecovers) {
  PrinterAt((dir_ / "lp.out").string());
  screen::WriteAt(1, 1, "the top line", 0x1F);
  top_lines.clear();
  bool switched = false;
  static bool* flag = nullptr;
  flag = &switched;
  runtime::SetIdleProc([] {
    NoteTopLine();
    // Runs once, at the first poll: the 0x08 failure still queued gives way to a single 0x28. The
    // next attempt therefore reports paper out, and the one after it succeeds.
    if (!*flag) printer::FailNextAttempts(1, 0x28);
    *flag = true;
  });
  printer::FailNextAttempts(2, 0x08);
  output::PrinterOn();
  output::Write("abc");
  runtime::SetIdleProc(nullptr);
  ASSERT_EQ(top_lines.size(), 2u);
  EXPECT_EQ(top_lines[0], Row("Printer NOT selected. Waiting for printer.  Press <Esc> to abort."));
  EXPECT_EQ(top_lines[1], Row("Paper OUT. Waiting for printer.  Press <Esc> to abort."));
  EXPECT_EQ(Text(1, 1, 12), "the top line");
  EXPECT_FALSE(screen::ClockRunning());  // a clock that was off stays off
  EXPECT_EQ(errors::ErrorCode(), 0);
  output::PrinterOff();
  output::EJECT();
  EXPECT_EQ(ReadAll(dir_ / "lp.out"), "abc\f");
}

TEST_F(PrintOutputTest, EscWhileWaitingForAFullDeviceAbortsWith160) {
  // This device opens normally and fails each write for lack of space, so it passes the ready
  // check and the trouble starts at Write.
  PrinterAt("/dev/full");
  ASSERT_TRUE(output::PrinterReady(0));
  top_lines.clear();
  runtime::SetIdleProc([] {
    NoteTopLine();
    platform::headless::FeedKeys("\x1b");
  });
  output::PrinterOn();
  output::Write("abc");
  runtime::SetIdleProc(nullptr);
  ASSERT_FALSE(top_lines.empty());
  EXPECT_EQ(top_lines[0], Row("Paper OUT. Waiting for printer.  Press <Esc> to abort."));
  EXPECT_EQ(errors::ErrorCode(), 160);
  EXPECT_EQ(errors::ErrorMessage(), "Program Aborted by User due to Printer Error.");
}

TEST_F(PrintOutputTest, EjectQuestionAbortRetryIgnore) {
  PrinterAt((dir_ / "lp.out").string());
  struct Case {
    std::string keys;
    int failures;
    int error;
    std::string printed;
  } cases[] = {
      {"a", 1, 160, ""}, {"r", 1, 0, "\f"}, {"I", 3, 0, ""}, {"x", 1, 0, ""}, {"rx", 2, 0, "\f"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(dir_ / "lp.out");
    // A printer still holding the removed file open would write where ReadAll cannot see it, so
    // the reset follows the removal.
    printer::Reset();
    errors::ClearError();
    std::string question;
    static std::string* seen = nullptr;
    seen = &question;
    runtime::SetIdleProc([] {
      if (seen->empty()) *seen = Text(1, 1, 56);
    });
    platform::headless::FeedKeys(c.keys);
    printer::FailNextAttempts(c.failures, 0x08);
    output::EJECT();
    runtime::SetIdleProc(nullptr);
    // Drops failures a case did not use up, such as those left of the three queued for I, before
    // they can reach the next case.
    printer::FailNextAttempts(0, 0);
    printer::CloseAll();
    EXPECT_EQ(errors::ErrorCode(), c.error) << c.keys;
    EXPECT_EQ(ReadAll(dir_ / "lp.out"), c.printed) << c.keys;
    if (c.error != 0) {
      // The message shows the status in decimal: the queued 0x08 is printed as 8.
      EXPECT_EQ(errors::ErrorMessage(), "Printer status 8 [EJECT]");
    }
  }
}

TEST_F(PrintOutputTest, EjectQuestionShowsTheStatusAndPutsTheLineBack) {
  PrinterAt((dir_ / "lp.out").string());
  screen::WriteAt(1, 1, "the top line", 0x1F);
  std::string question;
  static std::string* seen = nullptr;
  seen = &question;
  runtime::SetIdleProc([] {
    *seen = Text(1, 1, 56);
    platform::headless::FeedKeys("i");
  });
  printer::FailNextAttempts(1, 0x28);
  output::EJECT();
  runtime::SetIdleProc(nullptr);
  // The bracketed 40 is status 0x28 in decimal. The question is 56 characters long with its
  // closing blank, which is why Text reads 56 columns.
  EXPECT_EQ(question, "[40] Printer is not available. Abort, Retry, or Ignore? ");
  EXPECT_EQ(Text(1, 1, 12), "the top line");
  EXPECT_FALSE(screen::ClockRunning());  // a clock that was off stays off
}

TEST_F(PrintOutputTest, AlternateFileNamesAndAppend) {
  std::filesystem::path deep = dir_;
  // Six names of 30 characters with their separators add 186 characters, which takes the path well
  // past 79.
  for (int i = 0; i < 6; ++i) deep /= "a_rather_long_directory_name_" + std::to_string(i);
  std::filesystem::create_directories(deep);
  std::ofstream(dir_ / "REPORT.LST") << "kept|";
  struct Case {
    std::string name_and_options;
    std::filesystem::path file;
    std::string content;
  } cases[] = {
      {"report", dir_ / "REPORT.TXT", "new"},
      {"  report.lst  append", dir_ / "REPORT.LST", "kept|new"},
      {"fresh.lst append", dir_ / "FRESH.LST", "new"},
      {(deep / "x").string(), deep / "X.TXT", "new"},
  };
  for (const Case& c : cases) {
    output::SetAlternateTo(c.name_and_options);
    ASSERT_TRUE(output::AlternateOpen()) << c.name_and_options;
    output::AlternateOn();
    output::Write("new");
    output::AlternateOff();
    output::Write("not written");
    // An empty name closes the file, so its content is complete before it is read back.
    output::SetAlternateTo("");
    EXPECT_FALSE(output::AlternateOpen());
    EXPECT_EQ(ReadAll(c.file), c.content) << c.name_and_options;
  }
  EXPECT_GT((deep / "X.TXT").string().size(), 79u);
}

TEST_F(PrintOutputTest, AlternateOnWithoutAFileChangesNothing) {
  output::AlternateOn();
  EXPECT_FALSE(output::AlternateIsOn());
  output::SetAlternateTo("/no/such/directory/out");
  EXPECT_EQ(errors::ErrorCode(), 3);
  // rfind with position 0 can match just at the start, so this checks the prefix and leaves the
  // rest of the message open.
  EXPECT_EQ(errors::ErrorMessage().rfind("Error creating alternate file: ", 0), 0u);
  EXPECT_FALSE(output::AlternateOpen());
  output::AlternateOn();
  EXPECT_FALSE(output::AlternateIsOn());
}

TEST_F(PrintOutputTest, ExitProcedureLeavesTheAlternateFileWhole) {
  output::Start();
  output::SetAlternateTo("big.txt");
  output::AlternateOn();
  std::string line(99, 'y');
  for (int i = 0; i < 2000; ++i) output::WriteLine(line);
  // Nothing has closed the file yet, so the exit procedures must write out what is still held
  // back.
  errors::RunExitProcs();
  // Each line is 99 characters plus carriage return and line feed, 101 bytes, which makes 202000
  // for 2000 lines.
  EXPECT_EQ(std::filesystem::file_size(dir_ / "BIG.TXT"), 2000u * 101u);
  EXPECT_FALSE(output::AlternateOpen());
}

}  // namespace
