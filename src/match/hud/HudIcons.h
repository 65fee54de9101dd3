#pragma once

namespace engine {
class SceneObject;
}

namespace bocce {

// Gives the match's controls their icons through the game's icon mechanism (GameIcons::Put),
// finding each control by name below the HUD's canvas: it leaves where they are and how large
// they are to the HUD's builder. Controls that are not there are passed over.
//
// The HUD's controls (all but the throw, restart and exit buttons and the end-of-game panel's)
// get the icon inside the label's own box, at the label's height, ahead of the words while they
// fit there and alone in their place when they do not (IconOrWords); the pause button's label has
// no words, so its icon stands alone. The others take the mechanism's icon beside the label.
class HudIcons {
 public:
  HudIcons() = delete;

  // Returns how many controls received an icon.
  static int Apply(engine::SceneObject& canvas);
};

}  // namespace bocce
