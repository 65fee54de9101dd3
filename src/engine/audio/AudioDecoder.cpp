/*
 * Turns WAV or Ogg Vorbis bytes into interleaved 16-bit samples, and measures a file's length
 * without decoding its sound. Decode chooses by the leading bytes: DecodeWav walks the chunks
 * itself, while DecodeVorbis runs libvorbisfile over memory callbacks. ProbeLength makes the same
 * choice for a file on disk, and both WAV routes share ParseFormat, so they accept the same
 * formats. A refusal returns nothing and sets an error worded to follow the sound's name.
 */
#include "engine/audio/AudioDecoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace engine {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr int kMaxChannels = 8;

std::uint16_t U16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
// Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
// shifted into the sign bit.
std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

struct WavFormat {
  std::uint16_t format = 0;  // kFormatPcm or kFormatFloat after unwrapping the extensible form
  int channels = 0;
  int sampleRate = 0;
  int bits = 0;
  int blockAlign = 0;
};

// Needs `size` readable bytes at p. On success blockAlign is at least 1 and sampleRate at least
// 1000, which the callers rely on when they divide by them; on failure `out` may be partly filled.
bool ParseFormat(const std::uint8_t* p, std::uint32_t size, WavFormat& out, std::string& error) {
  if (size < 16) {
    error = "its format chunk is too short";
    return false;
  }
  out.format = U16(p);
  out.channels = U16(p + 2);
  // The cap keeps the cast to int positive: 0xFFFFFFFF becomes 1073741824 rather than -1, and the
  // range check below then refuses it.
  out.sampleRate = static_cast<int>(std::min<std::uint32_t>(U32(p + 4), 1u << 30));
  out.blockAlign = U16(p + 12);
  out.bits = U16(p + 14);
  if (out.format == kFormatExtensible) {
    if (size < 40) {
      error = "its extensible format chunk is too short";
      return false;
    }
    // The sub-format GUID begins with the plain format code.
    out.format = U16(p + 24);
  }
  if (out.format != kFormatPcm && out.format != kFormatFloat) {
    error = "its sample format " + std::to_string(out.format) + " is not PCM or float";
    return false;
  }
  if (out.channels < 1 || out.channels > kMaxChannels) {
    error = "it has " + std::to_string(out.channels) + " channels";
    return false;
  }
  if (out.sampleRate < 1000 || out.sampleRate > 384000) {
    error = "its sample rate " + std::to_string(out.sampleRate) + " Hz is out of range";
    return false;
  }
  const bool bitsOk = out.format == kFormatPcm
                          ? (out.bits == 8 || out.bits == 16 || out.bits == 24 || out.bits == 32)
                          : (out.bits == 32 || out.bits == 64);
  if (!bitsOk) {
    error = "it has " + std::to_string(out.bits) + "-bit samples";
    return false;
  }
  // Samples must be tightly packed, as DecodeWav steps by bits / 8: 24-bit stereo has to state 2 *
  // 24 / 8 = 6 bytes, so 24-bit samples padded to four bytes are refused.
  if (out.blockAlign != out.channels * out.bits / 8) {
    error = "its block size does not match its channels and sample size";
    return false;
  }
  return true;
}

std::int16_t ToInt16(const WavFormat& f, const std::uint8_t* p) {
  if (f.format == kFormatFloat) {
    double v = 0.0;
    if (f.bits == 32) {
      float x;
      // Copied rather than cast, because p may not be aligned for a float.
      std::memcpy(&x, p, 4);
      v = x;
    } else {
      std::memcpy(&v, p, 8);
    }
    // NaN would pass through the clamp and has no meaningful rounding. Infinities become silence
    // too, not full scale.
    if (!std::isfinite(v))
      v = 0.0;
    return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0));
  }
  switch (f.bits) {
    case 8:  // unsigned, centred on 128
      // 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
      return static_cast<std::int16_t>((static_cast<int>(p[0]) - 128) * 256);
    case 16:
      return static_cast<std::int16_t>(U16(p));
    case 24:
      // Little-endian samples have their low byte first, so skipping one byte here, or two for 32
      // bits below, keeps the top 16 bits.
      return static_cast<std::int16_t>(U16(p + 1));
    default:
      return static_cast<std::int16_t>(U16(p + 2));
  }
}

std::optional<AudioDecoder::Pcm> DecodeWav(std::span<const std::uint8_t> bytes, std::string& error) {
  if (bytes.size() < 12) {
    error = "it is too short for a WAV file";
    return std::nullopt;
  }
  WavFormat format;
  bool haveFormat = false;
  // The chunks start after "RIFF", a four-byte size and "WAVE". That size is not consulted; the
  // span's own length sets the limit.
  std::size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const std::uint8_t* header = bytes.data() + at;
    const std::uint32_t size = U32(header + 4);
    const std::size_t bodyAt = at + 8;
    const std::size_t available = bytes.size() - bodyAt;
    if (std::memcmp(header, "fmt ", 4) == 0) {
      if (size > available) {
        error = "its format chunk runs past the end of the file";
        return std::nullopt;
      }
      if (!ParseFormat(bytes.data() + bodyAt, size, format, error))
        return std::nullopt;
      haveFormat = true;
    } else if (std::memcmp(header, "data", 4) == 0) {
      if (!haveFormat) {
        error = "its data comes before its format";
        return std::nullopt;
      }
      // A file cut short still plays: if the chunk claims 1000 bytes and 600 remain, 600 are used.
      // The division below then drops an incomplete last frame, so 10 bytes of 4-byte frames give
      // 2 frames.
      const std::size_t dataSize = std::min<std::size_t>(size, available);
      const std::size_t frames = dataSize / static_cast<std::size_t>(format.blockAlign);
      AudioDecoder::Pcm pcm;
      pcm.sampleRate = format.sampleRate;
      pcm.channels = format.channels;
      const std::size_t count = frames * static_cast<std::size_t>(format.channels);
      pcm.samples.resize(count);
      const std::size_t step = static_cast<std::size_t>(format.bits / 8);
      const std::uint8_t* p = bytes.data() + bodyAt;
      for (std::size_t i = 0; i < count; ++i)
        pcm.samples[i] = ToInt16(format, p + i * step);
      return pcm;
    }
    // Chunks are padded to an even size.
    const std::size_t next = bodyAt + static_cast<std::size_t>(size) + (size & 1u);
    // Where size_t has 32 bits, a huge chunk size can wrap the sum, and going back to an earlier
    // position could loop forever.
    if (next <= at)
      break;
    at = next;
  }
  error = haveFormat ? "it has no data chunk" : "it has no format chunk";
  return std::nullopt;
}

// Ogg Vorbis goes through the reference decoder, reading from memory.
struct MemoryStream {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  std::size_t at = 0;
};

// Follows fread: returns the number of whole items copied, fewer near the end and 0 at it.
std::size_t ReadMemory(void* out, std::size_t size, std::size_t count, void* source) {
  auto* s = static_cast<MemoryStream*>(source);
  if (size == 0)
    return 0;
  const std::size_t n = std::min(count, (s->size - s->at) / size);
  std::memcpy(out, s->data + s->at, n * size);
  s->at += n * size;
  return n;
}

int SeekMemory(void* source, ogg_int64_t offset, int whence) {
  auto* s = static_cast<MemoryStream*>(source);
  const ogg_int64_t base = whence == SEEK_SET   ? 0
                           : whence == SEEK_CUR ? static_cast<ogg_int64_t>(s->at)
                                                : static_cast<ogg_int64_t>(s->size);
  if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END)
    return -1;
  const ogg_int64_t to = base + offset;
  // Keeps `at` within the data, which the subtraction in ReadMemory depends on. The end itself is
  // a valid position; seeking there and asking for the position is how a stream's size is found.
  if (to < 0 || to > static_cast<ogg_int64_t>(s->size))
    return -1;
  s->at = static_cast<std::size_t>(to);
  return 0;
}

long TellMemory(void* source) {
  return static_cast<long>(static_cast<MemoryStream*>(source)->at);
}

// Effects are short: a stream that decodes to more than this is refused rather than allowed to
// fill the memory (a few bytes of Vorbis packets can stand for thousands of samples).
constexpr std::size_t kMaxVorbisSamples = std::size_t{1} << 26;

std::optional<AudioDecoder::Pcm> DecodeVorbis(std::span<const std::uint8_t> bytes, std::string& error) {
  MemoryStream stream{bytes.data(), bytes.size(), 0};
  // There is no close callback because the bytes belong to the caller; ov_clear frees only the
  // decoder's own state.
  const ov_callbacks callbacks{ReadMemory, SeekMemory, nullptr, TellMemory};
  OggVorbis_File file;
  if (ov_open_callbacks(&stream, &file, nullptr, 0, callbacks) != 0) {
    error = "its Ogg Vorbis stream cannot be decoded";
    return std::nullopt;
  }
  AudioDecoder::Pcm pcm;
  const vorbis_info* info = ov_info(&file, -1);
  pcm.channels = info ? info->channels : 0;
  // The rate is a long, so it is bounded before narrowing. A rate too high becomes 0 and fails the
  // minimum just below.
  pcm.sampleRate = info && info->rate <= 384000 ? static_cast<int>(info->rate) : 0;
  if (pcm.channels < 1 || pcm.channels > kMaxChannels || pcm.sampleRate < 1000) {
    ov_clear(&file);
    error = "its Ogg Vorbis stream has an unusable layout";
    return std::nullopt;
  }
  char buffer[16384];
  int link = 0;
  for (;;) {
    // 16-bit little-endian signed samples, interleaved.
    const long n = ov_read(&file, buffer, sizeof buffer, 0, 2, 1, &link);
    if (n == OV_HOLE)
      continue;  // a gap in the data: decoding goes on after it
    if (n < 0) {
      // The stream breaks off: like a WAV cut short, the sound keeps what was decoded.
      if (pcm.samples.empty()) {
        ov_clear(&file);
        error = "its Ogg Vorbis stream cannot be decoded";
        return std::nullopt;
      }
      break;
    }
    if (n == 0)
      break;
    // An Ogg file may chain several streams, each with its own layout, and ov_read reports which
    // one the samples came from. Pcm holds a single rate and channel count, so a change between
    // them is refused.
    const vorbis_info* linkInfo = ov_info(&file, link);
    if (!linkInfo || linkInfo->channels != pcm.channels || linkInfo->rate != pcm.sampleRate) {
      ov_clear(&file);
      error = "its Ogg Vorbis stream changes its layout part way";
      return std::nullopt;
    }
    const std::size_t count = static_cast<std::size_t>(n) / 2;
    // Checked before growing. The limit of 2^26 samples counts all channels together and comes to
    // 128 MiB.
    if (pcm.samples.size() + count > kMaxVorbisSamples) {
      ov_clear(&file);
      error = "its Ogg Vorbis stream is too long for a sound effect";
      return std::nullopt;
    }
    const std::size_t at = pcm.samples.size();
    pcm.samples.resize(at + count);
    for (std::size_t i = 0; i < count; ++i) {
      // Plain char may be signed, and a low byte such as 0x80 would then spread ones over the high
      // byte; hence the casts to unsigned first.
      pcm.samples[at + i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(
          static_cast<std::uint8_t>(buffer[2 * i]) | (static_cast<std::uint8_t>(buffer[2 * i + 1]) << 8)));
    }
  }
  ov_clear(&file);
  // Whole frames only.
  pcm.samples.resize(pcm.samples.size() - pcm.samples.size() % static_cast<std::size_t>(pcm.channels));
  return pcm;
}

bool IsRiffWave(const std::uint8_t* p, std::size_t n) {
  return n >= 12 && std::memcmp(p, "RIFF", 4) == 0 && std::memcmp(p + 8, "WAVE", 4) == 0;
}

bool IsOgg(const std::uint8_t* p, std::size_t n) {
  return n >= 4 && std::memcmp(p, "OggS", 4) == 0;
}

}  // namespace

std::optional<AudioDecoder::Pcm> AudioDecoder::Decode(std::span<const std::uint8_t> bytes,
                                                      std::string& error) {
  if (IsRiffWave(bytes.data(), bytes.size()))
    return DecodeWav(bytes, error);
  if (IsOgg(bytes.data(), bytes.size()))
    return DecodeVorbis(bytes, error);
  error = "it is neither a WAV nor an Ogg file";
  return std::nullopt;
}

std::optional<double> AudioDecoder::ProbeLength(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "it cannot be opened";
    return std::nullopt;
  }
  // A file under 12 bytes leaves a short read, so the tests below get the count actually read.
  std::uint8_t head[12] = {};
  in.read(reinterpret_cast<char*>(head), sizeof head);
  const std::size_t got = static_cast<std::size_t>(in.gcount());
  if (IsOgg(head, got)) {
    // The Vorbis library reads through a FILE of its own, opened from the start of the file.
    in.close();
    std::FILE* f = std::fopen(file.c_str(), "rb");
    OggVorbis_File vf;
    // ov_open takes the file over (ov_clear closes it) once it succeeds.
    if (!f || ov_open(f, &vf, nullptr, 0) != 0) {
      if (f)
        std::fclose(f);
      error = "its Ogg Vorbis stream cannot be opened";
      return std::nullopt;
    }
    const double seconds = ov_time_total(&vf, -1);
    ov_clear(&vf);
    // Written as a negation so that NaN is refused along with the negative error value of
    // ov_time_total.
    if (!(seconds >= 0.0)) {
      error = "its Ogg Vorbis stream has no length";
      return std::nullopt;
    }
    return seconds;
  }
  if (!IsRiffWave(head, got)) {
    error = "it is neither a WAV nor an Ogg file";
    return std::nullopt;
  }
  // Walk the chunk headers without reading the samples.
  WavFormat format;
  // The stream now stands at byte 12, right where the first chunk header begins.
  bool haveFormat = false;
  for (;;) {
    std::uint8_t chunk[8];
    if (!in.read(reinterpret_cast<char*>(chunk), sizeof chunk))
      break;
    const std::uint32_t size = U32(chunk + 4);
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      // The size comes from the file and is about to be allocated, so it is bounded first;
      // DecodeWav needs no such limit, as its bytes are already in memory.
      if (size > 4096) {
        error = "its format chunk is implausibly large";
        return std::nullopt;
      }
      std::vector<std::uint8_t> body(size);
      if (!in.read(reinterpret_cast<char*>(body.data()), static_cast<std::streamsize>(size)))
        break;
      if (!ParseFormat(body.data(), size, format, error))
        return std::nullopt;
      haveFormat = true;
      if (size & 1u)
        in.seekg(1, std::ios::cur);
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat)
        break;
      // The real end of the file limits the chunk's stated size, matching what DecodeWav would
      // keep.
      const std::streamoff here = in.tellg();
      in.seekg(0, std::ios::end);
      const std::streamoff available = in.tellg() - here;
      const double bytes =
          static_cast<double>(std::min<std::streamoff>(size, std::max<std::streamoff>(0, available)));
      // Whole frames only, as in decoding: 88200 bytes of 4-byte frames are 22050 frames, or 0.5
      // seconds at 44100 Hz.
      const double frames = std::floor(bytes / format.blockAlign);
      return frames / format.sampleRate;
    } else {
      // Skips the body and the pad byte after an odd size. Landing beyond the end makes the next
      // header read fail, which ends the loop.
      in.seekg(static_cast<std::streamoff>(size) + (size & 1u), std::ios::cur);
    }
  }
  error = haveFormat ? "it has no data chunk" : "it has no format chunk";
  return std::nullopt;
}

}  // namespace engine
