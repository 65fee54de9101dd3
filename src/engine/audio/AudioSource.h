#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Component.h"

namespace engine {

class AudioClip;
class AudioSystem;

// Plays clips from a scene object through the runtime's AudioSystem (a null one is installed on
// first use when the app has not installed one).
//
// Play starts the source's clip from its beginning, cutting the sound the source was playing;
// PlayOneShot plays another clip on top (it cuts nothing and does not loop). Stop, disabling the
// source and destroying it end both. IsPlaying is true while the clip or a one-shot is audible;
// with the null backend it follows the clip's length over pitch in real time (see NullAudio),
// so the time scale does not stretch sounds.
// Volume changes reach sounds that are playing (one-shots keep their own scale on top); pitch
// and loop take effect at the next Play.
class AudioSource : public Component {
 public:
  const std::shared_ptr<const AudioClip>& Clip() const { return clip_; }
  // A different clip stops the one playing.
  void SetClip(std::shared_ptr<const AudioClip> clip);

  // 0..1.
  float Volume() const { return volume_; }
  void SetVolume(float volume);
  // Clamped to [AudioBackend::kMinPitch, AudioBackend::kMaxPitch].
  float Pitch() const { return pitch_; }
  void SetPitch(float pitch);
  bool Loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }

  // Does nothing (but log at debug level) without a clip, or while the source is not active and
  // enabled.
  void Play();
  void Stop();
  void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);
  bool IsPlaying() const;

  void OnDisable() override;

 private:
  struct OneShot {
    AudioBackend::VoiceId voice;
    float scale;
  };
  AudioBackend* Backend();
  void Prune();

  std::shared_ptr<const AudioClip> clip_;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool loop_ = false;
  AudioBackend::VoiceId voice_ = 0;
  std::vector<OneShot> oneShots_;
  AudioBackend* backend_ = nullptr;
};

}  // namespace engine
