#pragma once

#include <string>
#include <string_view>

namespace bocce {

// Strings in an NRBF stream are UTF-8. The reader refuses anything else; the writer repairs what
// it is given, so that a name typed or received with broken bytes can never make the profile
// file unreadable.

// True for well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

// Returns text with each ill-formed sequence (a maximal invalid subpart, as Unicode recommends)
// replaced by U+FFFD. Well-formed text comes back unchanged.
std::string RepairUtf8(std::string_view text);

}  // namespace bocce
