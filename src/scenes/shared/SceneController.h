#pragma once

#include "engine/core/Component.h"

namespace bocce {

// The one shape of a scene's controller. Each scene has one, made by the scene's builder, which
// sets the controller's typed references to every object it built and then calls Built(); the
// controller never looks up by name what its builder made. The hooks run in this order:
//   OnBuilt    once, from Built(), with every reference set and before any Start of the scene;
//   OnShown    once, on the controller's first frame (the scene is the active one by then);
//   OnBack     each time the player goes back (Escape, the scene's back or exit button);
//   OnLeaving  once, when the scene's objects go (another scene replaces it, or the run ends).
// A controller overrides the hooks, never Start or OnDestroy themselves.
class SceneController : public engine::Component {
 public:
  // Called by the builder once it has set every reference.
  void Built() { OnBuilt(); }
  // What going back does in this scene; the builder binds the back button and Escape to it.
  void Back() { OnBack(); }

 protected:
  virtual void OnBuilt() {}
  virtual void OnShown() {}
  // By default going back leaves for the main menu.
  virtual void OnBack() { BackToMainMenu(); }
  virtual void OnLeaving() {}

  // The one way back to the main menu, for every scene.
  void BackToMainMenu();

 private:
  void Start() final { OnShown(); }
  void OnDestroy() final { OnLeaving(); }
};

}  // namespace bocce
