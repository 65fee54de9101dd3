#pragma once

#include <string_view>

namespace matchmaker {

// Whether `name` holds `filter`, ASCII letters compared without case (an empty filter matches
// every name). Redis's list script does the same in Lua.
bool NameMatches(std::string_view name, std::string_view filter);

}  // namespace matchmaker
