#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bocce {

// The level events of a match: named after the map template being played, with the game's mode
// fields ("Is MP", "Is global MP", "Is fake MP", "Difficulty") and then the event's own.
class MatchAnalytics {
 public:
  using Fields = std::vector<std::pair<std::string, std::string>>;

  static Fields SharedFields();
  static void SendLevelEvent(std::string_view event, Fields extra = {});

  MatchAnalytics() = delete;
};

}  // namespace bocce
