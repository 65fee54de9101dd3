#pragma once

#include <string>

namespace engine {

// A loaded scene: its registered name and a handle that is new for every load, so that two
// loads of the same scene can be told apart. The handle 0 is "no scene".
struct Scene {
  std::string name;
  int handle = 0;

  bool IsValid() const { return handle != 0; }
  friend bool operator==(const Scene&, const Scene&) = default;
};

}  // namespace engine
