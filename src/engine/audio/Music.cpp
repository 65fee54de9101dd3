/*
 * Runs one track through the backend and keeps the state the backend does not: the volume, a
 * linear fade, and whether that fade ends in a stop. Play measures the file before starting it and
 * passes the length on. Update has to run every frame, since it moves fades, carries out delayed
 * stops and notices a track's end.
 */
#include "engine/audio/Music.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioDecoder.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace engine {
namespace {

float Clamp01(float v) {
  return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

}  // namespace

bool Music::Play(std::string_view resourcePath, bool loop, float fadeInSeconds) {
  if (playing_)
    backend_.StopMusic();
  playing_ = false;
  fading_ = false;
  // A fade-out interrupted by the new track gives its volume back, as a finished one would.
  if (stopAfterFade_)
    volume_ = volumeBeforeFadeOut_;
  stopAfterFade_ = false;
  track_ = std::string(resourcePath);
  loop_ = loop;
  length_ = 0.0;
  static const std::vector<std::string> extensions{".ogg", ".wav"};
  const auto file = Resources::Find(resourcePath, extensions);
  if (!file) {
    Log::Warning("Music '" + track_ + "' not found (looked for .ogg and .wav).");
    return false;
  }
  std::string error;
  const auto length = AudioDecoder::ProbeLength(*file, error);
  if (!length) {
    Log::Warning("Music '" + track_ + "' refused: " + error + ".");
    return false;
  }
  length_ = *length;
  const float target = volume_;
  if (fadeInSeconds > 0.0f)
    volume_ = 0.0f;
  // Set before the track starts, so a fade-in begins silent.
  Apply();
  if (!backend_.PlayMusic(*file, loop, length_))
    return false;
  playing_ = true;
  if (fadeInSeconds > 0.0f)
    FadeTo(target, fadeInSeconds);
  return true;
}

void Music::Stop(float fadeOutSeconds) {
  if (!playing_)
    return;
  if (fadeOutSeconds > 0.0f) {
    // Read before FadeTo overwrites these fields. A Stop midway through a fade from 0.2 to 0.8
    // remembers 0.8, and a second Stop during a fade-out keeps the level saved by the first.
    const float before = stopAfterFade_ ? volumeBeforeFadeOut_ : (fading_ ? fadeTo_ : volume_);
    FadeTo(0.0f, fadeOutSeconds);
    // Must follow FadeTo, which clears the flag.
    stopAfterFade_ = true;
    volumeBeforeFadeOut_ = before;
    return;
  }
  backend_.StopMusic();
  playing_ = false;
  fading_ = false;
  if (stopAfterFade_) {
    volume_ = volumeBeforeFadeOut_;
    stopAfterFade_ = false;
    Apply();
  }
}

void Music::FadeTo(float volume, float seconds) {
  // A fade requested during a fade-out cancels the pending stop, and the track plays on.
  stopAfterFade_ = false;
  const float target = Clamp01(volume);
  // Written this way round to catch NaN too; Update divides by the duration.
  if (!(seconds > 0.0f)) {
    SetVolume(target);
    return;
  }
  fading_ = true;
  fadeFrom_ = volume_;
  fadeTo_ = target;
  fadeSeconds_ = seconds;
  fadeElapsed_ = 0.0f;
}

void Music::SetVolume(float volume) {
  fading_ = false;
  stopAfterFade_ = false;
  volume_ = Clamp01(volume);
  Apply();
}

bool Music::IsPlaying() const {
  return playing_ && backend_.IsMusicPlaying();
}

void Music::Apply() {
  backend_.SetMusicVolume(volume_);
}

void Music::Update(float realDeltaSeconds) {
  if (fading_) {
    fadeElapsed_ += std::max(0.0f, realDeltaSeconds);
    // Fading from 1 to 0 over 2 s, 0.5 s elapsed gives t = 0.25 and volume 0.75.
    const float t = std::min(1.0f, fadeElapsed_ / fadeSeconds_);
    volume_ = fadeFrom_ + (fadeTo_ - fadeFrom_) * t;
    Apply();
    if (t >= 1.0f) {
      fading_ = false;
      volume_ = fadeTo_;
      if (stopAfterFade_)
        Stop(0.0f);
    }
  }
  // The stop above clears playing_, so only a track that ended by itself gets here. The state is
  // settled before the signal, so a handler's Play is not undone.
  if (playing_ && !backend_.IsMusicPlaying()) {
    playing_ = false;
    fading_ = false;
    if (stopAfterFade_) {
      volume_ = volumeBeforeFadeOut_;
      stopAfterFade_ = false;
      Apply();
    }
    // Copied: a handler may start the next track.
    const std::string finished = track_;
    Finished.Emit(finished);
  }
}

}  // namespace engine
