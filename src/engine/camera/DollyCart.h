#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class DollyPath;

// Carries its object along a DollyPath at a speed in metres per second of game time, in Update.
// Its position is a distance along the path. At the end of an open path (or the start, moving
// backwards) a Loop cart jumps to the other end and goes on, a Stop cart stays there; on a looped
// path a Loop cart goes round and round. Each update, and whenever the path or position is set,
// the object is placed on the path (and, with OrientAlongPath, turned to face along it).
class DollyCart : public Component {
 public:
  enum class EndBehaviour { Loop, Stop };

  DollyPath* Path() const { return path_.Get(); }
  void SetPath(DollyPath* path);
  // Metres per second; negative drives backwards.
  float Speed() const { return speed_; }
  void SetSpeed(float metresPerSecond) { speed_ = metresPerSecond; }
  // Metres along the path.
  float Position() const { return position_; }
  void SetPosition(float metres);
  EndBehaviour AtEndOfPath() const { return endBehaviour_; }
  void SetEndBehaviour(EndBehaviour behaviour) { endBehaviour_ = behaviour; }
  bool OrientAlongPath() const { return orient_; }
  void SetOrientAlongPath(bool orient) { orient_ = orient; }

  // A Stop cart that has reached the end it was moving towards.
  bool AtEnd() const { return atEnd_; }
  // Metres covered since the path or position was last set, whatever the wrapping.
  float Travelled() const { return travelled_; }

  void Start() override;
  void Update() override;

 private:
  void Place();

  Ref<DollyPath> path_;
  float speed_ = 1.0f;
  float position_ = 0.0f;
  float travelled_ = 0.0f;
  EndBehaviour endBehaviour_ = EndBehaviour::Loop;
  bool orient_ = false;
  bool atEnd_ = false;
};

}  // namespace engine
