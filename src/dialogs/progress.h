// The progress scale: a box with a bar that grows as the table engine reads the records of the
// work area the scale was started on, optionally under a ruler marked 0 to 100%.
//
// The bar advances by itself: ProgressStart installs CountRead as the table engine's record-read
// hook. Only reads in the work area that was current at ProgressStart count, so a read in another
// area (a contact looked up during a report) never moves the bar. Only one scale exists at a time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dialogs {

// Box (a left of 254 keeps the current one), frame value and title; "WITHSCALE" in the text turns
// the ruler on and is removed from the title together with trailing blanks.
void SetScale(int left, int top, int right, int bottom, uint8_t frame, std::string_view text);
// The title alone, the ruler setting kept; and the title set now.
void SetScaleTitle(std::string_view title);
const std::string& ScaleTitle();
void SetScaleColors(int box_fg, int box_bg, int bar_fg, int bar_bg);
// Any other character than 221 (the half-cell bar) fills whole cells with itself.
void SetScaleFill(uint8_t fill_char);
// Starts the scale for the current work area's table when it has 2 or more records.
void ProgressStart();
// Counts the records a pass read before the scale was started, so that the bar stands where the
// pass is; a count below the scale's own changes nothing.
void ProgressMoveTo(int32_t records_read);
// Removes the box and stops counting.
void ProgressStop();
bool ProgressActive();
// The counting procedure the table engine calls after each record read.
void CountRead();

}  // namespace dialogs
