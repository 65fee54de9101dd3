#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A sound effect held in memory as 16-bit samples: decoded once when loaded (WAV or Ogg Vorbis),
// shared by every source that plays it. Backends make their own device copies from these
// samples (see SdlMixerAudio); the null backend needs only the length. Long music is not loaded
// this way but streamed by Music.
class AudioClip {
 public:
  // "Sounds/Effects/Click" is assets/Sounds/Effects/Click.wav or .ogg. Null (and a warning) when
  // the resource is missing or cannot be decoded.
  static std::shared_ptr<const AudioClip> Load(std::string_view resourcePath);
  static std::shared_ptr<const AudioClip> LoadFile(const std::filesystem::path& file, std::string name = {});
  // Interleaved frames of 1 to 8 channels at 1000 Hz or more; null (and a warning) otherwise.
  static std::shared_ptr<const AudioClip> FromSamples(std::string name, std::vector<std::int16_t> interleaved,
                                                      int sampleRate, int channels);

  static const std::vector<std::string>& Extensions();

  const std::string& Name() const { return name_; }
  int SampleRate() const { return sampleRate_; }
  int Channels() const { return channels_; }
  std::size_t FrameCount() const { return samples_.size() / static_cast<std::size_t>(channels_); }
  // Seconds at normal pitch.
  double Length() const { return static_cast<double>(FrameCount()) / sampleRate_; }
  const std::vector<std::int16_t>& Samples() const { return samples_; }
  // Unique for the life of the process; backends key their device copies on it.
  std::uint64_t Id() const { return id_; }

  // Clips alive in the process and the bytes of their samples (for memory reports).
  static std::size_t LiveCount();
  static std::size_t LiveSampleBytes();
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

 private:
  AudioClip(std::string name, std::vector<std::int16_t> samples, int sampleRate, int channels);

  std::string name_;
  std::vector<std::int16_t> samples_;
  int sampleRate_;
  int channels_;
  std::uint64_t id_;
};

}  // namespace engine
