/*
 * Builds immutable sound clips from a resource name, a file or ready samples, and keeps
 * process-wide totals of what is alive. Load finds the file and passes it to LoadFile, which reads
 * and decodes it; both end in FromSamples, the one place where the layout is checked and a clip is
 * constructed. Failures on the way are logged and give null.
 */
#include "engine/audio/AudioClip.h"

#include <atomic>
#include <utility>

#include "engine/audio/AudioDecoder.h"
#include "engine/core/FileStore.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace engine {
namespace {

// Counts up before returning, so the first id is 1 and 0 is not handed out. The atomic keeps ids
// distinct when clips are made on several threads.
std::uint64_t NextClipId() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

}  // namespace

namespace {

std::atomic<std::size_t> gLiveClips{0};
std::atomic<std::size_t> gLiveSampleBytes{0};

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<std::int16_t> samples, int sampleRate, int channels)
    : name_(std::move(name)),
      samples_(std::move(samples)),
      sampleRate_(sampleRate),
      channels_(channels),
      id_(NextClipId()) {
  ++gLiveClips;
  // Capacity is the memory really reserved, which can exceed the size. The destructor subtracts
  // the same figure, which holds only while samples_ is left unchanged after construction.
  gLiveSampleBytes += samples_.capacity() * sizeof(std::int16_t);
}

AudioClip::~AudioClip() {
  --gLiveClips;
  gLiveSampleBytes -= samples_.capacity() * sizeof(std::int16_t);
}

std::size_t AudioClip::LiveCount() {
  return gLiveClips;
}
std::size_t AudioClip::LiveSampleBytes() {
  return gLiveSampleBytes;
}

const std::vector<std::string>& AudioClip::Extensions() {
  static const std::vector<std::string> extensions{".wav", ".ogg"};
  return extensions;
}

std::shared_ptr<const AudioClip> AudioClip::Load(std::string_view resourcePath) {
  const auto file = Resources::Find(resourcePath, Extensions());
  if (!file) {
    Log::Warning("Sound '" + std::string(resourcePath) + "' not found (looked for .wav and .ogg).");
    return nullptr;
  }
  return LoadFile(*file, std::string(resourcePath));
}

std::shared_ptr<const AudioClip> AudioClip::LoadFile(const std::filesystem::path& file, std::string name) {
  if (name.empty())
    name = file.stem().string();
  const auto bytes = FileStore::ReadAll(file);
  if (!bytes) {
    Log::Warning("Sound '" + name + "' cannot be read from " + file.string() + ".");
    return nullptr;
  }
  std::string error;
  auto pcm = AudioDecoder::Decode(*bytes, error);
  if (!pcm) {
    Log::Warning("Sound '" + name + "' refused: " + error + ".");
    return nullptr;
  }
  return FromSamples(std::move(name), std::move(pcm->samples), pcm->sampleRate, pcm->channels);
}

std::shared_ptr<const AudioClip> AudioClip::FromSamples(std::string name,
                                                        std::vector<std::int16_t> interleaved, int sampleRate,
                                                        int channels) {
  // The channel test must stay first, since it keeps the remainder from dividing by zero. Seven
  // samples for two channels are refused; an empty list passes and gives a clip of length 0.
  if (channels < 1 || channels > 8 || sampleRate < 1000 ||
      interleaved.size() % static_cast<std::size_t>(channels) != 0) {
    Log::Warning("Sound '" + name + "' refused: " + std::to_string(channels) + " channels at " +
                 std::to_string(sampleRate) + " Hz with " + std::to_string(interleaved.size()) + " samples.");
    return nullptr;
  }
  return std::shared_ptr<const AudioClip>(
      new AudioClip(std::move(name), std::move(interleaved), sampleRate, channels));
}

}  // namespace engine
