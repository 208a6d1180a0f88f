// What reaches the catalogue from the terminal: pasted text only ever fills the field or prompt
// being edited, characters without a code page 437 form, and Alt+letter on the main menu.
#include "base/text.h"
#include "catalogue_fixture.h"

namespace app_test {
namespace {

using InputTest = CatalogueTest;

// 300 characters full of menu letters (Clean, Quit, Yes, Edit, Add, Del...).
std::string LongText() {
  // The phrase is 7 characters long, so 43 copies make 301 and the resize cuts the last blank.
  // Character 50 is a q, so a text cut to the field's width does not end in a blank that trimming
  // could hide.
  std::string text;
  while (text.size() < 300) text += "qycead ";
  text.resize(300);
  return text;
}

TEST_F(InputTest, PasteIntoFindFillsThePromptAndTheRestIsDroppedWithOneBeep) {
  int tones = 0;
  std::string prompt;
  // Each step's check runs before its own keys are sent. The tones are therefore counted just
  // before the paste, and again after it but before Enter.
  End end = Run({{AddBookKeys("Austen", "Emma") + "F", nullptr},
                 Raw(Pasted(LongText()), [&] { tones = platform::headless::ToneCount(); }),
                 {kEnter,
                  [&] {
                    prompt = Text(12, 15, 64);
                    EXPECT_EQ(platform::headless::ToneCount() - tones, 2);  // one beep
                  }},
                 {" ", [] { EXPECT_TRUE(OnScreen("not found.")) << Screen(); }},
                 {"", [] {
                    EXPECT_TRUE(At(4, 3, "AUTHOR: Austen ")) << Screen();
                    EXPECT_TRUE(At(30, 2, "[ Item # 1 of 1 ]")) << Screen();
                  }}});
  EXPECT_EQ(end, End::kScriptEnded);
  EXPECT_EQ(prompt, base::Upper(LongText().substr(0, 50)));
  EXPECT_EQ(DbfRows(), std::vector<std::string>{" Austen|EMMA"});
}

TEST_F(InputTest, PasteIntoAuthorStaysInAuthor) {
  End end = Run({{"A", nullptr}, Raw(Pasted(LongText())), {kEndForm, nullptr}});
  EXPECT_EQ(end, End::kScriptEnded);
  // The title after the bar is empty, so the other 250 characters did not run on into the next
  // field.
  EXPECT_EQ(DbfRows(), std::vector<std::string>{" " + LongText().substr(0, 50) + "|"});
}

TEST_F(InputTest, PasteOnTheMainMenuIsDroppedWhole) {
  int tones = 0;
  // As typed keys, q would ask to quit and y would confirm it.
  End end = Run({{AddBookKeys("Austen", "Emma"), [&] { tones = platform::headless::ToneCount(); }},
                 Raw(Pasted("qy")),
                 {"", [&] {
                    EXPECT_FALSE(OnScreen("Are you sure you want to quit?")) << Screen();
                    EXPECT_GT(platform::headless::ToneCount(), tones);
                  }}});
  EXPECT_EQ(end, End::kScriptEnded);
  EXPECT_TRUE(platform::headless::AfterCloseText().empty());  // no closing banner
}

TEST_F(InputTest, TypedLetterWithoutCp437FormIsItsBaseLetterAndOtherSignsAreRefused) {
  int tones = 0;
  // The first two bytes are the letter Ø, stored as a plain O. The next three are the euro sign,
  // which is refused with one tone and leaves nothing in the field.
  Run({{"A", [&] { tones = platform::headless::ToneCount(); }},
       Raw("\xc3\x98\xe2\x82\xac"
           "stergaard"),
       {kEndForm, [&] { EXPECT_EQ(platform::headless::ToneCount() - tones, 1); }}});
  EXPECT_EQ(DbfRows(), std::vector<std::string>{" Ostergaard|"});
}

TEST_F(InputTest, AltLetterOnTheMainMenuIsNoEsc) {
  // Terminals send Alt+letter as an escape byte followed by the letter. The literal is split
  // because a is a hexadecimal digit and would be read as part of the escape.
  End end =
      Run({Raw("\x1b"
               "a"),
           {"", [] { EXPECT_FALSE(OnScreen("Are you sure you want to quit?")) << Screen(); }},
           Raw("\x1b"
               "a"),
           {"", [] { EXPECT_FALSE(OnScreen("Are you sure you want to quit?")) << Screen(); }}});
  EXPECT_EQ(end, End::kScriptEnded);
}

}  // namespace
}  // namespace app_test
