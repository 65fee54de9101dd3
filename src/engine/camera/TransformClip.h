#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/camera/TransformTrack.h"

namespace engine {

class SceneObject;

// An animation of transforms: tracks for the animated object and its descendants, a length and
// a wrap mode. Its length is the last key time of any track unless set explicitly.
class TransformClip {
 public:
  enum class Wrap {
    Once,  // plays to its end (or start, backwards) and holds there
    Loop,  // starts again after its end
  };

  explicit TransformClip(std::string name = {}, Wrap wrap = Wrap::Once)
      : name_(std::move(name)), wrap_(wrap) {}

  const std::string& Name() const { return name_; }
  Wrap WrapMode() const { return wrap_; }
  void SetWrapMode(Wrap wrap) { wrap_ = wrap; }

  // The track of the object at `path` below the animated one ("" for itself); created if new.
  TransformTrack& Track(const std::string& path = {});
  const std::vector<TransformTrack>& Tracks() const { return tracks_; }

  float Length() const;
  // Overrides the length taken from the keys; a negative value returns to it.
  void SetLength(float seconds) { length_ = seconds; }

  // Poses `root` and its tracked descendants at `time` seconds (not wrapped here). Tracks whose
  // path names no descendant are skipped; `missing`, when given, receives their paths.
  void Apply(SceneObject& root, float time, std::vector<std::string>* missing = nullptr) const;

 private:
  std::string name_;
  Wrap wrap_;
  float length_ = -1.0f;
  std::vector<TransformTrack> tracks_;
};

}  // namespace engine
