// The get list and its editing loop: exit codes, moving between fields, the editing keys,
// required and date checks, hot keys in nested levels, and the limits of levels and fields.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/country.h"
#include "base/record_types.h"
#include "base/text.h"
#include "forms/forms.h"
#include "forms_fixture.h"

namespace forms_test {
namespace {

using base::PString;
using base::Real48;

// Adds a shortcut for the many cases that need one text field, one run of keys and the resulting
// value. A field is bound to the caller's variable, so that variable has to live until the form
// has been read or its fields cleared.
class EditorTest : public FormsTest {
 protected:
  // One string field of the text's length at (10, 5) with the label "Name: ", read with keys.
  std::string EditText(const std::string& text, const std::string& keys,
                       const std::string& picture = "") {
    // The form edits this copy in place and Read returns once the keys have ended the form. The
    // width is the length of the text, so trailing spaces in the argument are the room left for
    // typing.
    std::string value = text;
    forms::SayGet(4, 5, "Name: ", value, forms::kString, static_cast<int>(text.size()), 0);
    if (!picture.empty()) forms::PICTURE(picture);
    Read(keys);
    return value;
  }
};

// Codes by the way out: 0 for going on past the last field or ending with Ctrl+End, 1 for Ctrl+Q,
// 2 for Esc, -1 for PgDn and -2 for going back before the first field. Ctrl+C and Ctrl+R move to a
// field without ending the form, so another key follows them in the table.
TEST_F(EditorTest, ExitCodes) {
  struct Case {
    std::string keys;
    int exit_code;
  } cases[] = {
      {kEnter, 0},  {kDown, 0},  {kTab, 0},     {kCtrlEnd, 0},    {kCtrlQ, 1}, {kEsc, 2},
      {kPgDn, -1},  {kUp, -2},   {kPgUp, -2},   {kShiftTab, -2},  {kLeft, -2}, {"\x0A", 0},
      {"\x05", -2}, {"\x18", 0}, {"\x03\r", 0}, {"\x12\x05", -2},
  };
  forms::EnableEscape();
  for (const Case& c : cases) {
    std::string value = "abc";
    forms::SayGet(1, 5, "", value, forms::kString, 3, 0);
    Read(c.keys);
    EXPECT_EQ(forms::ExitCode(), c.exit_code) << testing::PrintToString(c.keys);
    // Reading uses up the list, so the next turn of the loop declares its field as the first one
    // again.
    EXPECT_EQ(forms::GetCount(), 0);
  }
}

// In the first half Esc is passed over and Ctrl+End has to end the form. Esc abandons the form but
// does not restore the field: "yz" typed over "abc" leaves "yzc" in the variable.
TEST_F(EditorTest, EscEndsOnlyWithTheFlagAndKeepsWhatWasTyped) {
  EXPECT_EQ(EditText("abc", "x" + kEsc + kCtrlEnd), "xbc");
  EXPECT_EQ(forms::ExitCode(), 0);
  forms::EnableEscape();
  EXPECT_EQ(EditText("abc", "yz" + kEsc), "yzc");
  EXPECT_EQ(forms::ExitCode(), 2);
}

// The set takes F1 as its scan code 59 plus 128. The field is required and holds half a date with
// month 13, which Enter would refuse; an exit key leaves at once, without a beep, and the
// unfinished text stays in the variable. The exit code is the one PgDn gives.
TEST_F(EditorTest, ExitKeysEndTheFormUnchecked) {
  forms::ExitKeys().set(128 + 59);  // F1
  std::string date;
  forms::SayGet(1, 5, "", date, forms::kDate, 0, 0);
  forms::SetRequired();
  Read("13" + Ext(59));
  EXPECT_EQ(forms::ExitCode(), -1);
  EXPECT_EQ(date, "13/  /    ");
  EXPECT_EQ(Beeps(), 0);
}

// PgDn is reported as 14 and not by its scan code, so code that compares LastKey has to use these
// values.
TEST_F(EditorTest, LastKeyIsTheKeyAsRead) {
  EditText("abc", kTab);
  EXPECT_EQ(forms::LastKey(), 9);
  EditText("abc", kPgDn);
  EXPECT_EQ(forms::LastKey(), 14);
  EditText("abc", Ext(60) + kEnter);  // F2 without a handler: nothing
  EXPECT_EQ(forms::LastKey(), 13);
}

// The second character fills field 1, so "c" already lands in field 2. Filling the last field ends
// the form, which is why no Enter is needed.
TEST_F(EditorTest, TypingPastTheEndMovesOn) {
  std::string a = "  ", b = "  ";
  forms::SayGet(1, 5, "", a, forms::kString, 2, 0);
  forms::SayGet(1, 6, "", b, forms::kString, 2, 0);
  Read("abcd");
  EXPECT_EQ(a, "ab");
  EXPECT_EQ(b, "cd");
  EXPECT_EQ(forms::ExitCode(), 0);
}

// Left moves within the field first and leaves it from the first position. The single "k" puts the
// cursor on position 2, so the first Left returns to position 1 and the second one goes back. The
// "Q" replaces the "x", so the cursor enters field 1 at its start.
TEST_F(EditorTest, LeftAtTheStartGoesBackOnlyAfterTheChecks) {
  std::string a = "xyz", b = "   ";
  forms::SayGet(1, 5, "", a, forms::kString, 3, 0);
  forms::SayGet(1, 6, "", b, forms::kString, 3, 0);
  forms::SetRequired();
  // Field 2 is empty and required: Left is refused; after "k" two Lefts reach field 1.
  Read(kEnter + kLeft + "k" + kLeft + kLeft + "Q" + kCtrlEnd);
  EXPECT_EQ(a, "Qyz");
  EXPECT_EQ(b, "k  ");
  EXPECT_EQ(Beeps(), 1);
  EXPECT_EQ(forms::ExitCode(), 0);
}

TEST_F(EditorTest, FieldJumps) {
  std::string a = "a", b = "b", c = "c";
  forms::SayGet(1, 5, "", a, forms::kString, 1, 0);
  forms::SayGet(1, 6, "", b, forms::kString, 1, 0);
  forms::SayGet(1, 7, "", c, forms::kString, 1, 0);
  // The literal is split because a hex escape takes in all hex digits that follow: written in one
  // piece, the "A" and the "C" would become part of the escapes before them. "A" fills the first
  // field and moves on to the second, from where Ctrl+C jumps to the third and "C" ends the form.
  // Field 2 is passed without a change.
  Read(
      "\x03\x12"
      "A\x03"
      "C");  // Ctrl+C to the last field, Ctrl+R to the first
  EXPECT_EQ(a + b + c, "AbC");
  EXPECT_EQ(forms::ExitCode(), 0);
}

TEST_F(EditorTest, RequiredFieldRefusesEnterUpAndPgDnButNotEsc) {
  forms::EnableEscape();
  std::string name = "     ";
  forms::SayGet(1, 5, "", name, forms::kString, 5, 0);
  forms::SetRequired();
  std::vector<std::pair<int, int>> cursors;
  // The callback runs after the keys of a step have been used up and while the form still waits,
  // so four steps give three cursor positions; the last step ends the form.
  ReadInSteps({kEnter, kUp, kPgDn, kEsc}, [&](int) { cursors.push_back(Cursor()); });
  EXPECT_EQ(Beeps(), 3);
  EXPECT_EQ(forms::ExitCode(), 2);
  for (auto at : cursors) EXPECT_EQ(at, std::make_pair(1, 5));
}

// "@R" makes the field required just as SetRequired does. A date or time with a blank part counts
// as empty, as "12:  :00" shows, while spaces around a text do no harm. A refused field keeps the
// form open, so those cases need Ctrl+Q to get out and end with code 1.
TEST_F(EditorTest, RequiredByPictureAndForNumbersAndDates) {
  struct Case {
    uint8_t type;
    const char* value;
    bool passes;
  } cases[] = {
      {forms::kString, " x ", true},      {forms::kDate, "  /  /    ", false},
      {forms::kDate, "05/03/1994", true}, {forms::kTime, "12:  :00", false},
      {forms::kTime, "12:30:00", true},   {forms::kChar, " ", false},
  };
  for (const Case& c : cases) {
    std::string text = c.value;
    char ch = c.value[0];
    // A character field needs a char variable and the others here a string; a variable of the
    // wrong kind would be refused when the field is declared.
    if (c.type == forms::kChar) {
      forms::SayGet(1, 5, "", ch, c.type, 0, 0);
    } else {
      forms::SayGet(1, 5, "", text, c.type, 0, 0);
    }
    forms::PICTURE("@R");
    // The beeps add up over the whole test, so each case compares with the count before it.
    const int before = Beeps();
    Read(c.passes ? kEnter : kEnter + kCtrlQ);
    EXPECT_EQ(Beeps() - before, c.passes ? 0 : 1) << c.value;
    EXPECT_EQ(forms::ExitCode(), c.passes ? 0 : 1) << c.value;
  }
}

// An invalid date is never stored: Ctrl+End, PgDn and PgUp are refused like Enter, the cursor
// back on the field; Esc still abandons the form.
TEST_F(EditorTest, InvalidDateRefusedByEveryWayOutButEsc) {
  forms::EnableEscape();
  for (const std::string& end : {kCtrlEnd, kPgDn, kPgUp}) {
    std::string date = "  /  /    ";
    forms::SayGet(1, 5, "", date, forms::kDate, 0, 0);
    const int before = Beeps();
    std::vector<std::pair<int, int>> cursors;
    // The eight digits fill the date, and going on from its end is refused with the first beep.
    // The two Rights then take the cursor off the first position, so finding it there again proves
    // that the second refusal put it back. Esc leaves the form.
    ReadInSteps({"93451999", kRight + kRight + end, kEsc},
                [&](int) { cursors.push_back(Cursor()); });
    EXPECT_EQ(Beeps() - before, 2) << testing::PrintToString(end);  // typing past the end, end
    EXPECT_EQ(forms::ExitCode(), 2) << "not ended by " << testing::PrintToString(end);
    ASSERT_EQ(cursors.size(), 2u);
    EXPECT_EQ(cursors[1], std::make_pair(1, 5)) << testing::PrintToString(end);
    EXPECT_EQ(Text(5, 1, 10), "93/45/1999");
  }
}

// A character pushed out of the run is lost: "12345" becomes "1x234" without the 5. In the picture
// the run ends at the slash, so 9 before "12" gives "91" and the day and year stay where they are.
TEST_F(EditorTest, InsertModeShiftsTheRunOfPlaceholders) {
  screen::SetInsertMode(true);
  EXPECT_EQ(EditText("12345", kRight + "x" + kCtrlEnd), "1x234");
  EXPECT_EQ(EditText("12/25/1995", "9" + kCtrlQ, "99/99/9999"), "91/25/1995");
  EXPECT_TRUE(screen::InsertMode());  // kept across forms
}

TEST_F(EditorTest, InsToggleChangesTheCursorShape) {
  std::string value = "abc";
  forms::SayGet(1, 5, "", value, forms::kString, 3, 0);
  std::vector<uint16_t> shapes;
  // The first step shows the shape on entry, the next two the shape after each press of Ins, which
  // switches insert mode on and off again.
  ReadInSteps({"", kIns, kIns, kEnter}, [&](int) { shapes.push_back(screen::CursorShape()); });
  ASSERT_EQ(shapes.size(), 3u);
  EXPECT_EQ(shapes[0], screen::NormalCursorShape());
  EXPECT_EQ(shapes[1], screen::InsertCursorShape());
  EXPECT_EQ(shapes[2], screen::NormalCursorShape());
}

// Overwrite mode applies, and "X" marks where the cursor ended up. In the Backspace case the
// cursor stands on "c": the "b" goes, the rest moves left, and "X" replaces the "c", giving "aXde
// ". Removed characters are made up with spaces at the end. From the last letter of "ab cd ef",
// Ctrl+A goes to the "c" of the word before, not to the "e"; at the first word a further Ctrl+A
// stays put.
TEST_F(EditorTest, EditingKeys) {
  struct Case {
    const char* text;
    std::string keys;
    const char* after;
  } cases[] = {
      {"abcde", kEnd + "Z", "abcdZ"},             // full: End stays on the last position
      {"     ", kEnd + "a" + kCtrlEnd, "a    "},  // blank: End on the first position
      {"ab   ", kEnd + "c" + kCtrlEnd, "abc  "},
      {"abcde", kRight + kDel + kCtrlEnd, "acde "},
      {"abcde", kRight + kRight + "\b" + "X" + kCtrlEnd, "aXde "},
      {"abcde", "\b" + std::string("X") + kCtrlEnd, "Xbcde"},   // nothing before the first
      {"abcde", kRight + kRight + "\x19" + kCtrlEnd, "ab   "},  // Ctrl+Y
      {"abc def", "\x14" + kCtrlEnd, " def   "},                // Ctrl+T on a word
      {"   abc", "\x14" + kCtrlEnd, "abc   "},                  // Ctrl+T on spaces
      {"ab cd", "\x06X" + kCtrlEnd, "ab Xd"},                   // Ctrl+F
      {"ab   ", "\x06X" + kCtrlEnd, "aX   "},                   // only spaces follow
      {"ab cd ef", kEnd + "\x01X" + kCtrlEnd, "ab Xd ef"},      // Ctrl+A
      {"ab cd", kEnd + "\x01\x01X" + kCtrlEnd, "Xb cd"},
      {"abc", "xy\x15" + kCtrlEnd, "abc"},  // Ctrl+U undoes
      {"abc", kHome + kRight + kLeft + "q" + kCtrlEnd, "qbc"},
      {"abc", "\x02\x1aq" + kCtrlEnd, "qbc"},  // Ctrl+Right, Ctrl+Left: nothing
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EditText(c.text, c.keys), c.after) << c.text << " " << testing::PrintToString(c.keys);
  }
}

// Two Rights go from the 1 over the slash to the first digit of 25. Backspace there passes back
// over the slash and deletes the 2 of "12". The gap is filled with a space inside the run, so the
// slashes keep their columns.
TEST_F(EditorTest, DeletingStaysInsideTheRunOfPlaceholders) {
  EXPECT_EQ(EditText("12/25/1995", kRight + kRight + "\b" + kCtrlQ, "99/99/9999"), "1 /25/1995");
  EXPECT_EQ(EditText("12/25/1995", kDel + kCtrlQ, "99/99/9999"), "2 /25/1995");
}

TEST_F(EditorTest, CursorSkipsLiteralsButHomeLandsOnALeadingOne) {
  std::string phone = "(123)";
  forms::SayGet(1, 5, "", phone, forms::kString, 5, 0);
  forms::PICTURE("(999)");
  std::vector<std::pair<int, int>> cursors;
  ReadInSteps({"", kHome, "456"}, [&](int) { cursors.push_back(Cursor()); });
  EXPECT_EQ(cursors[0], std::make_pair(2, 5));  // entering skips the "("
  EXPECT_EQ(cursors[1], std::make_pair(1, 5));  // Home stays on it
  // Typing began with the cursor on "(", and the digits still went to the placeholders after it.
  // The third one filled the field and ended the form.
  EXPECT_EQ(phone, "(456)");
}

// Ctrl+F may leave the cursor on a literal that no placeholder follows; typing there must not
// overwrite the literal.
TEST_F(EditorTest, TypingOnATrailingLiteralIsRefused) {
  // The 5 is a separate string because "\x065" would be read as one hex escape.
  EXPECT_EQ(EditText("12 -", "\x06" + std::string("5") + kCtrlEnd, "999-"), "12 -");
  EXPECT_EQ(Beeps(), 1);
}

// "@E" starts after the last character, so "d" follows "abc". "@K" clears the field when the first
// key is a character; a Right before it counts as the first key and keeps the text, giving
// "hallo". SetClearOnFirstKey has the same effect without a picture.
TEST_F(EditorTest, FunctionsEAndKAndClearOnFirstKey) {
  EXPECT_EQ(EditText("abc  ", "d" + kCtrlEnd, "@E"), "abcd ");
  EXPECT_EQ(EditText("hello", "a" + kCtrlEnd, "@K"), "a    ");
  EXPECT_EQ(EditText("hello", kRight + "a" + kCtrlEnd, "@K"), "hallo");
  EXPECT_EQ(EditText("hello", "a" + kCtrlEnd, "@k"), "aello");  // K acts in upper case
  std::string search = "old text";
  forms::SayGet(1, 5, "", search, forms::kString, 8, 0);
  forms::SetClearOnFirstKey();
  Read("new" + kEnter);
  EXPECT_EQ(search, "new     ");
}

TEST_F(EditorTest, ReadOnlyTextIsVisitedButNotChanged) {
  std::string fixed = "abc";
  std::string after = "   ";
  forms::SayGet(1, 5, "", fixed, forms::kReadOnly, 0, 0);
  forms::SayGet(1, 6, "", after, forms::kString, 3, 0);
  // None of the first four keys changes the text or moves the cursor. Exactly three Rights then
  // cross the three characters into the next field; had "x" moved the cursor, the "z" would not
  // land on the first position there.
  Read("x\b" + kDel + "\x19" + kRight + kRight + kRight + "z" + kCtrlEnd);
  EXPECT_EQ(fixed, "abc");
  EXPECT_EQ(after, "z  ");
}

// An attribute is background times 16 plus foreground: 15 on 1 gives 0x1F and 14 on 4 gives 0x4E.
// The label takes columns 3 to 5, so column 6 is the first of the field. It has the active colour
// while it is being edited and the say colour before and after.
TEST_F(EditorTest, ColoursBeforeDuringAndAfter) {
  screen::SetColors(15, 1, 0, 7);  // say 0x1F, get 0x70
  screen::SetActiveGetColor(14, 4);
  std::string a = "abc";
  forms::SayGet(3, 5, "A: ", a, forms::kString, 3, 0);
  EXPECT_EQ(AttrAt(6, 5), 0x1F);  // declared: plain text
  EXPECT_EQ(Text(5, 3, 8), "A: abc");
  // The field ends in column 8 and the cursor is left at 10, so one column stays free before
  // whatever is written next.
  EXPECT_EQ(Cursor(), std::make_pair(10, 5));
  uint8_t during = 0;
  ReadInSteps({"", kEnter}, [&](int) { during = AttrAt(6, 5); });
  EXPECT_EQ(during, 0x4E);
  EXPECT_EQ(AttrAt(6, 5), 0x1F);
  EXPECT_EQ(forms::CurrentGetType(), forms::kString);
  EXPECT_EQ(platform::console::TextAttr(), 0x1F);
}

// Columns 61 to 80 take 20 characters and the other 10 continue at column 1 of the next row. After
// 20 typed characters the cursor has followed to (1, 4).
TEST_F(EditorTest, LongFieldsWrapPastColumnEighty) {
  std::string text = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234";
  forms::SayGet(61, 3, "", text, forms::kString, 30, 0);
  EXPECT_EQ(Text(3, 61, 80), "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(Text(4, 1, 10), "UVWXYZ1234");
  std::pair<int, int> at;
  ReadInSteps({std::string(20, '-'), kCtrlQ}, [&](int step) {
    if (step == 0) at = Cursor();
  });
  EXPECT_EQ(at, std::make_pair(1, 4));
  EXPECT_EQ(text, std::string(20, '-') + "UVWXYZ1234");
}

TEST_F(EditorTest, WhenAndValidProceduresRunNested) {
  // Static, so that the lambdas below can reach them without a capture.
  static std::string value;
  static int when_level = 0, valid_level = 0;
  value = "   ";
  forms::SayGet(1, 5, "", value, forms::kString, 3, 0);
  forms::SetWhenProc([] {
    when_level = forms::CurrentLevel();
    value = "pre";
  });
  forms::SetValidProc([] {
    valid_level = forms::CurrentLevel();
    if (base::RTrim(forms::CurrentGetText()) != "ok") forms::SetValidFlag(false);
  });
  // The When procedure fills in "pre" before the first key is used. Enter then calls the Valid
  // procedure, which refuses it with a beep. "ok " overwrites it from the start and, by filling
  // the field, calls the procedure again. That call passes although it does not touch the flag, so
  // a refusal does not carry over. Both procedures run one level deeper than the form.
  Read(kEnter + "ok ");
  EXPECT_EQ(value, "ok ");
  EXPECT_EQ(Beeps(), 1);  // "pre" was refused
  EXPECT_EQ(when_level, 2);
  EXPECT_EQ(valid_level, 2);
  EXPECT_EQ(forms::CurrentLevel(), 1);
}

// The F10 handler: checks what the form publishes, runs a form of its own, then pastes.
bool do_paste = false;
// Assigned by the test before Read; the handler puts it into the outer field if do_paste is set.
std::string pasted;
// This and the variables below are what the handler saw of the outer form; the test checks them
// after Read.
std::string seen_text;
int seen_number = 0;
uint8_t seen_type = 0;
bool seen_in_form = false;

void PasteHandler() {
  seen_in_form = forms::InForm();
  seen_type = forms::CurrentGetType();
  seen_number = forms::CurrentGetNumber();
  seen_text = forms::CurrentGetText();
  // The inner form takes its keys from the same sequence as the outer one. That is why each test
  // puts "in" and Esc right after F10. The text is four wide, so "in" does not fill it and end the
  // form early.
  std::string inner = "    ";
  forms::SayGet(1, 20, "Inner: ", inner, forms::kString, 4, 0);
  forms::ReadGets();  // ends with Esc: exit code 2 inside
  EXPECT_EQ(inner, "in  ");
  EXPECT_EQ(forms::ExitCode(), 2);
  EXPECT_EQ(forms::CurrentGetNumber(), seen_number);  // the outer field again
  // The result is a reference to the text being edited, so the assignment changes the outer field.
  // It has to come after the inner ReadGets, when the outer field is the current one again.
  if (do_paste) forms::CurrentGetText() = pasted;
}

class HotKeyTest : public EditorTest {
 protected:
  // Esc must be enabled, as the handler's own form ends with it. The paste variables are globals
  // and keep their values from test to test, so they are set back here.
  void SetUp() override {
    EditorTest::SetUp();
    forms::EnableEscape();
    screen::SetHotKey(68, &PasteHandler);
    do_paste = false;
    pasted.clear();
  }
};

TEST_F(HotKeyTest, HandlerWithItsOwnFormLeavesTheOuterFormAsItWas) {
  int16_t count = 3;
  std::string name = "     ";
  forms::SayGet(1, 5, "", count, forms::kInteger, 6, 0);
  forms::SayGet(1, 6, "", name, forms::kString, 5, 0);
  // F10 is pressed with the cursor behind "ab". The "c" after the inner form lands on position 3,
  // so the outer cursor was kept, and the inner exit code 2 gives way to the 0 of the final Enter.
  Read(kEnter + "ab" + kF10 + "in" + kEsc + "c" + kEnter);
  EXPECT_TRUE(seen_in_form);
  EXPECT_EQ(seen_type, forms::kString);
  EXPECT_EQ(seen_number, 2);
  EXPECT_EQ(seen_text, "ab   ");
  EXPECT_EQ(name, "abc  ");
  EXPECT_EQ(forms::ExitCode(), 0);
  EXPECT_EQ(forms::CurrentLevel(), 1);
  EXPECT_EQ(Text(6, 1, 5), "abc  ");
  EXPECT_FALSE(forms::InForm());
}

// The limit for a paste is the variable and not the field: the field shows 37 columns, but 50 of
// the 55 characters are kept, 45 times "n" and then "01234".
TEST_F(HotKeyTest, PastedTextIsShownAndCutToTheVariable) {
  PString<50> coauthor;
  coauthor = std::string(50, ' ');
  forms::SayGet(4, 4, "EDITOR OR CO-AUTHOR: ", coauthor, forms::kString, 37, 0);
  do_paste = true;
  pasted = std::string(45, 'n') + "0123456789";  // 55 characters
  Read(kF10 + "in" + kEsc + kEnter);
  EXPECT_EQ(coauthor.len, 50);
  EXPECT_EQ(coauthor.str(), std::string(45, 'n') + "01234");
}

// pasted was cleared in SetUp, so the handler empties the text. It is brought back to five spaces,
// which gives the "x" a place to go.
TEST_F(HotKeyTest, AnEmptiedTextBecomesSpaces) {
  std::string name = "Smith";
  forms::SayGet(1, 5, "", name, forms::kString, 5, 0);
  do_paste = true;
  Read(kF10 + "in" + kEsc + "x" + kEnter);
  EXPECT_EQ(name, "x    ");
}

// The 10 pasted characters are followed by 10 spaces in the variable and on the screen, so no
// letters of the longer old text remain behind them. The label has 11 characters, which puts the
// field at 38 + 11 = 49.
TEST_F(HotKeyTest, ShortPasteFillsTheFieldWidth) {
  PString<20> loaned;
  loaned = "Previous Borrower   ";
  forms::SayGet(38, 13, "LOANED TO: ", loaned, forms::kString, 20, 0);
  do_paste = true;
  pasted = "John Smith";
  Read(kF10 + "in" + kEsc + kEnter);
  EXPECT_EQ(loaned.str(), "John Smith          ");
  EXPECT_EQ(Text(13, 49, 68), "John Smith          ");
}

TEST_F(EditorTest, NarrowFieldKeepsTheRestOfItsVariable) {
  struct Record {
    PString<50> coauthor;
    Real48 cost;
  } record, copy;
  record.coauthor = "Smith, John and Doe, Jane and Miller, Joseph K. Jr";  // 50 characters
  copy = record;
  forms::SayGet(4, 4, "EDITOR OR CO-AUTHOR: ", record.coauthor, forms::kString, 37, 0);
  Read(kEnter);
  // Comparing the bytes of the whole record also covers the number behind the text, which a write
  // past the variable's end would hit.
  EXPECT_EQ(std::memcmp(&record, &copy, sizeof record), 0);  // passing through changes nothing
  forms::SayGet(4, 4, "EDITOR OR CO-AUTHOR: ", record.coauthor, forms::kString, 37, 0);
  Read("X" + kEnter);
  // Only the first of the 37 visible characters was typed over. The 13 characters beyond the field
  // are not on the screen and still have to survive the store.
  EXPECT_EQ(record.coauthor.str(), "Xmith, John and Doe, Jane and Miller, Joseph K. Jr");
}

// A number too wide for its field is refused with the range the field can hold on the message
// row, which stays until a key, then comes back as it was.
TEST_F(EditorTest, RealTooWideForItsFieldSaysWhyOnTheMessageRow) {
  // Nine columns with two decimals leave six places before the point, or five and a minus sign,
  // hence 999999.99 and -99999.99. Seven digits with their two decimals already fill the nine
  // columns, so the point has no room and beeps; Enter then finds the value out of range. The "x"
  // clears the message and does not reach the field. Home and Ctrl+Y empty the field before 12 is
  // typed.
  Real48 cost(0.0);
  screen::Say(1, screen::MessageRow(), "row before");
  forms::SayGet(4, 11, "COST: ", cost, forms::kReal, 9, 2);
  std::string shown, message, after;
  ReadInSteps({"1234567." + kEnter, "x", kHome + "\x19" + "12" + kEnter}, [&](int step) {
    if (step == 0) shown = Text(11, 10, 18);
    if (step == 0) message = Text(screen::MessageRow(), 1, 80);
    if (step == 1) after = Text(screen::MessageRow(), 1, 10);
  });
  EXPECT_EQ(shown, "123456700");
  EXPECT_EQ(message, std::string(18, ' ') + "Range = -99999.99 to 999999.99   Press any key..." +
                         std::string(13, ' '));
  EXPECT_EQ(after, "row before");
  EXPECT_EQ(Beeps(), 2);  // the decimal point, then Enter
  EXPECT_DOUBLE_EQ(cost, 12.0);
}

// Counting starts at level 1, so five calls reach 6 and the sixth is refused without changing the
// level. Seven calls of EndNestedGets are two more than needed: at level 1 a further call has no
// effect.
TEST_F(EditorTest, NestingStopsAtSixLevels) {
  for (int i = 0; i < 5; ++i) forms::BeginNestedGets();
  EXPECT_EQ(forms::CurrentLevel(), 6);
  EXPECT_EQ(errors::ErrorCode(), 0);
  forms::BeginNestedGets();
  EXPECT_EQ(errors::ErrorCode(), 220);
  EXPECT_EQ(errors::ErrorMessage(), "Attempting to nest GETS beyond 6 levels [ReadGets]");
  EXPECT_EQ(forms::CurrentLevel(), 6);
  for (int i = 0; i < 7; ++i) forms::EndNestedGets();
  EXPECT_EQ(forms::CurrentLevel(), 1);
}

// The same refusal with reporting on: the error now leaves BeginNestedGets as a Halt, and its code
// can still be read afterwards.
TEST_F(EditorTest, SeventhLevelHalts) {
  errors::SetReportAtOnce(true);
  for (int i = 0; i < 5; ++i) forms::BeginNestedGets();
  EXPECT_THROW(forms::BeginNestedGets(), errors::Halt);
  EXPECT_EQ(errors::ErrorCode(), 220);
}

TEST_F(EditorTest, TooManyGets) {
  std::string text = "x";
  for (int i = 0; i < forms::kMaxGets; ++i) forms::SayGet(1, 1, "", text, forms::kString, 1, 0);
  // One field more than the list holds. It is dropped, and the 13 characters of the notice appear
  // where its label would have started, in columns 10 to 22. No error code is set, so a program
  // learns of it from the screen or from GetCount.
  forms::SayGet(10, 7, "Label: ", text, forms::kString, 1, 0);
  EXPECT_EQ(forms::GetCount(), forms::kMaxGets);
  EXPECT_EQ(Text(7, 10, 22), "Too many GETs");
  EXPECT_EQ(errors::ErrorCode(), 0);
}

TEST_F(EditorTest, FieldsThatCannotBeDeclared) {
  int32_t memo = 0;
  std::string text;
  struct Case {
    uint8_t type;
    forms::Var var;
    const char* message;
  } cases[] = {
      {forms::kMemo, memo, "Memo unit not linked into program. [SayGet]"},
      {forms::kUndefined, text, "\"_UNDEFINED\" field type specified [SayGet]"},
      {forms::kInteger, text, "Variable does not match field type [SayGet]"},
  };
  // All three share code 220, which also remains from one turn to the next, so it is the message
  // that tells the cases apart. A refused field is not added to the list.
  for (const Case& c : cases) {
    forms::SayGet(1, 5, "", c.var, c.type, 0, 0);
    EXPECT_EQ(errors::ErrorCode(), 220);
    EXPECT_EQ(errors::ErrorMessage(), c.message);
    EXPECT_EQ(forms::GetCount(), 0);
  }
}

// Clearing forgets the fields but leaves their text on the screen. ReadGets on an empty list
// returns at once with code 0; it would otherwise wait for a key.
TEST_F(EditorTest, ClearGetsKeepsTheScreenAndReadGetsWithoutFieldsReturns) {
  std::string text = "shown";
  forms::SayGet(1, 5, "", text, forms::kString, 5, 0);
  forms::ClearGets();
  EXPECT_EQ(Text(5, 1, 5), "shown");
  forms::ReadGets();  // no keys needed
  EXPECT_EQ(forms::ExitCode(), 0);
}

TEST_F(EditorTest, DelimitersStandAroundTheField) {
  forms::SetDelimiters("[", "]");
  std::string text = "abc";
  forms::SayGet(1, 5, "N:", text, forms::kString, 3, 0);
  // The delimiters take columns of their own: the label fills 1 and 2, the bracket stands in 3,
  // the text in 4 to 6 and the closing bracket in 7. They do not become part of the variable.
  EXPECT_EQ(Text(5, 1, 7), "N:[abc]");
  Read("x" + kEnter);
  EXPECT_EQ(text, "xbc");
}

TEST_F(EditorTest, StartAppliesTheCountryAndExitDiscardsTheLevels) {
  // Set before Reset and Start, because Start is where the form settings are taken from it.
  base::CountrySettings().country_format = 4;
  forms::Reset();
  forms::Start();
  EXPECT_EQ(forms::CountrySetting(1), 'O');
  EXPECT_EQ(forms::CountrySetting(2), ',');
  std::string text = "abc";
  forms::SayGet(1, 5, "", text, forms::kString, 3, 0);
  forms::BeginNestedGets();
  forms::SayGet(1, 6, "", text, forms::kString, 3, 0);
  // Both levels still hold a field at this point. Running the exit procedures drops them all and
  // returns to level 1, so no field is left bound to a variable.
  errors::RunExitProcs();
  EXPECT_EQ(forms::CurrentLevel(), 1);
  EXPECT_EQ(forms::GetCount(), 0);
  EXPECT_EQ(screen::CursorShape(), screen::NormalCursorShape());
}

// Under convention 1 the first number is the row and both count from 0, so (4, 9) is row 5, column
// 10 in the counting used by Text. The other tests give the column first and count from 1.
TEST_F(EditorTest, CoordinateConventionOne) {
  screen::SetCoordConvention(1);
  std::string text = "abc";
  forms::SayGet(4, 9, "", text, forms::kString, 3, 0);  // row 4, column 9 from 0
  EXPECT_EQ(Text(5, 10, 12), "abc");
  forms::ClearGets();
}

}  // namespace
}  // namespace forms_test
