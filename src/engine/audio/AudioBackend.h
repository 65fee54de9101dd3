#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class AudioClip;

// Where sound goes: a device through the mixer (SdlMixerAudio), or nowhere (NullAudio). Game
// code reaches it through AudioSource, Music and AudioSystem; no SDL type appears here.
//
// Effects play on voices: a voice is one playing of one clip, named by an id that is never
// reused, so a stale id simply reads as not playing. Music is one streamed track at a time.
// Volumes are 0..1. Main thread only.
class AudioBackend {
 public:
  using VoiceId = std::uint64_t;  // 0: nothing was played
  struct VoiceParams {
    float volume = 1.0f;
    // Playback rate: 2 is an octave up and half as long. Backends clamp it to [kMinPitch, kMaxPitch].
    float pitch = 1.0f;
    bool loop = false;
  };
  static constexpr float kMinPitch = 0.1f;
  static constexpr float kMaxPitch = 4.0f;

  virtual ~AudioBackend() = default;
  virtual bool IsNull() const = 0;
  virtual std::string Name() const = 0;

  virtual VoiceId Play(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params) = 0;
  virtual void Stop(VoiceId voice) = 0;
  virtual bool IsPlaying(VoiceId voice) const = 0;
  virtual void SetVolume(VoiceId voice, float volume) = 0;
  virtual void StopAll() = 0;

  // Starts streaming a WAV or Ogg Vorbis file in place of any music playing; `lengthSeconds` is
  // the file's length as probed (the null backend times the track with it). False when the
  // file cannot be played.
  virtual bool PlayMusic(const std::filesystem::path& file, bool loop, double lengthSeconds) = 0;
  virtual void StopMusic() = 0;
  // False once a track that does not loop has played to its end, or after StopMusic.
  virtual bool IsMusicPlaying() const = 0;
  virtual void SetMusicVolume(float volume) = 0;

  // Housekeeping once per frame (releasing device copies of clips nobody holds any more).
  virtual void Update() {}

  // The process ends once this backend is gone: its destruction still silences everything, but
  // leaves the device itself for the process's exit to close, instead of waiting for the device's
  // thread to finish its buffer.
  virtual void LeaveDeviceToProcessExit() {}
};

}  // namespace engine
