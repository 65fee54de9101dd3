#pragma once

namespace engine {

// A value at a time, in seconds from the start of a clip.
template <class T>
struct Keyframe {
  float time = 0.0f;
  T value{};
};

}  // namespace engine
