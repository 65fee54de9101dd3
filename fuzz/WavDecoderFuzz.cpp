// Feeds arbitrary bytes to the WAV reader: the input is the file after its "RIFF" size "WAVE"
// header, which the target writes in front so that every run reaches the chunk walk (the size
// field holds the real length, or the input's first 4 bytes when the input's first byte is odd,
// so that wrong sizes are tried too). See AudioFuzzInput.h for what is checked.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "AudioFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> file = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  std::uint32_t riffSize = static_cast<std::uint32_t>(size + 4);
  if (size >= 4 && (data[0] & 1u))
    std::memcpy(&riffSize, data, 4);
  for (int i = 0; i < 4; ++i)
    file[4 + i] = static_cast<std::uint8_t>(riffSize >> (8 * i));
  file.insert(file.end(), data, data + size);
  fuzz_audio::DecodeAndProbe(file);
  return 0;
}
