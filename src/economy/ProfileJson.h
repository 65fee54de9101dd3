#pragma once

#include <string>

#include "economy/Settings.h"

namespace bocce {

// The profile as readable JSON, for `bocce --profile-show`: what a player or a support person
// sees of what is stored. Times are ISO 8601 with their kind.
class ProfileJson {
 public:
  static std::string Dump(const Settings::SaveData& data);
};

}  // namespace bocce
