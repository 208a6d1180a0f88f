// The reference screens: the F1 help page and the clock, F3 over a form, F5's facts in both
// display kinds, and the screens giving back what they covered.
#include "app/help.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "catalogue_fixture.h"
#include "support/fifo.h"

namespace app_test {
namespace {

using HelpTest = CatalogueTest;

// 84 is the scan code a PC keyboard gives for Shift+F1; it has no character, so it is sent as an
// extended key.
const std::string kShiftF1 = Ext(84);

TEST_F(HelpTest, HelpPageStopsTheClockWhileItShows) {
  std::string before;
  Run({{F(1), [&] { before = Snapshot(); }},
       {" ",
        [] {
          EXPECT_FALSE(screen::ClockRunning());
          EXPECT_EQ(CharAt(1, 1), 201);
          EXPECT_EQ(CharAt(80, 25), 188);
          EXPECT_TRUE(At(31, 1, "[ Folianta II Help ]")) << Screen();
          EXPECT_TRUE(At(3, 2,
                         "   To view the full Folianta II manual if it is on disk, press "
                         "Shift+F1."));
          EXPECT_TRUE(At(3, 3, "\xDA Basics " + std::string(67, '\xC4') + "\xBF"));
          EXPECT_TRUE(At(3, 4,
                         "\xB3 Use the cursor keys to select an action, such as adding a "
                         "book.  You can  \xB3"));
          EXPECT_TRUE(At(3, 6, "\xC0" + std::string(75, '\xC4') + "\xD9"));
          EXPECT_TRUE(At(3, 7, "    You can select VIEW to browse through your books"));
          EXPECT_TRUE(At(3, 18,
                         "the REPORT and the VIEW window.  The report will be in the "
                         "ORDER specified."));
          EXPECT_TRUE(
              At(2, 19, std::string(27, '\xCD') + "[ Function Keys ]" + std::string(34, '\xCD')));
          EXPECT_TRUE(At(3, 20, "Shift+F1 - View Folianta II Manual   \xB3    F6 - Add Wants"));
          EXPECT_TRUE(At(3, 21, "F2 - Lend or Return Book             \xB3    F7 - Edit Wants"));
          EXPECT_TRUE(At(5, 25, "[ Shift+F2 - List Books on Loan ]")) << Screen();
          EXPECT_TRUE(At(43, 25, "[ Shift+F3 - Collection at a Glance ]")) << Screen();
          EXPECT_TRUE(At(3, 24, "F5 - Display Machine Information     \xB3   F10 - Contacts"));
          for (int row = 20; row <= 24; ++row) EXPECT_EQ(CharAt(40, row), 179) << row;
          EXPECT_EQ(AttrAt(3, 2), 0x4F);
          EXPECT_EQ(screen::WhereX(), 80);
          EXPECT_EQ(screen::WhereY(), 25);
        }},
       {"", [&] {
          EXPECT_TRUE(screen::ClockRunning());
          EXPECT_EQ(Snapshot(), before) << Screen();
          EXPECT_EQ(screen::WindowStackDepth(), 0);
          EXPECT_EQ(screen::ColorStackDepth(), 0);
        }}});
}

// F3 from inside the edit form shows the grades over it; the next key goes back to the form,
// which goes on editing.
TEST_F(HelpTest, ConditionsOverTheEditFormReturnToIt) {
  // Holds the edit form as it stood just before F3. The space that closes the grades must not
  // reach the form as typing, or the later comparison with this snapshot would fail.
  std::string form;
  Run({{AddBookKeys("Austen", "Emma") + "E", nullptr},
       {F(3), [&] { form = Snapshot(); }},
       {" ",
        [] {
          EXPECT_TRUE(At(5, 5, "\xC9")) << Screen();
          EXPECT_TRUE(At(32, 5, "[ Condition ]"));
          EXPECT_TRUE(At(8, 6, "The condition of a book is graded for both the book and the"));
          EXPECT_TRUE(At(8, 9, "     Fine - As new or better.  No flaws whatsoever."));
          EXPECT_TRUE(At(8, 15, "ExLibrary - Any book that is XLib should be clearly noted."));
          EXPECT_EQ(AttrAt(8, 6), 0x4F);
          // 0x08 is dark grey on black, the colours given to the cells that the box's shadow falls
          // on.
          EXPECT_EQ(AttrAt(73, 10), 0x08) << "shadow";
        }},
       {"B" + kEndForm, [&] { EXPECT_EQ(Snapshot(), form) << Screen(); }}});
  // The B typed after the return replaced the first letter of Austen, which shows that the form
  // was still in the author field, at its first column, and still saved what was typed.
  EXPECT_EQ(DbfRows(), std::vector<std::string>{" Busten|EMMA"});
}

// A manual of 60 lines with chapters A (line 2) and B (line 40); its file name in lower case.
void WriteManual() {
  // Binary mode writes the CR LF pairs as they are given. Only the lines "A - Alpha" and "B -
  // Beta" have "-" as their third character; the filler lines have "n" there, so they cannot be
  // taken for topics.
  std::ofstream doc("fo.doc", std::ios::binary);
  doc << "Intro\r\nA - Alpha\r\n";
  for (int i = 3; i < 40; ++i) doc << "line " << i << "\r\n";
  doc << "B - Beta\r\n";
  for (int i = 41; i <= 60; ++i) doc << "line " << i << "\r\n";
}

// Shift+F1 shows the manual with topic jumps; Esc gives back the screen, colours and the flag.
TEST_F(HelpTest, ManualJumpsToTopicsAndGivesTheScreenBack) {
  WriteManual();
  std::string before;
  Run({{kShiftF1, [&] { before = Snapshot(); }},
       {"b",
        [] {
          EXPECT_TRUE(At(21, 1, "Movement Keys:")) << Screen();
          EXPECT_TRUE(At(3, 4, "Intro "));
          EXPECT_TRUE(At(3, 5, "A - Alpha "));
          // The flag is set while the manual is shown and must be clear again after Esc, as the
          // last step checks.
          EXPECT_TRUE(app::AppState().command_active);
        }},
       {"a", [] { EXPECT_TRUE(At(3, 4, "B - Beta ")) << Screen(); }},
       {kEsc, [] { EXPECT_TRUE(At(3, 4, "A - Alpha ")) << Screen(); }},
       {"", [&] {
          EXPECT_EQ(Snapshot(), before) << Screen();
          EXPECT_FALSE(app::AppState().command_active);
          // The text colour and the cursor are state outside the snapshot's comparison, so they
          // are checked by themselves; 0x1F is bright white on blue.
          EXPECT_EQ(screen::SayColor(), 0x1F);
          EXPECT_FALSE(screen::CursorVisible());
        }}});
}

// No manual is written here, so Shift+F1 has nothing to show. The notice must come instead, and
// the space that answers it must leave the screen as it was.
TEST_F(HelpTest, MissingManualGivesTheNotice) {
  std::string before;
  Run({{kShiftF1, [&] { before = Snapshot(); }},
       {" ", [] { EXPECT_TRUE(OnScreen(app::kNoManual)) << Screen(); }},
       {"", [&] { EXPECT_EQ(Snapshot(), before) << Screen(); }}});
}

// FO.DOC as a FIFO is refused at once, never waited on; FO.DOC of 2 GiB without a line end is
// still being read for its first page when Esc comes, and Esc gives it up. Either way the
// notice follows and the screen comes back.
TEST_F(HelpTest, ManualThatCannotBeShownGivesTheNotice) {
  for (bool fifo : {true, false}) {
    SCOPED_TRACE(fifo ? "FIFO" : "huge");
    TearDown();
    SetUp();
    std::optional<test_support::Fifo> pipe;
    if (fifo) {
      pipe.emplace((dir_ / "FO.DOC").string());
    } else {
      std::ofstream("FO.DOC").close();
      ASSERT_EQ(truncate("FO.DOC", 2LL << 30), 0);
    }
    std::string before;
    std::vector<Step> steps = {{kShiftF1, [&] { before = Snapshot(); }}};
    if (!fifo) steps.push_back({kEsc, nullptr});  // taken while the first page is looked for
    steps.push_back({" ", [] { EXPECT_TRUE(OnScreen(app::kNoManual)) << Screen(); }});
    steps.push_back({"", [&] { EXPECT_EQ(Snapshot(), before) << Screen(); }});
    Run(steps);
    if (pipe) {
      EXPECT_FALSE(pipe->Released());
    }
  }
}

// The manual as shipped: every line fits the viewer's 74 columns, and the topic lines (third
// character "-") are exactly the chapter lines, each letter once in the contents and once as
// its chapter's heading.
TEST(Manual, LinesFitAndOnlyChapterLinesAreTopics) {
  // The directory of the sources is fixed when the test is built, so the manual is found from
  // whatever directory the test is started in.
  const std::filesystem::path source = FOLIANTA_SOURCE_DIR;
  std::ifstream doc(source / "docs" / "FO.DOC", std::ios::binary);
  ASSERT_TRUE(doc);
  std::map<char, int> topics;
  std::string line;
  int number = 0;
  while (std::getline(doc, line)) {
    ++number;
    // In binary mode getline leaves the CR at the end of the line. It has to go before the length
    // is taken, or a line of exactly 74 characters would count as 75.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    EXPECT_LE(line.size(), 74u) << "line " << number;
    // The length is tested first, so that line[2] is read only where there is a third character.
    if (line.size() < 3 || line[2] != '-') continue;
    EXPECT_TRUE(line[0] >= 'A' && line[0] <= 'Z' && line[1] == ' ') << "line " << number;
    ++topics[line[0]];
  }
  EXPECT_LE(number, 1000);
  // Without this a manual with no topics would pass, since the loop below would then have nothing
  // to check.
  EXPECT_GT(topics.size(), 20u);
  for (const auto& [letter, count] : topics) EXPECT_EQ(count, 2) << letter;
}

// One kind of display and the texts the box must show for it. The numbers are held as text because
// they are compared with the screen; name becomes the end of the test's name.
struct InfoCase {
  const char* name;
  bool monochrome;
  const char* type;
  const char* adapter;
  const char* mode;
  const char* mode_name;
  const char* colour;
};

class MachineInfoTest : public CatalogueTest, public ::testing::WithParamInterface<InfoCase> {};

TEST_P(MachineInfoTest, FactsOfTheDisplayAndTheOrder) {
  const InfoCase& c = GetParam();
  // The kind of display is set while the terminal is closed, so that the terminal opened next
  // starts with it.
  platform::CloseTerminal();
  platform::headless::SetMonochrome(c.monochrome);
  platform::OpenTerminal(platform::Backend::kHeadless);
  std::string before;
  std::string cwd = std::filesystem::current_path().string();
  // Title order: O, then T at the order question.
  Run({{"OT", nullptr},
       {F(5), [&] { before = Snapshot(); }},
       {" ",
        [&] {
          EXPECT_TRUE(At(14, 21, "Key Field.........: Title ")) << Screen();
          // The blank after the value is part of the comparison, so a longer value that only
          // begins with the expected text fails.
          EXPECT_TRUE(At(14, 13, std::string("Video card type...: ") + c.type + " "));
          EXPECT_TRUE(At(14, 14, std::string("Video card........: ") + c.adapter + " "));
          EXPECT_TRUE(At(14, 15, std::string("Video mode number.: ") + c.mode + " "));
          EXPECT_TRUE(At(14, 16, std::string("Video mode........: ") + c.mode_name + " "));
          EXPECT_TRUE(At(14, 17, std::string("Is color?.........: ") + c.colour + " "));
          EXPECT_TRUE(At(14, 5, "System date.......: Friday, March 15th, 2024 "));
          EXPECT_TRUE(At(14, 6, "System time.......: 10:30"));
          EXPECT_TRUE(At(14, 18, "Number of rows....: 25 "));
          EXPECT_TRUE(At(14, 19, "Network found?....: N "));
          EXPECT_TRUE(At(14, 20, "Current Drive.....: " + cwd + " "));
          // The amount depends on the machine, so only its unit is looked for in the value's
          // columns.
          EXPECT_NE(Text(8, 34, 63).find(" bytes"), std::string::npos);
          EXPECT_TRUE(At(19, 4, "[ System Information For This Machine ]"));
          EXPECT_EQ(CharAt(12, 4), 201);
          EXPECT_EQ(CharAt(64, 22), 188);
        }},
       {"", [&] { EXPECT_EQ(Snapshot(), before) << Screen(); }}});
}

// The type number holds the adapter in its high byte and the monitor in its low byte: 1280 is
// 0x0500 and 1281 is 0x0501, the same adapter with a colour and a monochrome monitor.
INSTANTIATE_TEST_SUITE_P(
    Displays, MachineInfoTest,
    ::testing::Values(InfoCase{"Colour", false, "1280", "VGA w/VGA color monitor", "3",
                               "80x25 Color Text", "Y"},
                      InfoCase{"Monochrome", true, "1281", "VGA w/VGA monochrome monitor", "7",
                               "80x25 BW Text on Mono Card", "N"}),
    [](const auto& info) { return std::string(info.param.name); });

// A directory too deep for the box shows the end of its path and leaves the frame whole.
TEST_F(HelpTest, DeepDirectoryKeepsInsideTheBox) {
  // The value starts at column 34 and the frame stands at column 64. Three dots and the last 26
  // characters of the path take columns 34 to 62, and a blank takes column 63.
  std::filesystem::path deep = dir_ / "a-rather-long-directory-name" / "and-another-one";
  std::filesystem::create_directories(deep);
  std::filesystem::current_path(deep);
  Run({{F(5), nullptr},
       {" ", [] {
          EXPECT_TRUE(At(14, 20, "Current Drive.....: ...ctory-name/and-another-one \xBA"))
              << Screen();
        }}});
}

// A known adapter with a monitor number it does not have, such as 0x0502, is as unknown as no
// adapter at all.
TEST(HelpNames, AdapterAndModeNames) {
  EXPECT_EQ(app::AdapterName(0x0100), "Standard monochrome");
  EXPECT_EQ(app::AdapterName(0x0202), "Hercules InColor card (color or mono)");
  EXPECT_EQ(app::AdapterName(0x0403), "EGA w/CGA monitor");
  EXPECT_EQ(app::AdapterName(0x0601), "MCGA w/Monochrome monitor");
  EXPECT_EQ(app::AdapterName(0x0502), "UNKNOWN");
  EXPECT_EQ(app::AdapterName(0), "UNKNOWN");
  EXPECT_EQ(app::ModeName(0), "40x25 BW Text on Color Card");
  EXPECT_EQ(app::ModeName(10), "640x200 4 color Graphics");
  EXPECT_EQ(app::ModeName(16), "640x350 EGA 4 color Graphics");
  // 11 and 12 lie in a gap among the known modes, 17 is just past 16 and -1 is below the first, so
  // a mode number has to be checked before a name is picked by it.
  for (int mode : {11, 12, 17, -1}) EXPECT_EQ(app::ModeName(mode), "UNKNOWN") << mode;
}

}  // namespace
}  // namespace app_test
