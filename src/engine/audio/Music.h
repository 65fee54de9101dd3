#pragma once

#include <string>
#include <string_view>

#include "engine/core/Signal.h"

namespace engine {

class AudioBackend;

// Background music: one streamed track at a time, with its own volume and fades. Owned by the
// AudioSystem (AudioSystem::MusicPlayer()).
//
// Fades run in real (unscaled) seconds, advanced once per frame by the audio system, so slow
// motion does not stretch them; each frame moves the volume linearly toward the target by the
// frame's share of the fade. A new fade, SetVolume or Play replaces a running fade.
// Finished is raised, on the frame it is noticed, when a track that does not loop plays to its
// end by itself; never for Stop or for a track replaced by Play.
class Music {
 public:
  explicit Music(AudioBackend& backend) : backend_(backend) {}
  Music(const Music&) = delete;
  Music& operator=(const Music&) = delete;

  // Streams the resource ("Sounds/Music/Menu/Theme" is that path plus .ogg or .wav) in place of
  // whatever plays. With a fade-in, starts silent and fades to Volume() as it was. False (with a
  // warning) when the resource is missing or unreadable; what played before has then stopped.
  bool Play(std::string_view resourcePath, bool loop = true, float fadeInSeconds = 0.0f);
  // At once, or fading out first; after a fade-out the volume returns to its level before it.
  void Stop(float fadeOutSeconds = 0.0f);
  void FadeTo(float volume, float seconds);

  // 0..1.
  float Volume() const { return volume_; }
  void SetVolume(float volume);
  bool IsPlaying() const;
  bool IsFading() const { return fading_; }
  // The resource path of the current (or last) track, and its length in seconds (0 if unknown).
  const std::string& Track() const { return track_; }
  double Length() const { return length_; }
  bool Loops() const { return loop_; }

  Signal<const std::string&> Finished;

  // The audio system calls this once per frame with the frame's real seconds.
  void Update(float realDeltaSeconds);

 private:
  void Apply();

  AudioBackend& backend_;
  std::string track_;
  double length_ = 0.0;
  bool loop_ = true;
  bool playing_ = false;
  float volume_ = 1.0f;
  bool fading_ = false;
  float fadeFrom_ = 0.0f;
  float fadeTo_ = 0.0f;
  float fadeSeconds_ = 0.0f;
  float fadeElapsed_ = 0.0f;
  bool stopAfterFade_ = false;
  float volumeBeforeFadeOut_ = 1.0f;
};

}  // namespace engine
