#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SdlMixerAudio.h"
#include "engine/audio/TestSounds.h"
#include "engine/core/Runtime.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::AudioSystem;

// Points SDL at its disk driver, which writes the device's mix to a file instead of a speaker,
// and puts the environment back afterwards.
class DiskDriver {
 public:
  explicit DiskDriver(const std::filesystem::path& file) {
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    // Milliseconds between device buffers (1024 frames, about 21 ms of sound): the mix is
    // written about twenty times faster than it would play.
    ::setenv("SDL_DISKAUDIODELAY", "1", 1);
  }
  ~DiskDriver() {
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("SDL_DISKAUDIOFILE");
    ::unsetenv("SDL_DISKAUDIODELAY");
  }
};

struct Recording {
  bool opened = false;
  int rate = 0;
  int channels = 0;
  std::vector<std::int16_t> samples;  // interleaved, as the device received them
};

// Plays `clip` once at `pitch` through a real mixer on the disk driver and returns what reached
// the device. The device thread runs on the wall clock, so this waits for it (up to a generous
// limit); the runtime's own clock only drives the frames in between.
Recording PlayThroughDisk(const std::shared_ptr<const AudioClip>& clip, float pitch, std::string& why) {
  audio_test::TempDir dir("audiodisk");
  const auto file = dir.Path() / "mix.raw";
  Recording r;
  {
    DiskDriver driver(file);
    engine::Runtime rt;
    AudioSystem& audio = AudioSystem::Install(rt, engine::AudioOutput::Device);
    auto* device = dynamic_cast<engine::SdlMixerAudio*>(&audio.Backend());
    if (!device) {
      why = "the audio system fell back to " + audio.Backend().Name();
      return r;
    }
    r.opened = true;
    r.rate = device->DeviceRate();
    r.channels = device->DeviceChannels();
    auto& source = rt.CreateObject("Speaker").AddComponent<AudioSource>();
    source.SetClip(clip);
    source.SetPitch(pitch);
    source.Play();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (source.IsPlaying() && std::chrono::steady_clock::now() < deadline) {
      rt.Step(1.0 / 60);
      std::this_thread::yield();
    }
    EXPECT_FALSE(source.IsPlaying()) << "the device never finished the clip";
  }  // closing the device writes out the last buffer and closes the file
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  r.samples.resize(bytes.size() / 2);
  std::memcpy(r.samples.data(), bytes.data(), r.samples.size() * 2);
  return r;
}

struct PitchCase {
  const char* name;
  float pitch;
  double hertz;    // what should be heard
  double seconds;  // for how long
};

TEST(AudioDeviceTest, APlayedSineReachesTheDeviceAtItsPitch) {
  const auto sine = AudioClip::FromSamples("Sine440", audio_test::Sine(440, 0.4, 22050, 1, 0.5), 22050, 1);
  ASSERT_TRUE(sine);
  const std::vector<PitchCase> cases = {
      {"normal pitch", 1.0f, 440, 0.4},
      {"an octave up is resampled to half the length", 2.0f, 880, 0.2},
  };
  for (const PitchCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    const Recording r = PlayThroughDisk(sine, c.pitch, why);
    if (!r.opened)
      GTEST_SKIP() << "SDL's disk audio driver cannot be opened here (" << why << ")";
    ASSERT_GT(r.channels, 0);
    ASSERT_GT(r.rate, 0);

    // The sounding stretch of the first channel: from the first to the last sample above 5%.
    const std::size_t frames = r.samples.size() / static_cast<std::size_t>(r.channels);
    std::size_t first = frames;
    std::size_t last = 0;
    int peak = 0;
    for (std::size_t f = 0; f < frames; ++f) {
      const int v = r.samples[f * static_cast<std::size_t>(r.channels)];
      peak = std::max(peak, std::abs(v));
      if (std::abs(v) > 1638) {
        first = std::min(first, f);
        last = f;
      }
    }
    ASSERT_LT(first, frames) << "the recording is silent (" << frames << " frames)";
    EXPECT_NEAR(peak, 16384, 1200) << "half of full scale, as generated";
    const double sounding = static_cast<double>(last - first + 1) / r.rate;
    EXPECT_NEAR(sounding, c.seconds, 0.01);

    // Upward zero crossings over the sounding stretch give the frequency.
    int crossings = 0;
    for (std::size_t f = first + 1; f <= last; ++f) {
      const int a = r.samples[(f - 1) * static_cast<std::size_t>(r.channels)];
      const int b = r.samples[f * static_cast<std::size_t>(r.channels)];
      crossings += (a < 0 && b >= 0) ? 1 : 0;
    }
    EXPECT_NEAR(crossings / sounding, c.hertz, c.hertz * 0.02);

    // The clip is mono; the mixer puts it on every device channel alike.
    if (r.channels == 2) {
      const std::size_t mid = (first + last) / 2;
      EXPECT_EQ(r.samples[mid * 2], r.samples[mid * 2 + 1]);
    }
  }
}

}  // namespace
