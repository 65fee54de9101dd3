/*
 * Advances a distance along a path by speed times delta time, then puts the object at that
 * distance. The setters and Update all change position_ first and finish in Place, which does
 * nothing without a path.
 */
#include "engine/camera/DollyCart.h"

#include <cmath>

#include "engine/camera/DollyPath.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace engine {

void DollyCart::SetPath(DollyPath* path) {
  path_ = path;
  travelled_ = 0.0f;
  atEnd_ = false;
  if (path)
    position_ = path->NormalizeDistance(position_);
  Place();
}

void DollyCart::SetPosition(float metres) {
  position_ = std::isfinite(metres) ? metres : 0.0f;
  if (DollyPath* path = path_.Get())
    position_ = path->NormalizeDistance(position_);
  travelled_ = 0.0f;
  atEnd_ = false;
  Place();
}

void DollyCart::Start() {
  Place();
}

void DollyCart::Update() {
  DollyPath* path = path_.Get();
  if (!path)
    return;
  const float step = speed_ * World().Clock().DeltaTime();
  const float length = path->Length();
  // Written as a negated comparison so that a NaN length also ends up here. The cart is still
  // placed, because the path itself may have moved.
  if (step == 0.0f || !(length > 0.0f)) {
    Place();
    return;
  }
  float next = position_ + step;
  if (path->Looped()) {
    next = path->NormalizeDistance(next);
    travelled_ += std::abs(step);
  } else if ((step > 0.0f && next >= length) || (step < 0.0f && next <= 0.0f)) {
    if (endBehaviour_ == EndBehaviour::Stop) {
      // Only the stretch up to the end counts as travelled: at 9.5 on a 10 m path, a step of 1
      // adds 0.5.
      const float end = step > 0.0f ? length : 0.0f;
      travelled_ += std::abs(end - position_);
      next = end;
      atEnd_ = true;
    } else {
      // Jump to the other end and carry the overshoot on from there.
      travelled_ += std::abs(step);
      // On a 10 m path, 10.5 becomes 0.5; driving backwards, -0.5 stays negative after fmod and
      // becomes 9.5.
      next = std::fmod(next, length);
      if (next < 0.0f)
        next += length;
    }
  } else {
    travelled_ += std::abs(step);
    atEnd_ = false;
  }
  position_ = next;
  Place();
}

void DollyCart::Place() {
  DollyPath* path = path_.Get();
  if (!path)
    return;
  Owner().SetPosition(path->PositionAtDistance(position_));
  if (orient_)
    Owner().SetRotation(path->RotationAtDistance(position_));
}

}  // namespace engine
