/*
 * Builds test sounds and puts them on disk. Samples from Sine pass through Pcm16Bytes and Wav to
 * become the bytes of a WAV file, which WriteFile can store in a TempDir that is removed with its
 * object. Wav takes its header from a WavLayout without checking it, so a test can also make a
 * file that a decoder has to refuse.
 */
#pragma once

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace audio_test {

// Interleaved 16-bit frames of a sine on every channel.
inline std::vector<std::int16_t> Sine(double hertz, double seconds, int rate, int channels = 1,
                                      double amplitude = 0.5) {
  const auto frames = static_cast<std::size_t>(std::lround(seconds * rate));
  std::vector<std::int16_t> out(frames * static_cast<std::size_t>(channels));
  for (std::size_t f = 0; f < frames; ++f) {
    const double v = amplitude * std::sin(2.0 * std::numbers::pi * hertz * static_cast<double>(f) / rate);
    for (int c = 0; c < channels; ++c) {
      out[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] =
          static_cast<std::int16_t>(std::lround(v * 32767.0));
    }
  }
  return out;
}

// A hand-built WAV file: the format chunk as given, then the data chunk.
struct WavLayout {
  std::uint16_t format = 1;  // 1 PCM, 3 float, 0xFFFE extensible
  std::uint16_t channels = 1;
  std::uint32_t rate = 22050;
  std::uint16_t bits = 16;
  std::uint16_t subFormat = 1;  // for the extensible form
  // Negative means that the block size is worked out from channels and bits; any other value is
  // written as it is, right or wrong.
  int blockAlignOverride = -1;
};

// Low byte first, as WAV wants it: 0x1234 becomes 34 12. Bits above the lower 16 are dropped.
inline void Put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v & 0xff));
  b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
}
inline void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  Put16(b, v & 0xffff);
  Put16(b, v >> 16);
}
inline void PutTag(std::vector<std::uint8_t>& b, const char* tag) {
  for (int i = 0; i < 4; ++i)
    b.push_back(static_cast<std::uint8_t>(tag[i]));
}

// Gives 16 bytes, or 40 for the extensible form. 2 channels of 16 bits make a block of 4 bytes; an
// override also changes the byte rate, which is the rate times that block size.
inline std::vector<std::uint8_t> FormatChunk(const WavLayout& s) {
  std::vector<std::uint8_t> f;
  const std::uint16_t align = s.blockAlignOverride >= 0 ? static_cast<std::uint16_t>(s.blockAlignOverride)
                                                        : static_cast<std::uint16_t>(s.channels * s.bits / 8);
  Put16(f, s.format);
  Put16(f, s.channels);
  Put32(f, s.rate);
  Put32(f, s.rate * align);
  Put16(f, align);
  Put16(f, s.bits);
  if (s.format == 0xFFFE) {
    Put16(f, 22);  // extension size
    Put16(f, s.bits);
    Put32(f, 0);  // channel mask
    Put16(f, s.subFormat);
    const std::uint8_t guidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                       0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    f.insert(f.end(), guidTail, guidTail + 14);
  }
  return f;
}

inline std::vector<std::uint8_t> Wav(const WavLayout& layout, const std::vector<std::uint8_t>& data,
                                     bool formatFirst = true) {
  std::vector<std::uint8_t> body;
  PutTag(body, "WAVE");
  // The size field holds the content's real size; the padding byte that keeps the next chunk on an
  // even offset is not counted. Five bytes are written as size 5 and take up 6.
  auto chunk = [&](const char* tag, const std::vector<std::uint8_t>& content) {
    PutTag(body, tag);
    Put32(body, static_cast<std::uint32_t>(content.size()));
    body.insert(body.end(), content.begin(), content.end());
    if (content.size() & 1u)
      body.push_back(0);
  };
  if (formatFirst) {
    chunk("LIST", {'I', 'N', 'F', 'O', 'x'});  // an odd-sized chunk to skip first
    chunk("fmt ", FormatChunk(layout));
    chunk("data", data);
  } else {
    chunk("data", data);
    chunk("fmt ", FormatChunk(layout));
  }
  std::vector<std::uint8_t> file;
  PutTag(file, "RIFF");
  // The size covers the WAVE tag and all chunks, but not the 8 bytes of the RIFF tag and this
  // field.
  Put32(file, static_cast<std::uint32_t>(body.size()));
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

inline std::vector<std::uint8_t> Pcm16Bytes(const std::vector<std::int16_t>& samples) {
  std::vector<std::uint8_t> b;
  for (std::int16_t s : samples)
    Put16(b, static_cast<std::uint16_t>(s));
  return b;
}

inline std::vector<std::uint8_t> SineWav(double hertz, double seconds, int rate, int channels = 1) {
  WavLayout layout;
  layout.channels = static_cast<std::uint16_t>(channels);
  layout.rate = static_cast<std::uint32_t>(rate);
  return Wav(layout, Pcm16Bytes(Sine(hertz, seconds, rate, channels)));
}

inline void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A folder under the system's temporary one, unique to this process, removed at the end.
class TempDir {
 public:
  explicit TempDir(const std::string& name)
      : path_(std::filesystem::temp_directory_path() / ("bocce-" + name + "-" + std::to_string(::getpid()))) {
    // Clears what an earlier run with the same process id may have left. Two objects with one name
    // in the same process would share the folder, so names must differ while both live.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code form reports a failed removal through `ec` instead of throwing, which in a
    // destructor would end the program.
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace audio_test
