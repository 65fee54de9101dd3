/*
 * Polls for the current court each frame and, when it differs from the one wired last, gives it
 * the aiming widgets, the drag query and the handlers that forward its aim signals to the
 * Aiminator. Everything after the drag query depends on an Aiminator being set.
 */
#include "match/hud/PlayGroundAimLink.h"

#include <glm/vec3.hpp>

#include "engine/ui/InputHelper.h"
#include "match/PlayGround.h"
#include "match/hud/Aiminator.h"

namespace bocce {

void PlayGroundAimLink::Update() {
  PlayGround* ground = PlayGround::Instance();
  // Comparing with the last wired court keeps Update from connecting the same signals again every
  // frame.
  if (ground && ground != linked_.Get())
    Link(*ground);
}

void PlayGroundAimLink::Link(PlayGround& ground) {
  linked_ = engine::Ref<PlayGround>(ground);
  ground.aim2D = aim2D;
  ground.aim2DBall1 = aim2DBall1;
  ground.aim2DBall2 = aim2DBall2;
  ground.aim2DLeft = aim2DLeft;
  ground.aim2DRight = aim2DRight;
  ground.aim2DTop = aim2DTop;
  ground.aim2DBottom = aim2DBottom;
  ground.SetDragQuery(&engine::InputHelper::IsMouseDown);
  Aiminator* visuals = aiminator.Get();
  // The court already counts as linked here, so Update does not come back for an Aiminator that is
  // set later.
  if (!visuals)
    return;
  ground.aiminator = engine::Ref<engine::SceneObject>(visuals->Owner());
  // The court's signals go with the court; the handlers only hold a handle on the Aiminator, so
  // nothing needs disconnecting whichever goes first.
  engine::Ref<Aiminator> target = aiminator;
  ground.AimShown.Connect([target](bool lobThrow, const glm::vec3& ballPosition,
                                   const glm::vec3& forcePosition, const glm::vec3& aim, float radius) {
    if (Aiminator* a = target.Get())
      a->ShowAim(lobThrow, ballPosition, forcePosition, aim, radius);
  });
  ground.AimHidden.Connect([target] {
    if (Aiminator* a = target.Get())
      a->HideAim();
  });
  if (!visuals->AimCircle())
    return;
  ground.SetAimCirclePositionSource([target] {
    const Aiminator* a = target.Get();
    const engine::SceneObject* circle = a ? a->AimCircle() : nullptr;
    // If the Aiminator or its circle has gone since the wiring, the court reads the origin.
    return circle ? circle->Position() : glm::vec3(0.0f);
  });
}

}  // namespace bocce
