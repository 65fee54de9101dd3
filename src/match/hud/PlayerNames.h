#pragma once

#include <string>
#include <vector>

namespace bocce {

// Names for made-up opponents, from the text resource "PlayerNames/PlayerNames": UTF-8, one
// name a line. Lines are cut at line feeds only and empty ones are dropped; nothing is trimmed,
// so a carriage return before a line feed stays part of the name. Loaded once per process: a
// missing or unreadable resource is logged once and not tried again.
class PlayerNames {
 public:
  PlayerNames() = delete;

  static void Load();
  // A name drawn uniformly from all names; the empty string when there is none.
  static std::string GetName();
  // The names in file order (loads them first).
  static const std::vector<std::string>& Names();

  // Not loaded, no names, as at process start. For tests.
  static void ResetForTesting();
};

}  // namespace bocce
