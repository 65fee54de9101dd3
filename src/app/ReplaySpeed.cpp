/*
 * Turns key presses and a chosen speed into the number of game frames to run before each shown
 * one. OnKey changes the speed index, the pause and the queued steps; FramesBeforeShowing uses up
 * those steps or, when running, the fraction carried over.
 */
#include "app/ReplaySpeed.h"

#include <cmath>

namespace bocce {
namespace {

// At most this many single steps wait while paused: a held key's auto-repeat is not a press,
// but a burst of presses should not queue a long run.
constexpr int kMaxQueuedSteps = 60;

std::string SpeedText(double speed) {
  // Exact comparison works because 0.25 and 0.5 are exact in binary; the integer cast below would
  // print both as "0x".
  if (speed == 0.25)
    return "0.25x";
  if (speed == 0.5)
    return "0.5x";
  return std::to_string(static_cast<int>(speed)) + "x";
}

}  // namespace

std::optional<double> ReplaySpeed::Parse(std::string_view text) {
  if (!text.empty() && text.back() == 'x')
    text.remove_suffix(1);
  for (double speed : kSpeeds) {
    std::string shown = SpeedText(speed);
    shown.pop_back();
    if (text == shown)
      return speed;
  }
  return std::nullopt;
}

ReplaySpeed::ReplaySpeed(double speed) {
  // A speed not in kSpeeds leaves index_ at its default, 1x.
  for (std::size_t i = 0; i < kSpeeds.size(); ++i) {
    if (kSpeeds[i] == speed)
      index_ = i;
  }
}

void ReplaySpeed::OnKey(engine::Key key) {
  switch (key) {
    case engine::Key::Space:
      paused_ = !paused_;
      steps_ = 0;
      owed_ = 0.0;
      break;
    case engine::Key::Right:
      if (paused_ && steps_ < kMaxQueuedSteps)
        ++steps_;
      break;
    case engine::Key::Up:
      if (index_ + 1 < kSpeeds.size())
        ++index_;
      break;
    case engine::Key::Down:
      if (index_ > 0)
        --index_;
      break;
    default:
      break;
  }
}

int ReplaySpeed::FramesBeforeShowing() {
  if (paused_) {
    const int n = steps_;
    steps_ = 0;
    return n;
  }
  // At 0.25x the sum reaches 1.0 on the fourth call, which returns 1 after three zeros.
  owed_ += Speed();
  const double whole = std::floor(owed_);
  owed_ -= whole;
  return static_cast<int>(whole);
}

std::string ReplaySpeed::Label() const {
  if (paused_)
    return "Replay paused (" + SpeedText(Speed()) + ")";
  return "Replay " + SpeedText(Speed());
}

}  // namespace bocce
