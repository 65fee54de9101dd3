/*
 * Copies the profile's graphics quality into the engine's quality system, once at install and then
 * in the input phase of each frame.
 */
#include "economy/GraphicsQualityLink.h"

#include "economy/Settings.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace bocce {

engine::QualityLevel GraphicsQualityLink::LevelOf(const std::string& profileValue) {
  return engine::QualitySettings::Parse(profileValue).value_or(engine::QualitySettings::kDefault);
}

engine::QualityLevel GraphicsQualityLink::Next(engine::QualityLevel level) {
  switch (level) {
    case engine::QualityLevel::Low:
      return engine::QualityLevel::Medium;
    case engine::QualityLevel::Medium:
      return engine::QualityLevel::High;
    // High leaves the switch and wraps round to Low.
    case engine::QualityLevel::High:
      break;
  }
  return engine::QualityLevel::Low;
}

void GraphicsQualityLink::Install(engine::Runtime& runtime) {
  engine::QualitySettings& quality = runtime.AddSystem<engine::QualitySettings>();
  auto sync = [&quality, warned = std::string()]() mutable {
    const std::string& value = Settings::Data().GraphicsQuality;
    // Only the last unknown value is remembered, so a different one warns again.
    if (!engine::QualitySettings::Parse(value) && value != warned) {
      warned = value;
      engine::Log::Warning("Unknown graphics quality '" + value + "' in the profile; drawing at Medium.");
    }
    quality.SetLevel(LevelOf(value));
  };
  // Runs before AddHook copies the lambda, so the hook's copy already knows what was warned about
  // and doesn't repeat it.
  sync();
  runtime.AddHook(engine::FramePhase::Input, sync);
}

}  // namespace bocce
