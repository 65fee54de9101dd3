#include "engine/net/NetworkTransform.h"

#include "engine/core/SceneObject.h"

namespace engine {

void NetworkTransform::Reset(double realTime, double fixedTime) {
  // The spawn message carries this pose reliably.
  sampledPosition_ = sentPosition_ = Owner().Position();
  sampledRotation_ = sentRotation_ = Owner().Rotation();
  sampledVersion_ = Owner().LocalPoseVersion();
  sentReliably_ = true;
  moving_ = false;
  nextSample_ = realTime + interval_;
  lastFixedTime_ = fixedTime;
}

NetworkTransform::Sample NetworkTransform::Take(double realTime, double fixedTime) {
  // Frame times do not divide the interval exactly; the tolerance keeps 3 frames of 1/60 s from
  // counting as less than 0.05 s. The next sample keeps the cadence, not the frame's overshoot.
  if (realTime + 1e-9 < nextSample_)
    return Sample::Nothing;
  nextSample_ += interval_;
  if (nextSample_ <= realTime)
    nextSample_ = realTime + interval_;
  const bool ticked = fixedTime != lastFixedTime_;
  lastFixedTime_ = fixedTime;
  // At rest at the last sample and not moved since: the pose is the sampled one.
  const SceneObject& object = Owner();
  if (!moving_ && !object.Parent() && object.LocalPoseVersion() == sampledVersion_)
    return Sample::Nothing;
  sampledVersion_ = object.LocalPoseVersion();
  const glm::vec3 position = object.Position();
  const glm::quat rotation = object.Rotation();
  if (position != sampledPosition_ || rotation != sampledRotation_) {
    sampledPosition_ = position;
    sampledRotation_ = rotation;
    moving_ = true;
    // Already told reliably (an rpc went out since the last sample): nothing new to say.
    if (sentReliably_ && position == sentPosition_ && rotation == sentRotation_)
      return Sample::Nothing;
    sentPosition_ = position;
    sentRotation_ = rotation;
    sentReliably_ = false;
    ++sequence_;
    return Sample::Moved;
  }
  if (moving_ && ticked) {
    moving_ = false;
    if (sentReliably_ && position == sentPosition_ && rotation == sentRotation_)
      return Sample::Nothing;
    sentPosition_ = position;
    sentRotation_ = rotation;
    sentReliably_ = true;
    ++sequence_;
    return Sample::Rested;
  }
  return Sample::Nothing;
}

bool NetworkTransform::TakeExact() {
  const glm::vec3 position = Owner().Position();
  const glm::quat rotation = Owner().Rotation();
  if (sentReliably_ && position == sentPosition_ && rotation == sentRotation_)
    return false;
  sentPosition_ = position;
  sentRotation_ = rotation;
  sentReliably_ = true;
  ++sequence_;
  return true;
}

bool NetworkTransform::Apply(std::uint32_t sequence, const glm::vec3& position, const glm::quat& rotation) {
  if (sequence <= appliedSequence_)
    return false;
  appliedSequence_ = sequence;
  Owner().SetPosition(position);
  Owner().SetRotation(rotation);
  return true;
}

}  // namespace engine
