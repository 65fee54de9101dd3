#pragma once

namespace engine {
class SceneObject;
}

namespace bocce {

// Gives the match's controls their icons through the game's icon mechanism (GameIcons::Put),
// finding each control by name below the HUD's canvas: it leaves where they are and how large
// they are to the HUD's builder. Controls that are not there are passed over.
class HudIcons {
 public:
  HudIcons() = delete;

  // Returns how many controls received an icon.
  static int Apply(engine::SceneObject& canvas);
};

}  // namespace bocce
