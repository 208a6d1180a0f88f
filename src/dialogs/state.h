// The dialogs' state resets, one for each file that keeps state (not a public header);
// dialogs::Reset runs them all.
#pragma once

namespace dialogs::internal {

// The message box settings back to their defaults, no box open (message_box.cpp).
void ResetMessages();
// The progress scale's settings back to their defaults, no scale running (progress.cpp).
void ResetProgress();

}  // namespace dialogs::internal
