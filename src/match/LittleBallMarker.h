#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {
class MeshRenderer;
class SceneObject;
}  // namespace engine

namespace bocce {

// A soft glow just above the little ball that every camera draws at least kMinPixels high, so
// that the target stays findable at the far end of the court, where the ball itself is two or
// three pixels. It sits on a child object "LittleBallMarker" of the little ball, at the ball's
// centre: the renderer turns it to each camera (the play view and the spectator window alike)
// and lifts it above the ball in that camera's picture, so it never covers the little ball.
// The regular balls mark their pixels in the stencil buffer and the marker is drawn only where
// nothing is marked: it never covers a regular ball either, whatever lies in front or behind.
// Behind a wall or a player's body it is hidden like anything else (depth test).
//
// It shows once the little ball has left the thrower's hand (more than kHandRadius from the
// throwing spot) and hides while the ball waits there.
class LittleBallMarker : public engine::Component {
 public:
  static constexpr const char* kObjectName = "LittleBallMarker";
  // Metres: the glow's height near the camera, about two and a half little balls.
  static constexpr float kWorldSize = 0.05f;
  // Pixels of the picture's height the glow keeps at any distance. 16 px is a fingertip's
  // target on a phone and, drawn as a disc, covers about 140 pixels.
  static constexpr float kMinPixels = 16.0f;
  static constexpr float kHandRadius = 1.0f;

  // Adds the marker object below `littleBall` and this component to the little ball.
  static LittleBallMarker& Attach(engine::Runtime& runtime, engine::SceneObject& littleBall);

  engine::MeshRenderer* Renderer() const { return renderer_.Get(); }

  void LateUpdate() override;

 private:
  static const engine::MeshHandle& QuadMesh();
  static engine::MaterialHandle MakeMaterial();

  engine::Ref<engine::MeshRenderer> renderer_;
};

}  // namespace bocce
