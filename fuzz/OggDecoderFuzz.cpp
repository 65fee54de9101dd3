// Feeds arbitrary bytes to the Ogg Vorbis reader. An input that does not begin with an Ogg page
// is given the "OggS" capture pattern in front, so that every run reaches the Vorbis decoder
// rather than the format check. See AudioFuzzInput.h for what is checked.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "AudioFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size >= 4 && std::memcmp(data, "OggS", 4) == 0) {
    fuzz_audio::DecodeAndProbe(std::span<const std::uint8_t>(data, size));
    return 0;
  }
  std::vector<std::uint8_t> file = {'O', 'g', 'g', 'S'};
  file.insert(file.end(), data, data + size);
  fuzz_audio::DecodeAndProbe(file);
  return 0;
}
