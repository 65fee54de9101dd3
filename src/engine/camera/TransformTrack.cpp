/*
 * Keeps position, rotation and scale keys in three separate lists and samples them onto a scene
 * object. Adding goes through Insert, which holds a list sorted with unique, finite times. Bracket
 * relies on that order to find two keys and a fraction, and Apply blends between them, channel by
 * channel.
 */
#include "engine/camera/TransformTrack.h"

#include <algorithm>
#include <cmath>

#include "engine/core/MathUtil.h"
#include "engine/core/SceneObject.h"

namespace engine {
namespace {

template <class T>
void Insert(std::vector<Keyframe<T>>& keys, float time, const T& value) {
  // A NaN time compares false with every key and would break the order both binary searches need.
  if (!std::isfinite(time))
    return;
  auto it = std::lower_bound(keys.begin(), keys.end(), time,
                             [](const Keyframe<T>& k, float t) { return k.time < t; });
  // Replacing on an equal time keeps key times distinct, so Bracket's division by the interval
  // never sees zero.
  if (it != keys.end() && it->time == time) {
    it->value = value;
    return;
  }
  keys.insert(it, Keyframe<T>{time, value});
}

// The pair of keys around `time` and the fraction between them, shaped by the mode.
template <class T>
bool Bracket(const std::vector<Keyframe<T>>& keys, float time, TransformTrack::Interpolation mode,
             const Keyframe<T>*& a, const Keyframe<T>*& b, float& s) {
  if (keys.empty())
    return false;
  if (time <= keys.front().time || keys.size() == 1) {
    a = b = &keys.front();
    s = 0.0f;
    return true;
  }
  if (time >= keys.back().time) {
    a = b = &keys.back();
    s = 0.0f;
    return true;
  }
  // Here the time lies strictly between the first and last key, so `next` is neither begin nor end
  // and `next - 1` is valid. With keys at 0, 2 and 4, time 2 gives a = 2, b = 4, s = 0.
  auto next = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const Keyframe<T>& k) { return t < k.time; });
  b = &*next;
  a = &*(next - 1);
  s = (time - a->time) / (b->time - a->time);
  switch (mode) {
    case TransformTrack::Interpolation::Linear:
      break;
    case TransformTrack::Interpolation::Smooth:
      // A quarter of the way becomes 0.0625 * 2.5 = 0.156; 0, 0.5 and 1 stay put.
      s = s * s * (3.0f - 2.0f * s);
      break;
    case TransformTrack::Interpolation::Step:
      s = 0.0f;
      break;
  }
  return true;
}

}  // namespace

TransformTrack& TransformTrack::AddPosition(float time, const glm::vec3& localPosition) {
  Insert(position_, time, localPosition);
  return *this;
}

TransformTrack& TransformTrack::AddRotation(float time, const glm::quat& localRotation) {
  Insert(rotation_, time, glm::normalize(localRotation));
  return *this;
}

TransformTrack& TransformTrack::AddEulerAngles(float time, const glm::vec3& degrees) {
  return AddRotation(time, EulerToQuat(degrees));
}

TransformTrack& TransformTrack::AddScale(float time, const glm::vec3& localScale) {
  Insert(scale_, time, localScale);
  return *this;
}

float TransformTrack::EndTime() const {
  // Starting from 0 means keys at negative times alone still give 0.
  float end = 0.0f;
  if (!position_.empty())
    end = std::max(end, position_.back().time);
  if (!rotation_.empty())
    end = std::max(end, rotation_.back().time);
  if (!scale_.empty())
    end = std::max(end, scale_.back().time);
  return end;
}

void TransformTrack::Apply(SceneObject& target, float time) const {
  const Keyframe<glm::vec3>* a = nullptr;
  const Keyframe<glm::vec3>* b = nullptr;
  float s = 0.0f;
  if (Bracket(position_, time, mode_, a, b, s))
    target.SetLocalPosition(a->value + (b->value - a->value) * s);
  if (Bracket(scale_, time, mode_, a, b, s))
    target.SetLocalScale(a->value + (b->value - a->value) * s);
  const Keyframe<glm::quat>* qa = nullptr;
  const Keyframe<glm::quat>* qb = nullptr;
  if (Bracket(rotation_, time, mode_, qa, qb, s)) {
    glm::quat to = qb->value;
    // q and -q are the same rotation; a negative dot product means `to` is the representative on
    // the longer arc.
    if (glm::dot(qa->value, to) < 0.0f)
      to = -to;
    target.SetLocalRotation(glm::normalize(glm::slerp(qa->value, to, s)));
  }
}

}  // namespace engine
