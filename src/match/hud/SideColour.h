#pragma once

#include <optional>
#include <string>

#include "engine/core/Color.h"
#include "services/BallOwner.h"

namespace bocce {

// The colour a side's balls show on the court, for the HUD's marks of that side: the side's
// patterned texture of the set (the plain one when there is none) averaged, times the set's colour (what the
// ball's material multiplies), plus the set's glow for the local player's own balls (the material adds it to
// every pixel of them), opaque. Nothing when the side has no set yet. A texture that cannot be loaded leaves
// the set's colour.
class SideColour {
 public:
  SideColour() = delete;

  static std::optional<engine::Color> Of(BallOwner side, bool mine);
  // The average of a texture's pixels, by resource path; nothing when it cannot be loaded. Each
  // path is read once per process.
  static std::optional<engine::Color> AverageOf(const std::string& texturePath);
};

}  // namespace bocce
