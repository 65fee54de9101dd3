#pragma once

namespace engine {
class Runtime;
class SceneObject;
}  // namespace engine

namespace bocce {

class Aiminator;
class PlayGroundAimLink;

// Builds the looks of the aiming aids in code:
//   "Aiminator"   the 3D aim on the court (a root object, in court coordinates whichever way the
//                 map is turned): the object itself is the force marker, a white ring on the
//                 ground with a slim upright pin; its "AimCircle" child an orange ring where the ball will
//                 go; its "BorderCircle" child a thin ring of the wander's size (tutorial only); the aim line
//                 uses a dashed white material;
//   "Aim2D"       the 2D aim widget at the bottom left of the match canvas: a cross of two
//                 tracks, the first marker sweeping across, the second along (far end at the
//                 top); built hidden, shown by the court's 2D aim;
//   "AimingAids"  the PlayGroundAimLink that hands both to the court when the map appears;
//   the template of the lob valid line's mark: a pale band on the ground from the ball toward
//   the thrower, with a "TutorialMark" band over it for the tutorial's pulse.
class AimingAidsBuilder {
 public:
  AimingAidsBuilder() = delete;

  static constexpr const char* kLobMarkTemplate = "LobValidLineMark";
  static constexpr const char* kAim2DName = "Aim2D";

  struct Built {
    Aiminator* aiminator;
    PlayGroundAimLink* link;
    engine::SceneObject* aim2D;
  };

  // The 3D aim, the 2D widget under `canvasObject` and the link.
  static Built Build(engine::Runtime& runtime, engine::SceneObject& canvasObject);
  static Aiminator& BuildAiminator(engine::Runtime& runtime);
  // Registers (or replaces) the mark template.
  static void RegisterLobMarkTemplate(engine::Runtime& runtime);
};

}  // namespace bocce
