#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
class MeshRenderer;
class SceneObject;
}  // namespace engine

namespace bocce {

class BallCharacteristics;
class BallStorePlate;

// One ball set's bag on the store's stage. Its balls wear the set's look; its plate is made from a template
// under `parent` when the bag starts. "Default Take" is the bag's clip, played forwards to open it and
// backwards to close it.
class BallsBag : public engine::Component {
 public:
  static constexpr const char* kClip = "Default Take";
  static constexpr const char* kBallName = "Playball";

  // Set by the builder.
  engine::Ref<engine::SceneObject> parent;
  std::string plateTemplate;
  int characteristicsIndex = 0;
  engine::Ref<engine::Animator> animation;
  // The balls in and in front of the bag, painted with the set when the bag starts.
  std::vector<engine::Ref<engine::MeshRenderer>> balls;

  // The bag's set, from its start on.
  const BallCharacteristics* GetBallCharacteristics() const { return ballCharacteristics_; }
  BallStorePlate* Plate() const { return plate_.Get(); }

  void Open(bool animate);
  void Close(bool animate);

  void Start() override;

 private:
  const BallCharacteristics* ballCharacteristics_ = nullptr;
  engine::Ref<BallStorePlate> plate_;
};

}  // namespace bocce
