/*
 * Plays transform clips by state name on the owner and its descendants. Play with a name and
 * SetTime both store a time, stamp the current frame and pose at once. Update then moves that time
 * by the frame's delta and poses again, unless the stamp shows the time was set in this same
 * frame. Clip, length and wrap mode are looked up afresh through current_, so current_ has to be
 * right before a time is set.
 */
#include "engine/camera/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace engine {

// Replacing the clip of the current state leaves time_ alone; the new clip shows from the next
// Pose.
void Animator::AddState(const std::string& name, std::shared_ptr<const TransformClip> clip, float speed) {
  for (State& s : states_) {
    if (s.name == name) {
      s.clip = std::move(clip);
      s.speed = speed;
      return;
    }
  }
  states_.push_back(State{name, std::move(clip), speed});
}

// The pointer leads into states_, so an AddState that grows the vector invalidates it; use it at
// once and don't store it.
const Animator::State* Animator::Find(const std::string& name) const {
  for (const State& s : states_) {
    if (s.name == name)
      return &s;
  }
  return nullptr;
}

bool Animator::HasState(const std::string& name) const {
  return Find(name) != nullptr;
}

const TransformClip* Animator::CurrentClip() const {
  const State* s = Find(current_);
  return s ? s->clip.get() : nullptr;
}

bool Animator::IsLoop() const {
  const TransformClip* clip = CurrentClip();
  return clip && clip->WrapMode() == TransformClip::Wrap::Loop && clip->Length() > 0.0f;
}

float Animator::Length() const {
  const TransformClip* clip = CurrentClip();
  return clip ? clip->Length() : 0.0f;
}

bool Animator::Play(const std::string& state, float normalizedTime) {
  const State* s = Find(state);
  if (!s || !s->clip) {
    Log::Warning("Animator state '" + state + "' is not a state of " + Owner().ToString() +
                 "; it stays in '" + current_ + "'.");
    return false;
  }
  current_ = state;
  finishedEmpty_ = false;
  playing_ = true;
  // current_ has to change first, because SetTime clamps against the current clip. A
  // normalizedTime of 0.5 on a 4 s clip starts at 2 s.
  SetTime(std::isfinite(normalizedTime) ? normalizedTime * s->clip->Length() : 0.0f);
  return true;
}

// After a once clip has ended, time_ still sits at that end, so playing on in the same direction
// ends it again and raises Finished once more.
void Animator::Play() {
  if (!CurrentClip())
    return;
  playing_ = true;
  MarkRequestedThisFrame();
}

void Animator::Stop() {
  playing_ = false;
}

float Animator::Time() const {
  const float length = Length();
  if (IsLoop()) {
    // fmod keeps the sign of time_: at -0.5 s in a 2 s loop it gives -0.5, and adding the length
    // makes 1.5.
    float t = std::fmod(time_, length);
    if (t < 0.0f)
      t += length;
    return t;
  }
  return std::clamp(time_, 0.0f, std::max(0.0f, length));
}

void Animator::SetTime(float seconds) {
  if (!std::isfinite(seconds))
    seconds = 0.0f;
  time_ = IsLoop() ? seconds : std::clamp(seconds, 0.0f, std::max(0.0f, Length()));
  MarkRequestedThisFrame();
  Pose();
}

float Animator::NormalizedTime() const {
  const float length = Length();
  if (!(length > 0.0f))
    return finishedEmpty_ ? 1.0f : 0.0f;
  return (IsLoop() ? time_ : Time()) / length;
}

void Animator::MarkRequestedThisFrame() {
  Runtime& world = World();
  // 0 means no request, so a time set outside a frame advances in the next Update.
  requestFrame_ = world.InFrame() ? world.Clock().FrameCount() : 0;
}

void Animator::Start() {
  if (current_.empty() && !defaultState_.empty())
    Play(defaultState_);
}

void Animator::Update() {
  if (!playing_)
    return;
  Runtime& world = World();
  if (requestFrame_ != 0 && requestFrame_ == world.Clock().FrameCount())
    return;
  const State* s = Find(current_);
  if (!s || !s->clip) {
    playing_ = false;
    return;
  }
  const float rate = speed_ * s->speed;
  const float length = s->clip->Length();
  if (!(length > 0.0f)) {
    // Nothing to play through: it ends on its first update.
    time_ = 0.0f;
    Pose();
    playing_ = false;
    finishedEmpty_ = true;
    Finished.Emit(current_);
    return;
  }
  time_ += rate * world.Clock().DeltaTime();
  bool finished = false;
  if (!IsLoop()) {
    // The sign of the rate picks the end that counts. Played backwards from 0, a once clip
    // finishes on its first advance; start it at normalizedTime 1 to see it run.
    if (rate > 0.0f && time_ >= length) {
      time_ = length;
      finished = true;
    } else if (rate < 0.0f && time_ <= 0.0f) {
      time_ = 0.0f;
      finished = true;
    }
  }
  Pose();
  if (finished) {
    // Cleared before the signal, so a handler that starts another state is not stopped again here.
    playing_ = false;
    // Copied: a handler may play another state.
    const std::string name = current_;
    Finished.Emit(name);
  }
}

void Animator::Pose() {
  const TransformClip* clip = CurrentClip();
  if (!clip)
    return;
  std::vector<std::string> missing;
  clip->Apply(Owner(), Time(), &missing);
  for (const std::string& path : missing) {
    // Pose runs every frame; remembering clip and path together keeps each missing track to one
    // warning per animator.
    const std::string key = clip->Name() + "/" + path;
    if (std::find(reportedMissing_.begin(), reportedMissing_.end(), key) != reportedMissing_.end())
      continue;
    reportedMissing_.push_back(key);
    Log::Warning("Track '" + path + "' of clip '" + clip->Name() + "' names no descendant of " +
                 Owner().ToString() + "; it is skipped.");
  }
}

}  // namespace engine
