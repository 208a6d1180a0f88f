// The sixteen colours of the text screen by name, as SetColors, Shade, MenuSelect and the
// dialogs' colour settings take them: 0-7 serve as foreground and background, 8-15 are the bright
// foregrounds. kBlink added to a foreground makes it blink (any foreground above 15 does).
//
// The names live in their own namespace so that a file that draws in several colours can say
// `using namespace screen::colors;` and write kWhite; screen::kWhite works as well.
#pragma once

namespace screen {
inline namespace colors {

constexpr int kBlack = 0;
constexpr int kBlue = 1;
constexpr int kGreen = 2;
constexpr int kCyan = 3;
constexpr int kRed = 4;
constexpr int kMagenta = 5;
constexpr int kBrown = 6;
constexpr int kLightGrey = 7;
constexpr int kDarkGrey = 8;
constexpr int kLightBlue = 9;
constexpr int kLightGreen = 10;
constexpr int kLightCyan = 11;
constexpr int kLightRed = 12;
constexpr int kLightMagenta = 13;
constexpr int kYellow = 14;
constexpr int kWhite = 15;

constexpr int kBlink = 128;

}  // namespace colors
}  // namespace screen
