// Number texts shared by the date and time code: strict integer reading (the date and time texts
// count a text that is not entirely a number as "not a number") and right-aligned writing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace datetime::internal {

// Reads an optionally signed decimal integer after optional leading blanks; nothing else may
// follow. Empty, non-numeric and out-of-range texts give nullopt.
std::optional<int> ParseInt(std::string_view s);
// ParseInt, 0 when the text is not a number.
int IntOrZero(std::string_view s);
// n right-aligned in width characters; a longer number takes the room it needs.
std::string RightAligned(long long n, size_t width);
// Characters from 1-based position pos, at most count of them; empty past the end.
std::string_view Mid(std::string_view s, size_t pos, size_t count);

}  // namespace datetime::internal
