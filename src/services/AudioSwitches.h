#pragma once

namespace bocce {

// Whether sound effects and music play. The switches belong to the player's profile, which sits
// above the audio services; the profile installs its two queries here the first time it is read,
// and the audio services ask them each time they are about to play, so a change to the profile
// is heard at once. Until then both are on, as in a new profile.
class AudioSwitches {
 public:
  using Query = bool (*)();

  static bool SoundOn() { return soundOn_ ? soundOn_() : true; }
  static bool MusicOn() { return musicOn_ ? musicOn_() : true; }

  static void Install(Query soundOn, Query musicOn) {
    soundOn_ = soundOn;
    musicOn_ = musicOn;
  }

 private:
  // Plain function pointers: constant-initialised, so no order of static initialisation matters.
  static inline Query soundOn_ = nullptr;
  static inline Query musicOn_ = nullptr;
};

}  // namespace bocce
