#pragma once

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace engine {

// Keeps a networked object's pose on the clients in step with the host's.
//
// On the host the layer samples the pose every SendInterval() seconds of real time:
//   - a pose that changed since the last sample goes out on the unreliable channel;
//   - when it stops changing (over a sample during which at least one physics tick ran, so that
//     a frame without a tick is not taken for rest), the exact resting pose goes out once on the
//     reliable channel;
//   - an object at rest sends nothing; one without a parent whose local pose has not been set
//     since the last sample is not even read (SceneObject::LocalPoseVersion).
// Before any rpc leaves the host, every object whose clients have not been told its current pose
// reliably gets a reliable message with it, so an rpc never arrives ahead of the poses the host
// acted on (the host judges a throw from the resting balls, then sends the result).
// Every message carries a sequence number; an update that arrives after a newer one (a late
// unreliable one after the exact one, say) is ignored, so both devices end with the same bits.
//
// On clients the pose is applied as it arrives, without smoothing.
class NetworkTransform final : public Component {
 public:
  static constexpr double kDefaultSendInterval = 0.05;  // 20 updates a second

  double SendInterval() const { return interval_; }
  void SetSendInterval(double seconds) { interval_ = seconds > 0.001 ? seconds : 0.001; }
  // On the host: whether the last sample saw it moving.
  bool IsMoving() const { return moving_; }

 private:
  friend class NetworkManager;

  enum class Sample { Nothing, Moved, Rested };

  // Host side.
  void Reset(double realTime, double fixedTime);
  Sample Take(double realTime, double fixedTime);
  // True (with a new sequence number) when the clients lack the current pose as a reliable fact.
  bool TakeExact();
  std::uint32_t Sequence() const { return sequence_; }
  // Client side: false for an update older than one already applied.
  bool Apply(std::uint32_t sequence, const glm::vec3& position, const glm::quat& rotation);

  double interval_ = kDefaultSendInterval;
  glm::vec3 sampledPosition_{0.0f};
  glm::quat sampledRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  std::uint32_t sampledVersion_ = 0;
  glm::vec3 sentPosition_{0.0f};
  glm::quat sentRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  bool sentReliably_ = true;
  bool moving_ = false;
  double nextSample_ = 0.0;
  double lastFixedTime_ = 0.0;
  std::uint32_t sequence_ = 0;         // host: the last one sent
  std::uint32_t appliedSequence_ = 0;  // client: the last one applied
};

}  // namespace engine
