#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/input/Key.h"

namespace bocce {

// How fast a replay runs in a window, and its pause and single steps. The game itself always
// advances by frames of 1/60 s, as a headless replay does, so that what is shown is the same
// match to the bit; the speed only says how many of those frames run before each frame shown
// (8 at 8x, one every fourth shown frame at 0.25x). Keys: Space pauses and resumes, Right runs
// one frame while paused, Up and Down step through kSpeeds.
class ReplaySpeed {
 public:
  static constexpr std::array<double, 6> kSpeeds{0.25, 0.5, 1.0, 2.0, 4.0, 8.0};

  // "0.25", "0.5", "1", "2", "4" or "8" (a trailing "x" allowed); nothing for anything else.
  static std::optional<double> Parse(std::string_view text);

  explicit ReplaySpeed(double speed = 1.0);

  double Speed() const { return kSpeeds[index_]; }
  bool Paused() const { return paused_; }
  void OnKey(engine::Key key);
  // The game frames to run before the next frame is shown.
  int FramesBeforeShowing();
  // What the corner of the window says: "Replay 2x" or "Replay paused (0.5x)".
  std::string Label() const;

 private:
  std::size_t index_ = 2;
  bool paused_ = false;
  int steps_ = 0;      // single frames asked for while paused
  double owed_ = 0.0;  // fraction of a game frame carried to the next shown frame
};

}  // namespace bocce
