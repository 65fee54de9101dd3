#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace bocce {

class Aiminator;
class PlayGround;

// Hands the match scene's aiming aids to the court. The court comes with the map, which the
// local player spawns after the scene is built (and again after every round's reload, with a
// new scene), so the link watches for the court of the loaded scene and wires each new one
// once: the court's aim visuals object becomes the Aiminator's, its AimShown and AimHidden
// draw and remove the Aiminator's aim, its 3D aim reads the aim circle's position, its 2D aim
// gets the widget and asks the pointer whether it is being dragged.
class PlayGroundAimLink : public engine::Component {
 public:
  // Set by whoever builds the scene.
  engine::Ref<Aiminator> aiminator;
  engine::Ref<engine::SceneObject> aim2D;
  engine::Ref<engine::SceneObject> aim2DBall1;
  engine::Ref<engine::SceneObject> aim2DBall2;
  engine::Ref<engine::SceneObject> aim2DLeft;
  engine::Ref<engine::SceneObject> aim2DRight;
  engine::Ref<engine::SceneObject> aim2DTop;
  engine::Ref<engine::SceneObject> aim2DBottom;

  // Wires `ground` to the aids now.
  void Link(PlayGround& ground);
  // The court wired last; null before the first.
  PlayGround* Linked() const { return linked_.Get(); }

  void Update() override;

 private:
  engine::Ref<PlayGround> linked_;
};

}  // namespace bocce
