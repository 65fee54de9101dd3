#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

// Plays nothing, but keeps time as a device would: the audio of headless runs, tests, and
// machines without a sound device.
//
// A voice plays for its clip's length divided by its pitch (looping voices until stopped), and a
// track for its probed length, both measured on the clock it is given. The audio system gives
// it the runtime's real (unscaled) clock, because a sound device plays at its own rate whatever
// the game's time scale: a 1 s clip started at time scale 0.25 ends after 1 s of real time, as
// it would on the device. Standing alone it uses the process's steady clock.
//
// It records what was asked of it, so that tests can check which sounds played and how loud:
// the most recent voices (at least kHistory of them, and every one still playing) and the
// current track.
class NullAudio final : public AudioBackend {
 public:
  static constexpr std::size_t kHistory = 256;

  struct Voice {
    VoiceId id = 0;
    std::string clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    double start = 0.0;
    double length = 0.0;  // clock seconds, after pitch
    bool stopped = false;
  };
  struct Track {
    std::string file;
    bool loop = false;
    double start = 0.0;
    double length = 0.0;
    bool stopped = false;
  };

  NullAudio();
  explicit NullAudio(std::function<double()> clockSeconds);
  void SetClock(std::function<double()> clockSeconds) { clock_ = std::move(clockSeconds); }

  bool IsNull() const override { return true; }
  std::string Name() const override { return "null"; }

  VoiceId Play(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params) override;
  void Stop(VoiceId voice) override;
  bool IsPlaying(VoiceId voice) const override;
  void SetVolume(VoiceId voice, float volume) override;
  void StopAll() override;

  bool PlayMusic(const std::filesystem::path& file, bool loop, double lengthSeconds) override;
  void StopMusic() override;
  bool IsMusicPlaying() const override;
  void SetMusicVolume(float volume) override { musicVolume_ = volume; }

  // Oldest first.
  const std::deque<Voice>& Voices() const { return voices_; }
  std::vector<Voice> PlayingVoices() const;
  const Voice* FindVoice(VoiceId voice) const;
  const std::optional<Track>& CurrentTrack() const { return track_; }
  float MusicVolume() const { return musicVolume_; }

 private:
  bool Playing(const Voice& v, double now) const;
  Voice* Find(VoiceId voice);

  std::function<double()> clock_;
  std::deque<Voice> voices_;
  VoiceId lastId_ = 0;
  std::optional<Track> track_;
  float musicVolume_ = 1.0f;
};

}  // namespace engine
