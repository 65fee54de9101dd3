#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

// Turns sound files into 16-bit samples. Reads WAV (integer PCM of 8, 16, 24 or 32 bits, or
// 32/64-bit float, plain or in the extensible form) and Ogg Vorbis, told apart by their first
// bytes. Files are the game's own assets, but they are still checked: sizes are bounded by the
// bytes at hand and a bad file is refused with a reason rather than read past its end.
class AudioDecoder {
 public:
  struct Pcm {
    std::vector<std::int16_t> samples;  // interleaved frames
    int sampleRate = 0;
    int channels = 0;
  };

  // A data chunk cut short keeps the whole frames it still holds.
  static std::optional<Pcm> Decode(std::span<const std::uint8_t> bytes, std::string& error);
  // Seconds of sound in a WAV or Ogg Vorbis file without decoding it all; nullopt (and `error`)
  // when the file cannot be read as either.
  static std::optional<double> ProbeLength(const std::filesystem::path& file, std::string& error);
};

}  // namespace engine
