#pragma once

namespace engine {
class Runtime;
}

namespace bocce {

// The way into the game for a start without a match on the command line: reads the profile and
// the texts, installs the replication layer for the one-player host, registers the loading scene,
// the main menu, the lobby, the map choice and the match, and loads the loading scene.
class GameScenes {
 public:
  GameScenes() = delete;

  // Registers every scene of the game (and the match's templates and networked classes).
  static void Register(engine::Runtime& runtime);
  // Register, then the services the scenes use, then the loading scene, now (outside a frame).
  static bool Start(engine::Runtime& runtime);
};

}  // namespace bocce
