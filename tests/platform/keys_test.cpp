// The key decoder over the sequences of each terminal family, and the key input queue on top.
#include "platform/keys.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

#include "platform/term_input.h"

namespace platform {
namespace {

// Checks the way from terminal bytes to key codes in two layers. DecodeKey looks at the start of a
// byte sequence and reports a status, how many bytes it used and the codes they stand for.
// KeyInput keeps bytes between reads, calls for a decision once an escape has waited long enough,
// and handles pastes and the bell. An ordinary key is one CP437 code, and an extended key is a
// zero followed by a scan code, the pair Ext builds. Times are passed in as plain numbers, so no
// test has to wait.
std::string Ext(int scan) {
  return std::string{'\0', static_cast<char>(scan)};
}

// at_timeout tells the decoder that nothing more is coming for now, so it must settle what it
// would otherwise leave as kNeedMore.
Decoded Decode(std::string_view bytes, bool at_timeout = false) {
  return DecodeKey(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                   at_timeout);
}

// The strings are std::string and not char pointers because the bytes of Ctrl+@ and the codes of
// extended keys contain zeros. The family text also becomes the name of the test.
struct KeyCase {
  const char* family;
  std::string bytes;
  std::string codes;
};

class DecodeKeyTest : public testing::TestWithParam<KeyCase> {};

TEST_P(DecodeKeyTest, WholeSequenceGivesItsKey) {
  const KeyCase& c = GetParam();
  Decoded d = Decode(c.bytes);
  EXPECT_EQ(d.status, DecodeStatus::kKey) << c.family;
  // Bytes left over here would be read as further keys, so the whole sequence has to be used up.
  EXPECT_EQ(d.consumed, c.bytes.size()) << c.family;
  EXPECT_EQ(d.codes, c.codes) << c.family;
}

// Guards against a sequence being cut short when a read ends in its middle. It covers the UTF-8
// cases too: the first byte of a two-byte letter has to wait for the second.
TEST_P(DecodeKeyTest, EveryProperPrefixNeedsMore) {
  const KeyCase& c = GetParam();
  // Esc + Tab and single bytes are complete as soon as they start.
  for (size_t n = 1; n < c.bytes.size(); ++n) {
    if (c.bytes == "\x1b\t") break;
    Decoded d = Decode(std::string_view(c.bytes).substr(0, n));
    EXPECT_EQ(d.status, DecodeStatus::kNeedMore) << c.family << " prefix of " << n;
  }
}

// The number after the semicolon is the modifier: 2 Shift, 3 Alt, 5 Ctrl, 6 Ctrl+Shift. Function
// keys count up from a base for each modifier, 59 plain, 84 Shift, 94 Ctrl, 104 Alt, so Ctrl+F10
// is 94 + 9 = 103. Some meanings depend on the form: ESC [ 23 ~ is read as Shift+F1, and with
// modifier 2 it is Shift+F11. A combination without a code of its own falls back, as Shift+Up does
// to Up.
INSTANTIATE_TEST_SUITE_P(
    Families, DecodeKeyTest,
    testing::Values(
        // xterm, and tmux with its xterm keys
        KeyCase{"xterm F1", "\x1bOP", Ext(59)}, KeyCase{"xterm F4", "\x1bOS", Ext(62)},
        KeyCase{"xterm F5", "\x1b[15~", Ext(63)}, KeyCase{"xterm F6", "\x1b[17~", Ext(64)},
        KeyCase{"xterm F10", "\x1b[21~", Ext(68)}, KeyCase{"xterm Shift+F1", "\x1b[1;2P", Ext(84)},
        KeyCase{"xterm Ctrl+F1", "\x1b[1;5P", Ext(94)},
        KeyCase{"xterm Alt+F1", "\x1b[1;3P", Ext(104)},
        KeyCase{"xterm Shift+F5", "\x1b[15;2~", Ext(88)},
        KeyCase{"xterm Ctrl+F10", "\x1b[21;5~", Ext(103)},
        KeyCase{"xterm Alt+F10", "\x1b[21;3~", Ext(113)},
        KeyCase{"xterm Shift+F11", "\x1b[23;2~", Ext(135)}, KeyCase{"xterm Up", "\x1b[A", Ext(72)},
        KeyCase{"xterm Down", "\x1b[B", Ext(80)}, KeyCase{"xterm Right", "\x1b[C", Ext(77)},
        KeyCase{"xterm Left", "\x1b[D", Ext(75)}, KeyCase{"xterm app Up", "\x1bOA", Ext(72)},
        KeyCase{"xterm app Left", "\x1bOD", Ext(75)}, KeyCase{"xterm Home", "\x1b[H", Ext(71)},
        KeyCase{"xterm End", "\x1b[F", Ext(79)}, KeyCase{"xterm app Home", "\x1bOH", Ext(71)},
        KeyCase{"xterm app End", "\x1bOF", Ext(79)},
        KeyCase{"xterm Ctrl+Left", "\x1b[1;5D", Ext(115)},
        KeyCase{"xterm Ctrl+Right", "\x1b[1;5C", Ext(116)},
        KeyCase{"xterm Ctrl+Home", "\x1b[1;5H", Ext(119)},
        KeyCase{"xterm Ctrl+End", "\x1b[1;5F", Ext(117)},
        KeyCase{"xterm Ctrl+PgUp", "\x1b[5;5~", Ext(132)},
        KeyCase{"xterm Ctrl+PgDn", "\x1b[6;5~", Ext(118)},
        KeyCase{"xterm Shift+Up is Up", "\x1b[1;2A", Ext(72)},
        KeyCase{"xterm Ctrl+Shift+Right", "\x1b[1;6C", Ext(116)},
        KeyCase{"xterm Alt+Up", "\x1b[1;3A", Ext(152)},
        KeyCase{"xterm Shift+Tab", "\x1b[Z", Ext(15)},
        // VT220 and screen
        KeyCase{"vt220 Home", "\x1b[1~", Ext(71)}, KeyCase{"vt220 Ins", "\x1b[2~", Ext(82)},
        KeyCase{"vt220 Del", "\x1b[3~", Ext(83)}, KeyCase{"vt220 End", "\x1b[4~", Ext(79)},
        KeyCase{"vt220 PgUp", "\x1b[5~", Ext(73)}, KeyCase{"vt220 PgDn", "\x1b[6~", Ext(81)},
        KeyCase{"vt220 Ctrl+Del", "\x1b[3;5~", Ext(147)},
        // Linux console
        KeyCase{"linux F1", "\x1b[[A", Ext(59)}, KeyCase{"linux F5", "\x1b[[E", Ext(63)},
        KeyCase{"linux Shift+F1 as F11", "\x1b[23~", Ext(84)},
        KeyCase{"linux Shift+F2 as F12", "\x1b[24~", Ext(85)},
        KeyCase{"linux Shift+F3", "\x1b[25~", Ext(86)},
        KeyCase{"linux Shift+F5", "\x1b[28~", Ext(88)},
        KeyCase{"linux Shift+F10", "\x1b[34~", Ext(93)},
        KeyCase{"linux Shift+Tab", "\x1b\t", Ext(15)},
        // rxvt
        KeyCase{"rxvt F1", "\x1b[11~", Ext(59)}, KeyCase{"rxvt F4", "\x1b[14~", Ext(62)},
        KeyCase{"rxvt Home", "\x1b[7~", Ext(71)}, KeyCase{"rxvt End", "\x1b[8~", Ext(79)},
        KeyCase{"rxvt Ctrl+F1", "\x1b[11^", Ext(94)},
        KeyCase{"rxvt Ctrl+Home", "\x1b[7^", Ext(119)},
        KeyCase{"rxvt Ctrl+PgUp", "\x1b[5^", Ext(132)},
        KeyCase{"rxvt Shift+Ins", "\x1b[2$", Ext(82)},
        KeyCase{"rxvt Ctrl+Right", "\x1bOc", Ext(116)},
        KeyCase{"rxvt Ctrl+Left", "\x1bOd", Ext(115)}, KeyCase{"rxvt Shift+Up", "\x1b[a", Ext(72)},
        // keypad in application mode
        KeyCase{"keypad Enter", "\x1bOM", "\r"}, KeyCase{"keypad 7", "\x1bOw", "7"},
        // single bytes
        KeyCase{"Tab", "\t", "\t"}, KeyCase{"Backspace DEL", "\x7f", "\b"},
        KeyCase{"Backspace BS", "\b", "\b"}, KeyCase{"Enter CR", "\r", "\r"},
        KeyCase{"Enter LF", "\n", "\r"}, KeyCase{"Ctrl+C", "\x03", "\x03"},
        KeyCase{"Ctrl+Q", "\x11", "\x11"}, KeyCase{"Ctrl+S", "\x13", "\x13"},
        KeyCase{"Ctrl+Z", "\x1a", "\x1a"}, KeyCase{"Ctrl+@", std::string(1, '\0'), Ext(3)},
        KeyCase{"letter", "a", "a"}, KeyCase{"tilde", "~", "~"},
        // UTF-8 into CP437
        KeyCase{"a umlaut", "\xc3\xa4", "\x84"}, KeyCase{"sharp s", "\xc3\x9f", "\xe1"},
        KeyCase{"pound", "\xc2\xa3", "\x9c"}, KeyCase{"box corner", "\xe2\x95\x94", "\xc9"},
        KeyCase{"nbsp", "\xc2\xa0", "\xff"}),
    [](const auto& info) {
      std::string name = info.param.family;  // "xterm Shift+F1" becomes xterm_Shift_F1
      for (char& c : name) {
        // Test names may hold letters, digits and underscores, and have to differ from one another
        // after this replacement. The cast is needed because isalnum is undefined for negative
        // char values.
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

TEST(DecodeKey, LoneEscWaitsThenIsTheEscKey) {
  // Escape sequences start with this same byte, so silence alone can tell the key from the start
  // of one.
  EXPECT_EQ(Decode("\x1b").status, DecodeStatus::kNeedMore);
  Decoded d = Decode("\x1b", true);
  EXPECT_EQ(d.status, DecodeStatus::kKey);
  EXPECT_EQ(d.consumed, 1u);
  EXPECT_EQ(d.codes, "\x1b");
}

// Terminals send Alt+letter as Esc and the letter in one write.
TEST(DecodeKey, EscThenLetterIsAltLetter) {
  // Capital and small letters give the same Alt code, 30 for both a and A. Some literals are split
  // after \x1b because a hex escape would swallow a following a, A or 1 as another digit.
  struct Case {
    std::string bytes;
    bool at_timeout;
    std::string codes;
    size_t consumed;
  } cases[] = {
      {"\x1b"
       "a",
       false, Ext(30), 2},
      {"\x1b"
       "A",
       false, Ext(30), 2},
      {"\x1bq", false, Ext(16), 2},
      {"\x1bm", false, Ext(50), 2},
      {"\x1bO", true, Ext(24), 2},  // Esc O alone is Alt+O, not a broken SS3 key
      {"\x1b"
       "1",
       false, "\x1b", 1},              // Esc, then a digit of its own
      {"\x1b\x1b", false, "\x1b", 1},  // two Esc presses are two keys
  };
  // For the last two cases consumed is 1: the second byte stays in the input and is decoded as a
  // key of its own.
  for (const Case& c : cases) {
    Decoded d = Decode(c.bytes, c.at_timeout);
    EXPECT_EQ(d.status, DecodeStatus::kKey) << testing::PrintToString(c.bytes);
    EXPECT_EQ(d.codes, c.codes) << testing::PrintToString(c.bytes);
    EXPECT_EQ(d.consumed, c.consumed) << testing::PrintToString(c.bytes);
  }
}

TEST(KeyNames, NameTheExtendedKeys) {
  EXPECT_EQ(KeyName(scan::kF1), "F1");
  EXPECT_EQ(KeyName(scan::kAltF10), "Alt+F10");
  EXPECT_EQ(KeyName(scan::kShiftTab), "Shift+Tab");
  EXPECT_EQ(KeyName(scan::kAltA), "Alt+A");
  EXPECT_EQ(KeyName(scan::kAltM), "Alt+M");
  EXPECT_EQ(KeyName(scan::kCtrlPgUp), "Ctrl+PgUp");
  EXPECT_EQ(KeyName(scan::kAltDel), "Alt+Del");
  // A code without a name gives an empty string.
  EXPECT_EQ(KeyName(200), "");
  // Every letter has its Alt code, and each code names its letter.
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    EXPECT_EQ(KeyName(scan::AltLetter(letter)), std::string("Alt+") + letter);
    // The distance between small and capital letters is 32, so this asks for the small form of the
    // same letter.
    EXPECT_EQ(scan::AltLetter(letter + ('a' - 'A')), scan::AltLetter(letter));
  }
  // 0 stands for no Alt code, here for a digit.
  EXPECT_EQ(scan::AltLetter('1'), 0);
}

// Just the Esc is taken. The remaining "[1;" stays in the input and will be decoded as ordinary
// characters.
TEST(DecodeKey, IncompleteSequenceAtTimeoutGivesEscAndLeavesTheRest) {
  Decoded d = Decode("\x1b[1;", true);
  EXPECT_EQ(d.status, DecodeStatus::kKey);
  EXPECT_EQ(d.consumed, 1u);
  EXPECT_EQ(d.codes, "\x1b");
}

// An unknown sequence has to be measured to its end, or its tail would turn up as typed text. In
// ESC [ 1 ; 5 X a the first 6 bytes go and the a is left for the next call.
TEST(DecodeKey, UnknownSequencesAreDroppedWhole) {
  struct Case {
    std::string bytes;
    size_t consumed;
  } cases[] = {
      {"\x1b[99~", 5},      // unknown numbered key
      {"\x1b[?1;2c", 7},    // a device-attributes report
      {"\x1b[?1$y", 6},     // a mode report, though rxvt ends its keys with $
      {"\x1b[200;5~x", 8},  // a paste marker with a modifier is no marker: dropped
      {"\x1b[1;5Xa", 6},    // unknown final
      {"\x1bOz", 3},        // unknown SS3 key
      {"\x1b[[Z", 4},       // unknown Linux console key
      {"\x1b[1 q", 5},      // intermediate byte: not a key
  };
  for (const Case& c : cases) {
    Decoded d = Decode(c.bytes);
    // Cutting off the first byte keeps the raw Esc out of the failure message.
    EXPECT_EQ(d.status, DecodeStatus::kNoMatch) << c.bytes.substr(1);
    EXPECT_EQ(d.consumed, c.consumed) << c.bytes.substr(1);
    EXPECT_TRUE(d.codes.empty());
  }
}

TEST(DecodeKey, SequenceBrokenOffByAControlByteDropsOnlyItsStart) {
  Decoded d = Decode("\x1b[12\x01");
  EXPECT_EQ(d.status, DecodeStatus::kNoMatch);
  // The four bytes ESC [ 1 2 are dropped, and the control byte that broke in remains to be read as
  // a key.
  EXPECT_EQ(d.consumed, 4u);
}

// 42 bytes without a final one. The decoder has to give up at some length and not ask for more for
// ever, and it must use up something, or a caller would meet the same bytes again.
TEST(DecodeKey, EndlessParametersAreDropped) {
  std::string bytes = "\x1b[" + std::string(40, '1');
  Decoded d = Decode(bytes);
  EXPECT_EQ(d.status, DecodeStatus::kNoMatch);
  EXPECT_GT(d.consumed, 0u);
}

// refused separates a valid character that has no usable code from malformed bytes; KeyInput rings
// the bell for the first. A bad lead byte costs one byte, so in C3 followed by a the letter
// survives, while an overlong or surrogate form of three bytes is dropped as a unit.
TEST(DecodeKey, Utf8WithoutCp437FormIsRefusedAndInvalidIsDropped) {
  struct Case {
    std::string bytes;
    size_t consumed;
    bool refused;
  } cases[] = {
      {"\xe2\x82\xac", 3, true},      // euro sign: no CP437 form
      {"\xf0\x9f\x98\x80", 4, true},  // emoji
      {"\xe2\x98\xba", 3, true},      // smiley: its CP437 code 1 would be Ctrl+A
      {"\xc3\x90", 2, true},          // eth: a letter of its own, not one with a mark
      {"\xc0\xaf", 1, false},         // overlong: the lead byte is never valid
      {"\xe0\x80\xaf", 3, false},     // overlong three-byte form
      {"\xed\xa0\x80", 3, false},     // surrogate
      {"\x84", 1, false},             // continuation byte alone
      {"\xc3"
       "a",
       1, false},  // lead byte followed by ASCII
  };
  for (const Case& c : cases) {
    Decoded d = Decode(c.bytes);
    EXPECT_EQ(d.status, DecodeStatus::kNoMatch) << testing::PrintToString(c.bytes);
    EXPECT_EQ(d.consumed, c.consumed) << testing::PrintToString(c.bytes);
    EXPECT_EQ(d.refused, c.refused) << testing::PrintToString(c.bytes);
  }
}

// A Latin letter with a mark CP437 lacks is typed as its base letter.
TEST(DecodeKey, LatinLetterWithoutCp437FormBecomesItsBaseLetter) {
  // The mark may be a stroke, as in the o that becomes 'o', or two marks at once, as in the
  // three-byte case that becomes 'e'. C4 90 is D with a stroke and gives 'D', though it looks like
  // the eth C3 90 that is refused above.
  struct Case {
    std::string bytes;
    char base;
  } cases[] = {
      {"\xc3\x98", 'O'}, {"\xc3\xb8", 'o'}, {"\xc5\x82", 'l'},     {"\xc8\x99", 's'},
      {"\xc3\x80", 'A'}, {"\xc5\xbd", 'Z'}, {"\xe1\xba\xbf", 'e'}, {"\xc4\x90", 'D'},
  };
  for (const Case& c : cases) {
    Decoded d = Decode(c.bytes);
    EXPECT_EQ(d.status, DecodeStatus::kKey) << testing::PrintToString(c.bytes);
    EXPECT_EQ(d.codes, std::string(1, c.base)) << testing::PrintToString(c.bytes);
  }
  EXPECT_EQ(Decode("\xc3\xa4").codes, "\x84");  // one CP437 has keeps its own code
}

// Unlike an unfinished escape sequence, half a character has no key to fall back on, so both bytes
// go at the timeout.
TEST(DecodeKey, SplitUtf8WaitsAndAtTimeoutIsDropped) {
  EXPECT_EQ(Decode("\xe2\x95").status, DecodeStatus::kNeedMore);
  Decoded d = Decode("\xe2\x95", true);
  EXPECT_EQ(d.status, DecodeStatus::kNoMatch);
  EXPECT_EQ(d.consumed, 2u);
}

// A marker comes back as kKey without codes, so a caller has to look at paste before it treats the
// result as a key.
TEST(DecodeKey, PasteMarkers) {
  Decoded start = Decode("\x1b[200~");
  EXPECT_EQ(start.status, DecodeStatus::kKey);
  EXPECT_EQ(start.paste, PasteMark::kStart);
  EXPECT_TRUE(start.codes.empty());
  EXPECT_EQ(Decode("\x1b[201~").paste, PasteMark::kEnd);
}

// Three of the six bytes are used. The caller decodes again from there to get the second key.
TEST(DecodeKey, ConsumesOnlyTheFirstKeyOfSeveral) {
  Decoded d = Decode("\x1b[A\x1b[B");
  EXPECT_EQ(d.consumed, 3u);
  EXPECT_EQ(d.codes, Ext(72));
}

TEST(Cp437, EveryCodeRoundTripsThroughUnicode) {
  // Starts at 1 because code 0 is shown as a space, and a space leads back to 32 and not to 0.
  for (int ch = 1; ch < 256; ++ch) {
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<uint8_t>(ch))), ch) << ch;
  }
  EXPECT_EQ(Cp437ToUnicode(0), U' ');
}

// Codes below 32 and 127 are pictures when shown, although as keys they are controls. That is why
// the smiley can be displayed here but is refused as typed input.
TEST(Cp437, GlyphsOfControlCodesAndBoxDrawing) {
  EXPECT_EQ(Cp437ToUtf8("\x01\x02\x0d\x1f\x7f"), "\u263a\u263b\u266a\u25bc\u2302");
  EXPECT_EQ(Cp437ToUtf8("\xc9\xcd\xbb\xb3\xdb\xb0"), "\u2554\u2550\u2557\u2502\u2588\u2591");
  EXPECT_EQ(Cp437ToUtf8("\x84\x94\x81\xe1\x9c"), "\u00e4\u00f6\u00fc\u00df\u00a3");
  // The length is given because a literal holding just a zero byte would convert to an empty
  // string.
  EXPECT_EQ(Cp437ToUtf8(std::string(1, '\0')), " ");
}

class KeyInputTest : public testing::Test {
 protected:
  // Pops one code at a time until nothing waits, so an extended key adds two characters and can be
  // compared with Ext directly.
  std::string Drain() {
    std::string out;
    while (!input.Empty()) out += static_cast<char>(input.Pop());
    return out;
  }
  KeyInput input;
};

TEST_F(KeyInputTest, SequenceSplitAcrossTwoReadsIsOneKey) {
  input.Push("\x1b[1;", 100);
  input.Decode(101);
  EXPECT_TRUE(input.Empty());
  // The wait is measured from the push at 100, so at 101 one millisecond of it is gone.
  EXPECT_EQ(input.TimeoutMs(101), kEscTimeoutMs - 1);
  input.Push("5C", 110);
  input.Decode(111);
  EXPECT_EQ(Drain(), Ext(116));
  // -1 means that no unfinished sequence is waiting and there is no deadline to keep.
  EXPECT_EQ(input.TimeoutMs(111), -1);
}

TEST_F(KeyInputTest, LoneEscBecomesAKeyOnlyAfterTheTimeout) {
  input.Push("\x1b", 100);
  // One millisecond early the Esc is still held back; at exactly kEscTimeoutMs it is released.
  input.Decode(100 + kEscTimeoutMs - 1);
  EXPECT_TRUE(input.Empty());
  input.Decode(100 + kEscTimeoutMs);
  EXPECT_EQ(Drain(), "\x1b");
}

TEST_F(KeyInputTest, BracketedPasteArrivesTypedWithoutLineEndsOrKeys) {
  input.SetPasteTarget(true);
  // Inside the markers a, b, c, d and the umlaut arrive as codes, while CR, LF, Tab and the Up
  // sequence are dropped. The final CR comes after the end marker, so it is the Enter key.
  input.Push("\x1b[200~ab\r\ncd\n\t\x1b[A\xc3\xa4\x1b[201~\r", 0);
  input.Decode(0);
  EXPECT_FALSE(input.Empty());
  EXPECT_EQ(input.Pop(), 'a');
  EXPECT_TRUE(input.LastPasted());
  EXPECT_EQ(Drain(), "bcd\x84\r");  // the Enter after the paste is a key again
  // LastPasted speaks of the code popped last, which is now the typed Enter.
  EXPECT_FALSE(input.LastPasted());
  // What is left out of an accepted paste does not ring the bell.
  EXPECT_FALSE(input.TakeBell());
}

TEST_F(KeyInputTest, PasteWithoutATargetIsDroppedWholeWithOneBell) {
  input.Push("x\x1b[200~qy", 0);
  input.Decode(0);
  EXPECT_EQ(Drain(), "x");
  // No start marker in this read: the input has to remember that it is inside a dropped paste
  // until the end marker arrives.
  input.Push("yyy\x1b[201~z", 0);  // the rest of the same paste, in a later read
  input.Decode(0);
  // Set after decoding, and the dropped text still does not appear: what happens to a paste is
  // decided when it is decoded, not when codes are popped.
  input.SetPasteTarget(true);
  EXPECT_EQ(Drain(), "z");
  // One bell for the paste although it came in two reads, and taking it clears the request.
  EXPECT_TRUE(input.TakeBell());
  EXPECT_FALSE(input.TakeBell());
}

TEST_F(KeyInputTest, TheRestOfAPasteCanBeDropped) {
  input.SetPasteTarget(true);
  input.Push("\x1b[200~abc", 0);
  input.Decode(0);
  EXPECT_EQ(input.Pop(), 'a');
  // Drops b and c, which are decoded and waiting, and also def, which has yet to arrive. The end
  // marker closes the drop, so g is a typed key again.
  input.DropRestOfPaste();
  input.Push("def\x1b[201~g\x1b[200~h\x1b[201~", 0);
  input.Decode(0);
  EXPECT_EQ(Drain(), "gh");  // the next paste arrives again
}

TEST_F(KeyInputTest, DiscardDropsTheRestOfAPasteBeingReceived) {
  input.SetPasteTarget(true);
  input.Push("\x1b[200~abc", 0);
  // The bytes have not been decoded yet. Discard still has to notice the start marker among them,
  // or def would later be taken for typed keys.
  input.Discard();
  input.Push("def\x1b[201~g", 0);
  input.Decode(0);
  EXPECT_EQ(Drain(), "g");
}

TEST_F(KeyInputTest, RefusedCharacterAsksForTheBell) {
  // The literal is split before the 2, which would otherwise be read as part of the hex escape.
  // The euro sign between the digits vanishes and leaves the bell request behind.
  input.Push(
      "1\xe2\x82\xac"
      "2",
      0);
  input.Decode(0);
  EXPECT_EQ(Drain(), "12");
  EXPECT_TRUE(input.TakeBell());
}

TEST(BellGate, BellsWhileOneSoundsAreThatOne) {
  BellGate gate;
  EXPECT_TRUE(gate.Admit(1000));
  EXPECT_FALSE(gate.Admit(1000));
  // The sound lasts up to but not including kSoundMs: one millisecond before, a bell is swallowed,
  // and at exactly that time a new one is admitted.
  EXPECT_FALSE(gate.Admit(1000 + BellGate::kSoundMs - 1));
  EXPECT_TRUE(gate.Admit(1000 + BellGate::kSoundMs));
  // A fresh gate, because a start value of 0 for the last bell would wrongly make time 0 fall
  // within its sound.
  BellGate at_zero;
  EXPECT_TRUE(at_zero.Admit(0));  // the first bell always sounds
}

TEST_F(KeyInputTest, UnknownSequenceIsDroppedAndTheRestDecoded) {
  input.Push("\x1b[99~x\x1bOP", 0);
  // One call decodes all that has arrived: it drops the unknown sequence, then yields the x and
  // the F1.
  input.Decode(0);
  EXPECT_EQ(Drain(), "x" + Ext(59));
}

TEST_F(KeyInputTest, CodesFedDirectlyKeepTheirOrder) {
  // These codes go in already decoded and so stand ahead of the raw a, which DecodeAll turns into
  // a code without being given a time.
  input.PushCodes(Ext(59));
  input.Push("a", 0);
  input.DecodeAll();
  EXPECT_EQ(Drain(), Ext(59) + "a");
}

TEST_F(KeyInputTest, UnreadCodesComeBeforeTheWaitingOnes) {
  input.PushCodes("ab");
  uint8_t first = input.Pop();
  // The code goes back to the front, before the b still waiting; put at the end it would give
  // "ba".
  input.UnreadCodes(std::string(1, static_cast<char>(first)));
  EXPECT_EQ(Drain(), "ab");
}

}  // namespace
}  // namespace platform
