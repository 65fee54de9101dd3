#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

// Sound through SDL_mixer on the device SDL chooses (or the one SDL_AUDIODRIVER names): 48 kHz,
// 16-bit stereo requested, 32 mixing channels. SDL types stay inside the .cpp.
//
// Clips: the mixer plays samples in the device's own format, so each clip is converted once per
// pitch it is played at and the copy is kept until the clip is gone and no channel still plays
// it. Pitch: the mixer has no rate control, so a clip played at pitch p is resampled by SDL as
// if it had been recorded at p times its rate (higher and shorter, like a faster tape). A
// voice's pitch is fixed when it starts; changing it affects the next playing. Pitches are
// rounded to whole hertz of that pretended rate, so each distinct pitch costs one converted copy.
// When all 32 channels are busy a new voice is dropped (Play returns 0).
//
// The mixer is one per process: while one SdlMixerAudio is open, Open refuses a second.
class SdlMixerAudio final : public AudioBackend {
 public:
  static constexpr int kChannels = 32;

  // Null with the reason in `error` when no device opens.
  static std::unique_ptr<SdlMixerAudio> Open(std::string& error);
  ~SdlMixerAudio() override;
  SdlMixerAudio(const SdlMixerAudio&) = delete;
  SdlMixerAudio& operator=(const SdlMixerAudio&) = delete;

  bool IsNull() const override { return false; }
  std::string Name() const override;

  VoiceId Play(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params) override;
  void Stop(VoiceId voice) override;
  bool IsPlaying(VoiceId voice) const override;
  void SetVolume(VoiceId voice, float volume) override;
  void StopAll() override;

  bool PlayMusic(const std::filesystem::path& file, bool loop, double lengthSeconds) override;
  void StopMusic() override;
  bool IsMusicPlaying() const override;
  void SetMusicVolume(float volume) override;

  void Update() override;
  void LeaveDeviceToProcessExit() override;

  int DeviceRate() const;
  int DeviceChannels() const;

 private:
  struct Impl;
  explicit SdlMixerAudio(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
