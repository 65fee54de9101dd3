/*
 * Checks how sound bytes become 16-bit samples and how clips are found, loaded and built. The
 * decoder tests build most of their input in memory with the TestSounds helpers, pass it to
 * AudioDecoder::Decode and compare either the samples or the reason left in the error string. The
 * clip tests use a temporary resource root and load files from it by name, so the root has to be
 * set before a load and put back afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDecoder.h"
#include "engine/audio/TestSounds.h"
#include "engine/core/FileStore.h"
#include "engine/core/Resources.h"
#include "support/LogCapture.h"

namespace {

using audio_test::Put16;
using audio_test::Put32;
using audio_test::Wav;
using audio_test::WavLayout;
using engine::AudioClip;
using engine::AudioDecoder;

std::vector<std::uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<std::uint8_t> out;
  for (int v : values)
    out.push_back(static_cast<std::uint8_t>(v));
  return out;
}

// Copies the bit pattern of each float and writes it low byte first: 1.0f is 0x3F800000 and
// becomes 00 00 80 3f.
std::vector<std::uint8_t> Floats32(std::initializer_list<float> values) {
  std::vector<std::uint8_t> out;
  for (float f : values) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    Put32(out, u);
  }
  return out;
}

std::vector<std::uint8_t> Floats64(std::initializer_list<double> values) {
  std::vector<std::uint8_t> out;
  for (double d : values) {
    std::uint64_t u;
    std::memcpy(&u, &d, 8);
    // The low half goes first to keep the whole 8 bytes little-endian: 0.25 is 0x3FD0000000000000,
    // so four zero bytes come before 00 00 d0 3f.
    Put32(out, static_cast<std::uint32_t>(u));
    Put32(out, static_cast<std::uint32_t>(u >> 32));
  }
  return out;
}

struct DecodeCase {
  const char* name;
  WavLayout layout;
  std::vector<std::uint8_t> data;
  std::vector<std::int16_t> expected;  // interleaved
};

// Expected values follow from the scaling: 8-bit 255 gives (255 - 128) * 256 = 32512, and 24-bit
// 34 12 00 is 0x001234, whose top 16 bits are 0x0012. Floats are clamped to -1..1 and scaled by
// 32767 with rounding, so 0.5 gives 16383.5 and then 16384, and -1 gives -32767, not -32768.
TEST(AudioDecoderTest, ReadsEveryWavSampleLayoutTo16Bits) {
  const std::vector<DecodeCase> cases = {
      {"16-bit mono", {1, 1, 22050, 16}, Bytes({0x00, 0x80, 0xff, 0x7f, 0x01, 0x00}), {-32768, 32767, 1}},
      // Unsigned, centred on 128.
      {"8-bit stereo", {1, 2, 8000, 8}, Bytes({0, 128, 255, 129}), {-32768, 0, 32512, 256}},
      // The top 16 bits of each little-endian word.
      {"24-bit",
       {1, 1, 44100, 24},
       Bytes({0xff, 0xff, 0x7f, 0x00, 0x00, 0x80, 0x34, 0x12, 0x00}),
       {32767, -32768, 0x0012}},
      {"32-bit integer", {1, 1, 48000, 32}, Bytes({0, 0, 0x00, 0x40, 0xff, 0xff, 0xff, 0xff}), {0x4000, -1}},
      {"32-bit float, clamped",
       {3, 1, 48000, 32},
       Floats32({1.0f, -1.0f, 0.5f, 2.0f, -7.0f}),
       {32767, -32767, 16384, 32767, -32767}},
      {"64-bit float", {3, 2, 48000, 64}, Floats64({0.25, -0.25}), {8192, -8192}},
      {"extensible 16-bit", {0xFFFE, 1, 48000, 16, 1}, Bytes({0x10, 0x00}), {16}},
      {"extensible float", {0xFFFE, 1, 48000, 32, 3}, Floats32({-0.5f}), {-16384}},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    const auto pcm = AudioDecoder::Decode(Wav(c.layout, c.data), error);
    ASSERT_TRUE(pcm) << error;
    EXPECT_EQ(pcm->channels, c.layout.channels);
    EXPECT_EQ(pcm->sampleRate, static_cast<int>(c.layout.rate));
    EXPECT_EQ(pcm->samples, c.expected);
  }
}

TEST(AudioDecoderTest, ACutShortDataChunkKeepsItsWholeFrames) {
  WavLayout stereo{1, 2, 22050, 16};
  auto file = Wav(stereo, Bytes({1, 0, 2, 0, 3, 0, 4, 0}));
  // Claim 100 bytes and keep five of the eight: one whole 4-byte frame and a stray byte.
  file.resize(file.size() - 3);
  // The last five bytes are sound data and the four before them the chunk's size field. Eight data
  // bytes need no padding, so nothing followed them. The size was 8, so writing its low byte alone
  // makes it 100.
  const std::size_t dataSizeAt = file.size() - 5 - 4;
  file[dataSizeAt] = 100;
  std::string error;
  const auto pcm = AudioDecoder::Decode(file, error);
  ASSERT_TRUE(pcm) << error;
  // One frame is a left and a right sample, 1 and 2; the fifth byte, the low half of 3, is
  // dropped.
  EXPECT_EQ(pcm->samples, (std::vector<std::int16_t>{1, 2}));
}

TEST(AudioDecoderTest, RefusesWhatItCannotRead) {
  // `make` is called inside the loop, so each file is built or read only when its case runs;
  // `reason` is a part of the message, not the whole of it.
  struct Bad {
    const char* name;
    std::function<std::vector<std::uint8_t>()> make;
    const char* reason;
  };
  const std::vector<Bad> cases = {
      {"not a sound file",
       [] {
         return Bytes({'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0, 0, 0});
       },
       "neither a WAV nor an Ogg"},
      {"too short",
       [] {
         return Bytes({'R', 'I', 'F', 'F'});
       },
       "neither a WAV nor an Ogg"},
      {"data before format",
       [] {
         return Wav({1, 1, 22050, 16}, Bytes({0, 0}), false);
       },
       "data comes before its format"},
      {"ADPCM",
       [] {
         return Wav({2, 1, 22050, 4}, Bytes({0, 0}));
       },
       "sample format 2"},
      {"no channels",
       [] {
         return Wav({1, 0, 22050, 16}, Bytes({0, 0}));
       },
       "0 channels"},
      {"nine channels",
       [] {
         return Wav({1, 9, 22050, 16}, Bytes({0, 0}));
       },
       "9 channels"},
      {"12-bit",
       [] {
         return Wav({1, 1, 22050, 12}, Bytes({0, 0}));
       },
       "12-bit"},
      {"16-bit float",
       [] {
         return Wav({3, 1, 22050, 16}, Bytes({0, 0}));
       },
       "16-bit"},
      {"rate far too low",
       [] {
         return Wav({1, 1, 10, 16}, Bytes({0, 0}));
       },
       "sample rate 10 Hz"},
      {"block size lies",
       [] {
         // Two channels of 16 bits need 4 bytes a frame, but the header is made to say 2.
         return Wav({1, 2, 22050, 16, 1, 2}, Bytes({0, 0}));
       },
       "block size"},
      {"format chunk past the end",
       [] {
         auto f = Wav({1, 1, 22050, 16}, Bytes({0, 0}));
         // 12 bytes of RIFF header, 8 + 6 for the LIST chunk with its padding, 8 for the format
         // chunk's header and 10 of its 16 bytes.
         f.resize(12 + 8 + 6 + 8 + 10);  // into the middle of the format chunk
         return f;
       },
       "runs past the end"},
      {"no data",
       [] {
         auto f = Wav({1, 1, 22050, 16}, Bytes({0, 0}));
         f.resize(f.size() - 10);  // drop the data chunk
         return f;
       },
       "no data chunk"},
      {"broken Ogg",
       [] {
         return Bytes({'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3});
       },
       "cannot be decoded"},
      // Found by fuzzing: a setup header whose table sizes overflow. It crashed the decoder the
      // game used before (a free of a pointer it never allocated).
      {"Ogg with a damaged setup header",
       [] { return *engine::FileStore::ReadAll(BOCCE_TEST_FIXTURES_DIR "/audio/damaged-setup.ogg"); },
       "cannot be decoded"},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(AudioDecoder::Decode(c.make(), error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

// The root is saved in the initialiser list, before the body replaces it. The destructor body puts
// it back before the members go, so the root no longer points at the folder when `dir` removes it.
class AudioClipFilesTest : public ::testing::Test {
 protected:
  AudioClipFilesTest() : previousRoot(engine::Resources::Root()) { engine::Resources::SetRoot(dir.Path()); }
  ~AudioClipFilesTest() override { engine::Resources::SetRoot(previousRoot); }

  audio_test::TempDir dir{"audioclip"};
  std::filesystem::path previousRoot;
  testing_support::LogCapture log;
};

TEST_F(AudioClipFilesTest, LoadsAWavResourceByPathAndKnowsItsLength) {
  audio_test::WriteFile(dir.Path() / "Sounds/Beep1.wav", audio_test::SineWav(880, 0.25, 22050, 2));
  const auto clip = AudioClip::Load("Sounds/Beep1");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->Name(), "Sounds/Beep1");
  EXPECT_EQ(clip->Channels(), 2);
  EXPECT_EQ(clip->SampleRate(), 22050);
  // 0.25 * 22050 is 5512.5, which lround takes up to 5513, so the length is about 0.25002 s and
  // needs the 1e-4 tolerance.
  EXPECT_EQ(clip->FrameCount(), 5513u);  // 0.25 s rounded
  EXPECT_NEAR(clip->Length(), 0.25, 1e-4);
  EXPECT_EQ(clip->Samples(), audio_test::Sine(880, 0.25, 22050, 2));

  std::string error;
  // Probing takes the file's own path with its extension, not a resource name, and has to agree
  // with the length of the decoded clip.
  const auto probed = AudioDecoder::ProbeLength(dir.Path() / "Sounds/Beep1.wav", error);
  ASSERT_TRUE(probed) << error;
  EXPECT_NEAR(*probed, clip->Length(), 1e-9);
}

TEST_F(AudioClipFilesTest, MissingOrBrokenResourcesGiveNullAndAWarning) {
  EXPECT_FALSE(AudioClip::Load("Sounds/Nothing"));
  EXPECT_TRUE(log.Contains("Sound 'Sounds/Nothing' not found"));
  // A complete RIFF header whose size of 4 covers just the WAVE tag, so the file is recognised but
  // holds no chunks.
  audio_test::WriteFile(dir.Path() / "Sounds/Broken.wav",
                        Bytes({'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}));
  EXPECT_FALSE(AudioClip::Load("Sounds/Broken"));
  EXPECT_TRUE(log.Contains("Sound 'Sounds/Broken' refused: it has no format chunk"));
  EXPECT_FALSE(AudioClip::Load("../outside"));
}

TEST_F(AudioClipFilesTest, FromSamplesChecksTheLayout) {
  EXPECT_TRUE(AudioClip::FromSamples("ok", {1, 2, 3, 4}, 8000, 2));
  EXPECT_FALSE(AudioClip::FromSamples("odd", {1, 2, 3}, 8000, 2));
  EXPECT_FALSE(AudioClip::FromSamples("rate", {1}, 0, 1));
  EXPECT_FALSE(AudioClip::FromSamples("channels", {1}, 8000, 0));
  const auto a = AudioClip::FromSamples("a", {0}, 8000, 1);
  const auto b = AudioClip::FromSamples("b", {0}, 8000, 1);
  EXPECT_NE(a->Id(), b->Id());
}

// Ogg Vorbis is read by the same loader; the sound tool the asset build uses makes one here.
TEST_F(AudioClipFilesTest, LoadsAnOggResourceWhenTheSoundToolCanMakeOne) {
  const auto ogg = dir.Path() / "Sounds/Coin.ogg";
  // The command writes straight to this path, so the folder has to exist first.
  std::filesystem::create_directories(ogg.parent_path());
  const std::string command =
      "sox -n -r 44100 -c 1 '" + ogg.string() + "' synth 0.5 sine 660 >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0 || !std::filesystem::exists(ogg)) {
    GTEST_SKIP() << "sox cannot write Ogg Vorbis here, so there is no Ogg file to read";
  }
  const auto clip = AudioClip::Load("Sounds/Coin");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->SampleRate(), 44100);
  EXPECT_EQ(clip->Channels(), 1);
  EXPECT_NEAR(clip->Length(), 0.5, 0.01);
  std::string error;
  const auto probed = AudioDecoder::ProbeLength(ogg, error);
  ASSERT_TRUE(probed) << error;
  EXPECT_NEAR(*probed, clip->Length(), 1e-3);
}

}  // namespace
