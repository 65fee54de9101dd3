/*
 * Finds or creates tracks by path, and poses a hierarchy by resolving each path under the given
 * root at every Apply.
 */
#include "engine/camera/TransformClip.h"

#include <algorithm>

#include "engine/core/SceneObject.h"

namespace engine {

TransformTrack& TransformClip::Track(const std::string& path) {
  for (TransformTrack& t : tracks_) {
    if (t.Path() == path)
      return t;
  }
  // Growing the vector may move its elements, so a reference returned earlier must not be kept
  // across this.
  tracks_.emplace_back(path);
  return tracks_.back();
}

float TransformClip::Length() const {
  // Zero counts as an explicit length; only negative values fall through to the keys.
  if (length_ >= 0.0f)
    return length_;
  float end = 0.0f;
  for (const TransformTrack& t : tracks_)
    end = std::max(end, t.EndTime());
  return end;
}

void TransformClip::Apply(SceneObject& root, float time, std::vector<std::string>* missing) const {
  for (const TransformTrack& t : tracks_) {
    SceneObject* target = t.Path().empty() ? &root : root.FindChild(t.Path());
    if (!target) {
      if (missing)
        missing->push_back(t.Path());
      continue;
    }
    t.Apply(*target, time);
  }
}

}  // namespace engine
