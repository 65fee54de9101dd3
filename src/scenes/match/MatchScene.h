#pragma once

#include "services/SceneNames.h"

namespace engine {
class Runtime;
}

namespace bocce {

// The match scene "BocceScene": the canvas with the HUD, the ball-set picker, the countdown and
// the message and end-of-game panels, the cameras, the sounds, and what turns ball events into
// pictures and sounds. The map itself is built by the local player when the scene becomes active,
// from the map template the game chose, turned when the ends are swapped.
class MatchScene {
 public:
  static constexpr const char* kName = SceneNames::kMatch;
  static constexpr const char* kCanvasName = "Canvas";

  // Registers the scene, the map, court and ball templates and the picker's row template.
  static void Register(engine::Runtime& runtime);
  // Builds the scene's objects into the runtime (what loading the scene does).
  static void Build(engine::Runtime& runtime);

  MatchScene() = delete;
};

}  // namespace bocce
