#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/camera/TransformClip.h"
#include "engine/core/Component.h"
#include "engine/core/Signal.h"

namespace engine {

// A small animator: named states, each playing a transform clip on this object and its
// descendants. One state is current at a time; Play switches at once (no cross-fade).
//
// Time advances in Update by the frame's game seconds times Speed() times the state's speed, so
// the time scale slows it and 0 freezes it. A Play or SetTime made during a frame, before this
// animator's Update of that frame, does not advance in that Update: the pose set then is the one
// at the requested time. The pose is applied at once on Play and SetTime, and after each advance.
//
// A Once clip stops at its end (or at its start when playing backwards), holds that pose, stops
// playing and raises Finished with the state's name. A Loop clip plays on.
class Animator : public Component {
 public:
  // Adds a state, or replaces the clip and speed of an existing one of that name.
  void AddState(const std::string& name, std::shared_ptr<const TransformClip> clip, float speed = 1.0f);
  bool HasState(const std::string& name) const;
  // Played when the component starts, unless a state was played before.
  void SetDefaultState(const std::string& name) { defaultState_ = name; }

  // Enters the state (again from `normalizedTime` if it is already current) and plays it.
  // An unknown name is refused with a warning and false; the current state goes on.
  bool Play(const std::string& state, float normalizedTime = 0.0f);
  // Plays the current state on from where it is.
  void Play();
  // Stops advancing; the pose and time stay.
  void Stop();
  bool IsPlaying() const { return playing_; }

  const std::string& CurrentState() const { return current_; }
  bool IsInState(const std::string& name) const { return !current_.empty() && current_ == name; }
  const TransformClip* CurrentClip() const;

  // A multiplier of every state's speed; negative plays backwards.
  float Speed() const { return speed_; }
  void SetSpeed(float speed) { speed_ = speed; }

  // Seconds into the current clip: in [0, Length()], wrapped into it for a loop.
  float Time() const;
  // Sets the time (not wrapped for a loop, clamped for a once clip) and poses at once.
  void SetTime(float seconds);
  // Time over length; a loop counts its rounds (2.25 is a quarter into the third round). 1 for a
  // once clip of no length that has played.
  float NormalizedTime() const;
  void SetNormalizedTime(float normalized) { SetTime(normalized * Length()); }
  // The current clip's length in seconds; 0 without a state.
  float Length() const;

  Signal<const std::string&> Finished;

  void Start() override;
  void Update() override;

 private:
  struct State {
    std::string name;
    std::shared_ptr<const TransformClip> clip;
    float speed = 1.0f;
  };
  const State* Find(const std::string& name) const;
  bool IsLoop() const;
  void Pose();
  void MarkRequestedThisFrame();

  std::vector<State> states_;
  std::string current_;
  std::string defaultState_;
  float speed_ = 1.0f;
  float time_ = 0.0f;  // unwrapped seconds for a loop
  bool playing_ = false;
  bool finishedEmpty_ = false;
  std::uint64_t requestFrame_ = 0;
  std::vector<std::string> reportedMissing_;
};

}  // namespace engine
