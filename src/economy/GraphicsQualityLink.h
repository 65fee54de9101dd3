#pragma once

#include <string>

#include "engine/render/QualitySettings.h"

namespace engine {
class Runtime;
}

namespace bocce {

// Keeps the runtime's graphics quality (engine::QualitySettings) on the profile's
// `GraphicsQuality` ("Low", "Medium" or "High"): checked at the start of every frame, so a loaded,
// merged or reset profile and the settings panel all take effect from the next frame. A value the
// game does not know (an older or damaged profile) draws at "Medium" and is left in the profile
// as it is, with one warning in the log.
class GraphicsQualityLink {
 public:
  static void Install(engine::Runtime& runtime);
  // The level a profile value stands for.
  static engine::QualityLevel LevelOf(const std::string& profileValue);
  // The next level of the settings panel's button: Low, Medium, High, then Low again.
  static engine::QualityLevel Next(engine::QualityLevel level);
};

}  // namespace bocce
