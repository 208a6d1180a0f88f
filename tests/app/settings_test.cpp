// FO.CFG read at start and written by the F4 dialog: the values, their corrections, the colour
// rule, short files and bare line feeds, the input/output halts, and the dialog on screen.
#include "app/settings.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/handlers.h"
#include "catalogue_fixture.h"
#include "output/output.h"
#include "platform/files.h"
#include "runtime/runtime.h"

namespace app_test {
namespace {

using SettingsTest = CatalogueTest;

const std::string kCtrlW = "\x17";
const std::string kF4 = F(4);

void WriteFile(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// Reads FO.CFG with these bytes into fresh settings.
app::Settings ReadFrom(const std::string& bytes) {
  WriteFile("FO.CFG", bytes);
  app::Reset();
  app::ReadSettings();
  return app::AppState().settings;
}

TEST_F(SettingsTest, DialogCorrections) {
  struct {
    int16_t typed;  // port as shown (1-4), or the margin or line count as typed
    int16_t saved;
  } ports[] = {{1, 0}, {4, 3}, {5, 0}, {0, 0}, {-1, 0}},
    tops[] = {{12, 0}, {7, 7}, {1, 1}, {10, 10}, {11, 0}, {0, 0}, {-3, 0}},
    lefts[] = {{15, 15}, {16, 0}, {1, 1}, {0, 0}},
    lines[] = {{25, 0}, {0, 0}, {66, 66}, {30, 30}, {29, 0}, {99, 99}, {-5, 0}};
  for (const auto& c : ports) {
    app::Settings s;
    s.printer_port = c.typed;
    app::CorrectSettings(s);
    EXPECT_EQ(s.printer_port, c.saved) << "port " << c.typed;
  }
  for (const auto& c : tops) {
    app::Settings s;
    s.top_margin = c.typed;
    app::CorrectSettings(s);
    EXPECT_EQ(s.top_margin, c.saved) << "top " << c.typed;
  }
  for (const auto& c : lefts) {
    app::Settings s;
    s.left_margin = c.typed;
    app::CorrectSettings(s);
    EXPECT_EQ(s.left_margin, c.saved) << "left " << c.typed;
  }
  for (const auto& c : lines) {
    app::Settings s;
    s.lines_per_page = c.typed;
    app::CorrectSettings(s);
    EXPECT_EQ(s.lines_per_page, c.saved) << "lines " << c.typed;
  }
}

TEST_F(SettingsTest, ReadsTheEightLines) {
  app::Settings s = ReadFrom("2\r\n3\r\n12\r\n66\r\n\x9C\r\n  Shelf No\r\nBinding\r\n5\r\n");
  EXPECT_EQ(s.printer_port, 2);
  EXPECT_EQ(s.top_margin, 3);
  EXPECT_EQ(s.left_margin, 12);
  EXPECT_EQ(s.lines_per_page, 66);
  EXPECT_EQ(s.money_symbol, "\x9C");
  EXPECT_EQ(s.label1, "  Shelf No");
  EXPECT_EQ(s.label2, "Binding");
  EXPECT_EQ(s.background, "5");
  EXPECT_EQ(output::PrinterPort(), 2) << "printing goes to LPT3";
}

TEST_F(SettingsTest, LineEndsLengthsAndShortFiles) {
  // Bare line feeds, and a last line without any line end.
  app::Settings s = ReadFrom("1\n2\n3\n40\n#\nLabel One\nLabel Two\n6");
  EXPECT_EQ(s.lines_per_page, 40);
  EXPECT_EQ(s.label1, "Label One");
  EXPECT_EQ(s.label2, "Label Two");
  EXPECT_EQ(s.background, "6");
  // Values are used as they stand; a number may be followed by a blank and more; texts are cut.
  s = ReadFrom(" 250 lines\r\n-4\r\n+7\r\n0\r\nEUR\r\nA very long label\r\n\r\n3\r\n");
  EXPECT_EQ(s.printer_port, 250);
  EXPECT_EQ(s.top_margin, -4);
  EXPECT_EQ(s.left_margin, 7);
  EXPECT_EQ(s.lines_per_page, 0);
  EXPECT_EQ(s.money_symbol, "E");
  EXPECT_EQ(s.label1, "A very lon");
  EXPECT_EQ(s.label2, "");
  // A file of three lines keeps the defaults of the other five.
  s = ReadFrom("1\r\n8\r\n9\r\n");
  EXPECT_EQ(s.printer_port, 1);
  EXPECT_EQ(s.top_margin, 8);
  EXPECT_EQ(s.left_margin, 9);
  app::Settings defaults;
  EXPECT_EQ(s.lines_per_page, defaults.lines_per_page);
  EXPECT_EQ(s.money_symbol, defaults.money_symbol);
  EXPECT_EQ(s.label1, defaults.label1);
  EXPECT_EQ(s.label2, defaults.label2);
  EXPECT_EQ(s.background, "1");
}

TEST_F(SettingsTest, BackgroundOutsideOneToSevenIsBlue) {
  const std::string head = "0\r\n5\r\n5\r\n60\r\n$\r\n      ISBN\r\nMedia Type\r\n";
  struct {
    std::string line;
    std::string background;
  } cases[] = {{"1", "1"}, {"7", "7"}, {"4", "4"},    {"9", "1"},   {"", "1"},
               {"0", "1"}, {"8", "1"}, {"\x1B", "1"}, {"07", "07"}, {"2x", "2x"}};
  for (const auto& c : cases) {
    EXPECT_EQ(ReadFrom(head + c.line + "\r\n").background, c.background) << c.line;
  }
  // Seven lines: the colour line is missing.
  EXPECT_EQ(ReadFrom(head).background, "1");
}

TEST_F(SettingsTest, MissingFileKeepsTheDefaults) {
  app::Reset();
  app::ReadSettings();
  EXPECT_EQ(app::SettingsText(app::AppState().settings),
            "0\r\n5\r\n5\r\n60\r\n$\r\n      ISBN\r\nMedia Type\r\n1\r\n");
  EXPECT_FALSE(std::filesystem::exists("FO.CFG"));
}

// A line that holds no number stops the start before any table is made, naming file and line.
TEST_F(SettingsTest, MalformedNumberHaltsWithInvalidNumericFormat) {
  struct {
    std::string bytes;
    int line;
  } cases[] = {{"0\r\n5\r\nten\r\n60\r\n", 3},
               {"x\r\n", 1},
               {"0\r\n\r\n5\r\n", 2},
               {"0\r\n5\r\n5\r\n6O\r\n", 4},
               {"99999\r\n", 1}};
  for (const auto& c : cases) {
    platform::ResetAll();
    WriteFile("FO.CFG", c.bytes);
    EXPECT_EQ(Run({}), End::kHalt) << c.bytes;
    EXPECT_EQ(halt_code_, 106);
    std::string band = platform::headless::AfterCloseText();
    EXPECT_NE(band.find("Invalid numeric format"), std::string::npos) << band;
    EXPECT_NE(band.find("Invalid number in FO.CFG, line " + std::to_string(c.line)),
              std::string::npos)
        << band;
    EXPECT_FALSE(std::filesystem::exists("FO.DBF"));
    EXPECT_EQ(ReadFile("FO.CFG"), c.bytes);
  }
}

TEST_F(SettingsTest, ReadFailureHaltsWithDiskReadError) {
  WriteFile("FO.CFG", "0\r\n7\r\n");
  app::Reset();
  runtime::Start();
  platform::FailNthIo(platform::IoKind::kRead, 1, 100);
  int code = 0;
  try {
    app::ReadSettings();
  } catch (const errors::Halt& halt) {
    code = halt.code;
  }
  platform::FailNthIo(platform::IoKind::kRead, 0, 0);
  EXPECT_EQ(code, 100);
  EXPECT_NE(platform::headless::AfterCloseText().find("Error reading FO.CFG [ReadSettings]"),
            std::string::npos);
  EXPECT_EQ(app::AppState().settings.top_margin, 5);
}

// What F4 shows, the fields filled from the settings and the shown port 1 for LPT1.
TEST_F(SettingsTest, DialogShowsTheSettings) {
  std::string before;
  Run({{kF4, [&] { before = Snapshot(); }},
       {kCtrlW,
        [] {
          EXPECT_TRUE(At(32, 10, "Printer Settings")) << Screen();
          EXPECT_TRUE(At(27, 11, "LPT Printer Port........:  1"));
          EXPECT_TRUE(At(27, 12, "Top Margin (lines)......:  5"));
          EXPECT_TRUE(At(27, 13, "Left Margin (characters):  5"));
          EXPECT_TRUE(At(27, 14, "Lines Per Page..........: 60"));
          EXPECT_TRUE(At(32, 16, "System Settings"));
          EXPECT_TRUE(At(22, 17, "Monetary Symbol.........: $"));
          EXPECT_TRUE(At(22, 18, "Definable Field #1......:       ISBN"));
          EXPECT_TRUE(At(22, 19, "Definable Field #2......: Media Type"));
          EXPECT_EQ(CharAt(20, 9), 201);
          EXPECT_EQ(CharAt(60, 20), 188);
          EXPECT_EQ(AttrAt(32, 10), 0x70);
          EXPECT_TRUE(app::AppState().command_active);
        }},
       {"4",
        [] {
          EXPECT_TRUE(OnScreen("Main screen background?")) << Screen();
          EXPECT_TRUE(OnScreen(" 1)Blue \xDC  2)Red    3)Green "));
          EXPECT_EQ(screen::WindowStackDepth(), 1);
        }},
       {"", [&] {
          EXPECT_EQ(Snapshot(), before) << Screen();
          EXPECT_FALSE(app::AppState().command_active);
        }}});
  EXPECT_EQ(ReadFile("FO.CFG"), "0\r\n5\r\n5\r\n60\r\n$\r\n      ISBN\r\nMedia Type\r\n4\r\n");
}

// Typed values are corrected before they are saved; the next start reads what was saved.
TEST_F(SettingsTest, DialogSavesCorrectedValues) {
  Run({{kF4 + "5" + "12" + "10" + "25" + kCtrlW + "7", nullptr}});
  EXPECT_EQ(ReadFile("FO.CFG"), "0\r\n0\r\n10\r\n0\r\n$\r\n      ISBN\r\nMedia Type\r\n7\r\n");
  platform::ResetAll();
  Run({{kF4,
        [] {
          EXPECT_EQ(app::AppState().settings.left_margin, 10);
          EXPECT_EQ(AttrAt(4, 3), 0x7F) << "white on light grey";
        }},
       {kCtrlW + "\x1B", [] { EXPECT_TRUE(At(27, 13, "Left Margin (characters): 10")); }}});
  // Esc at the colour question stores the Esc code, which the next start reads as blue.
  EXPECT_EQ(ReadFile("FO.CFG"), "0\r\n0\r\n10\r\n0\r\n$\r\n      ISBN\r\nMedia Type\r\n\x1B\r\n");
  platform::ResetAll();
  Run({{"", [] {
          EXPECT_EQ(app::AppState().settings.background, "1");
          EXPECT_EQ(AttrAt(4, 3), 0x1F) << "white on blue";
        }}});
}

// F4 inside the dialog does nothing: seven of them do not nest seven get levels.
TEST_F(SettingsTest, F4InsideTheDialogDoesNothing) {
  std::string keys = kF4;
  for (int i = 0; i < 7; ++i) keys += kF4;
  End end = Run({{keys + "3" + kCtrlW, nullptr},
                 {"2", [] { EXPECT_TRUE(OnScreen("Main screen background?")) << Screen(); }},
                 {"Q", [] { EXPECT_EQ(forms::CurrentLevel(), 1); }},
                 {"Y", nullptr}});
  EXPECT_EQ(end, End::kQuit);
  EXPECT_EQ(ReadFile("FO.CFG"), "2\r\n5\r\n5\r\n60\r\n$\r\n      ISBN\r\nMedia Type\r\n2\r\n");
  EXPECT_EQ(output::PrinterPort(), 2) << "the saved port is used at once";
}

// A new FO.CFG replaces the old one whole, and no temporary file stays behind.
TEST_F(SettingsTest, SavingReplacesTheFile) {
  WriteFile("FO.CFG", "1\r\n2\r\n3\r\n40\r\n#\r\nFirst\r\nSecond\r\n5\r\n" + std::string(500, 'x'));
  Run({{kF4 + kCtrlW + "6", nullptr}});
  EXPECT_EQ(ReadFile("FO.CFG"), "1\r\n2\r\n3\r\n40\r\n#\r\nFirst\r\nSecond\r\n6\r\n");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(std::count(names.begin(), names.end(), "FO.$$$"), 0);
}

}  // namespace
}  // namespace app_test
