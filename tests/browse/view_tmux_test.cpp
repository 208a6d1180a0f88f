// View on the real program in tmux: a catalogue of 40 books, scrolled down and right in the
// browser, Enter on a book, and the main screen shows that book.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "e2e/tmux_session.h"
#include "errors/errors.h"
#include "platform/reset.h"
#include "runtime/runtime.h"
#include "schema/records.h"
#include "schema/tables.h"
#include "table/table.h"

namespace {

using e2e::ProgramPath;
using e2e::TmuxSession;

// Writes FO.DBF with books "Author 01" ... "Author 40", titled "Title 01" ...
void WriteCatalogue(const std::string& path, int books) {
  platform::ResetAll();
  errors::SetReportAtOnce(false);
  table::Start();
  std::vector<table::FieldEntry> fields = schema::CatalogueFields("FO.DBF");
  table::CreateDbf(path, fields);
  schema::BookRecord book;
  table::Select(1);
  table::USE(path, book);
  for (int i = 1; i <= books; ++i) {
    book = schema::BookRecord();
    char number[12];  // room for any int, so the format cannot truncate
    std::snprintf(number, sizeof number, "%02d", i);
    book.author.assign(std::string("Author ") + number);
    book.title.assign(std::string("Title ") + number);
    book.subject.assign(std::string("Subject ") + number);
    table::Append();
  }
  table::CloseDbf();
  ASSERT_EQ(errors::ErrorCode(), 0) << errors::ErrorMessage();
  platform::ResetAll();
}

TEST(ViewInTmux, ScrollDownAndRightThenEnterShowsTheBookOnTheMainScreen) {
  if (ProgramPath().empty()) GTEST_SKIP() << "FOLIANTA_BIN is not set";
  if (!e2e::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession tmux;
  ASSERT_NO_FATAL_FAILURE(WriteCatalogue((tmux.dir() / "FO.DBF").string(), 40));
  ASSERT_TRUE(tmux.Start("unset NO_COLOR\n" + e2e::Quote(ProgramPath()) + "\n"));
  ASSERT_TRUE(tmux.WaitFor("Author 01")) << tmux.Capture();
  tmux.SendKeys("v");
  ASSERT_TRUE(tmux.WaitFor("Press <ESC> or <Enter> to Exit")) << tmux.Capture();
  ASSERT_TRUE(tmux.WaitFor("AUTHOR")) << tmux.Capture();
  // Twenty rows down: record 21 on the bottom row of the sixteen; then one column right.
  for (int i = 0; i < 20; ++i) tmux.SendKeys("Down");
  ASSERT_TRUE(tmux.WaitFor("Author 21")) << tmux.Capture();
  std::string grid = tmux.Capture();
  EXPECT_EQ(grid.find("Author 05"), std::string::npos) << grid;  // scrolled off the top
  EXPECT_NE(grid.find("Author 06"), std::string::npos) << grid;
  tmux.SendKeys("Right");
  ASSERT_TRUE(TmuxSession::WaitUntil([&] {
    std::string screen = tmux.Capture();
    return screen.find("COAUTHOR") != std::string::npos &&
           screen.find("Author 21") == std::string::npos;
  })) << tmux.Capture();
  tmux.SendKeys("Enter");
  ASSERT_TRUE(TmuxSession::WaitUntil([&] {
    std::string screen = tmux.Capture();
    return screen.find("Author 21") != std::string::npos &&
           screen.find("Title 21") != std::string::npos &&
           screen.find("COAUTHOR") == std::string::npos;
  })) << tmux.Capture();
  tmux.SendKeys("q");
  tmux.SendKeys("y");
}

}  // namespace
