#pragma once

// What the audio decoder targets share: the decoder's verdict must be consistent, whatever it
// decodes must be whole frames of a usable layout, and the file-based length probe must read the
// same bytes (through a memory file) without faults.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "engine/audio/AudioDecoder.h"

namespace fuzz_audio {

inline void Check(bool condition) {
  if (!condition)
    std::abort();
}

inline void DecodeAndProbe(std::span<const std::uint8_t> bytes) {
  std::string error;
  const auto pcm = engine::AudioDecoder::Decode(bytes, error);
  Check(pcm.has_value() == error.empty());
  if (pcm) {
    Check(pcm->channels >= 1 && pcm->channels <= 8);
    Check(pcm->sampleRate >= 1000);
    Check(pcm->samples.size() % static_cast<std::size_t>(pcm->channels) == 0);
  }
  // The length probe reads a file; a memory file keeps the disk out of the loop.
  static const int fd = ::memfd_create("audio-fuzz", MFD_CLOEXEC);
  if (fd < 0)
    return;
  if (::ftruncate(fd, 0) != 0 ||
      ::pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
    return;
  std::string probeError;
  const auto seconds = engine::AudioDecoder::ProbeLength("/proc/self/fd/" + std::to_string(fd), probeError);
  Check(seconds.has_value() == probeError.empty());
  if (seconds)
    Check(*seconds >= 0.0);
}

}  // namespace fuzz_audio
