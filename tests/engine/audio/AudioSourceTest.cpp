/*
 * Tests what a source plays, for how long and how loud, with the null backend in place of a sound
 * device. The fixture steps the runtime by frames of exact length, and the backend's list of
 * voices, which also keeps ended ones for a while, shows what a call started, changed or stopped.
 * Two tests at the end build their own runtimes: one asks for a device that cannot be opened, the
 * other plays a clip through the system without a source.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudio.h"
#include "engine/audio/TestSounds.h"
#include "support/RuntimeFixture.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::AudioSystem;
using engine::NullAudio;

// At 8000 samples a second the lengths used here are whole numbers of frames, such as 2000 for
// 0.25 s, so rounding does not move the end of a sound.
std::shared_ptr<const AudioClip> Tone(const std::string& name, double seconds) {
  return AudioClip::FromSamples(name, audio_test::Sine(440, seconds, 8000), 8000, 1);
}

class AudioSourceTest : public testing_support::RuntimeFixture {
 protected:
  // Members are initialised in the order they are declared, so `beep` and `source` both exist when
  // this body runs.
  AudioSourceTest() { source.SetClip(beep); }
  // Steps frames of `seconds` real time until `total` real seconds have gone. The default frame
  // is a power of two so that the clock's sums are exact and a sound ends on a known frame.
  void Run(double total, double seconds = 0.0625) {
    const int n = static_cast<int>(std::lround(total / seconds));
    Frames(n, seconds);
  }
  NullAudio& Null() {
    // Install on a runtime that already has a system returns that one, so voices started before
    // this call can still be read through it.
    NullAudio* null = AudioSystem::Install(rt).NullBackend();
    EXPECT_NE(null, nullptr);
    return *null;
  }

  std::shared_ptr<const AudioClip> beep = Tone("Beep", 1.0);
  std::shared_ptr<const AudioClip> click = Tone("Click", 0.25);
  AudioSource& source = rt.CreateObject("AudioManager").AddComponent<AudioSource>();
};

TEST_F(AudioSourceTest, AClipPlaysForItsLengthOnTheRealClock) {
  EXPECT_FALSE(source.IsPlaying());
  source.Play();
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_TRUE(AudioSystem::Of(rt)) << "the first source installs a null audio system";
  EXPECT_TRUE(AudioSystem::Of(rt)->IsNull());
  Run(0.9375);
  EXPECT_TRUE(source.IsPlaying());
  // Fifteen frames of 1/16 s make 0.9375 s; the sixteenth completes the second and ends the sound.
  Run(0.0625);
  EXPECT_FALSE(source.IsPlaying());
  ASSERT_EQ(Null().Voices().size(), 1u);
  EXPECT_EQ(Null().Voices()[0].clip, "Beep");
}

TEST_F(AudioSourceTest, TheTimeScaleDoesNotStretchASoundButThePitchDoes) {
  struct Case {
    const char* name;
    float timeScale;
    float pitch;
    double playsFor;  // real seconds
  };
  // The length in real time is the clip's one second divided by the pitch, 0.5 s at 2 and 2 s at
  // 0.5, whatever the time scale. Each case stops one frame short of that and then takes the last.
  for (const Case c : {Case{"slow motion", 0.25f, 1.0f, 1.0}, Case{"frozen", 0.0f, 1.0f, 1.0},
                       Case{"an octave up", 1.0f, 2.0f, 0.5}, Case{"an octave down", 1.0f, 0.5f, 2.0}}) {
    SCOPED_TRACE(c.name);
    rt.Clock().SetTimeScale(c.timeScale);
    source.SetPitch(c.pitch);
    source.Play();
    Run(c.playsFor - 0.0625);
    EXPECT_TRUE(source.IsPlaying());
    Run(0.0625);
    EXPECT_FALSE(source.IsPlaying());
  }
}

TEST_F(AudioSourceTest, ALoopPlaysUntilStopped) {
  source.SetLoop(true);
  source.Play();
  Run(10);
  EXPECT_TRUE(source.IsPlaying());
  source.Stop();
  EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, PlayCutsTheSoundBeforeButAOneShotPlaysOnTop) {
  source.Play();
  const auto first = Null().Voices().back().id;
  Run(0.5);
  source.Play();
  EXPECT_FALSE(Null().IsPlaying(first)) << "a new sound on a source cuts the one it played";
  source.PlayOneShot(click, 0.5f);
  EXPECT_EQ(Null().PlayingVoices().size(), 2u);
  EXPECT_FLOAT_EQ(Null().Voices().back().volume, 0.5f);

  // The one-shot ends on its own; Stop ends everything.
  source.Stop();
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_TRUE(Null().PlayingVoices().empty());

  // IsPlaying covers one-shots alone too.
  source.PlayOneShot(click);
  EXPECT_TRUE(source.IsPlaying());
  Run(0.25);
  EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, VolumeReachesPlayingSoundsAndPitchWaitsForTheNextPlay) {
  source.SetVolume(0.8f);
  source.Play();
  source.PlayOneShot(click, 0.5f);
  // The ids are kept from this snapshot, and each voice is looked up again after a change. The
  // clip comes first, then the one-shot.
  const auto voices = Null().PlayingVoices();
  ASSERT_EQ(voices.size(), 2u);
  source.SetVolume(0.4f);
  EXPECT_FLOAT_EQ(Null().FindVoice(voices[0].id)->volume, 0.4f);
  // A one-shot keeps its own factor beside the source's volume: 0.4 * 0.5 = 0.2.
  EXPECT_FLOAT_EQ(Null().FindVoice(voices[1].id)->volume, 0.2f);

  source.SetPitch(2.0f);
  EXPECT_FLOAT_EQ(Null().FindVoice(voices[0].id)->pitch, 1.0f);
  source.Play();
  EXPECT_FLOAT_EQ(Null().Voices().back().pitch, 2.0f);

  source.SetVolume(3.0f);
  // Out-of-range values are brought to the nearest limit, not refused.
  EXPECT_FLOAT_EQ(source.Volume(), 1.0f);
  source.SetPitch(-1.0f);
  EXPECT_FLOAT_EQ(source.Pitch(), engine::AudioBackend::kMinPitch);
  source.SetPitch(100.0f);
  EXPECT_FLOAT_EQ(source.Pitch(), engine::AudioBackend::kMaxPitch);
}

TEST_F(AudioSourceTest, DisablingDestroyingOrChangingTheClipStopsTheSound) {
  source.Play();
  source.SetEnabled(false);
  EXPECT_TRUE(Null().PlayingVoices().empty());
  source.Play();
  EXPECT_TRUE(Null().PlayingVoices().empty()) << "a disabled source does not play";

  source.SetEnabled(true);
  source.Play();
  source.SetClip(beep);
  EXPECT_TRUE(source.IsPlaying()) << "the same clip again changes nothing";
  source.SetClip(click);
  EXPECT_FALSE(source.IsPlaying());

  source.Play();
  source.PlayOneShot(beep);
  // The source goes with its owner, so only the backend is asked afterwards.
  rt.Destroy(source.Owner());
  EXPECT_TRUE(Null().PlayingVoices().empty());
}

TEST_F(AudioSourceTest, NothingToPlayIsQuiet) {
  source.SetClip(nullptr);
  source.Play();
  source.PlayOneShot(nullptr);
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
}

TEST_F(AudioSourceTest, TheNullBackendForgetsOldEndedVoicesButNeverAPlayingOne) {
  source.SetLoop(true);
  source.Play();
  const auto loop = Null().Voices().front().id;
  auto& effects = rt.CreateObject("Effects").AddComponent<AudioSource>();
  // Each click ends before the next begins, so three times the history limit pass through while
  // the loop, the oldest voice, must be kept.
  for (std::size_t i = 0; i < 3 * NullAudio::kHistory; ++i) {
    effects.PlayOneShot(click);
    Run(0.25);
  }
  EXPECT_LE(Null().Voices().size(), NullAudio::kHistory);
  ASSERT_NE(Null().FindVoice(loop), nullptr);
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_EQ(Null().Voices().back().clip, "Click");
}

TEST(AudioSystemTest, WithoutADeviceItLogsOnceAndGoesOnSilently) {
  // A driver name SDL does not have: opening the device fails the way a machine without sound does.
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  testing_support::LogCapture log;
  {
    engine::Runtime first;
    EXPECT_TRUE(AudioSystem::Install(first, engine::AudioOutput::Device).IsNull());
  }
  // The first failure may or may not have been warned about here, as an earlier test in the
  // process could have used up the single warning. Clearing the log leaves just the second
  // runtime's messages to check.
  log.Clear();
  {
    engine::Runtime second;
    AudioSystem& audio = AudioSystem::Install(second, engine::AudioOutput::Device);
    EXPECT_TRUE(audio.IsNull());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u) << "reported once per process";
    EXPECT_TRUE(log.Contains("No sound device could be opened"))
        << "later failures still reach the debug log";

    // The null backend still times sounds.
    auto& s = second.CreateObject("Speaker").AddComponent<AudioSource>();
    s.SetClip(Tone("Applause", 0.5));
    s.Play();
    second.Step(0.25);
    EXPECT_TRUE(s.IsPlaying());
    second.Step(0.25);
    EXPECT_FALSE(s.IsPlaying());
  }
  ::unsetenv("SDL_AUDIODRIVER");
}

TEST(AudioSystemTest, PlayClipAtPointPlaysAOneShotAtTheGivenVolume) {
  engine::Runtime rt;
  AudioSystem& audio = AudioSystem::Install(rt);
  const auto voice = audio.PlayClipAtPoint(Tone("BallLobHitGround", 0.3), {1, 0, -8}, 0.5f);
  ASSERT_NE(voice, 0u);
  ASSERT_NE(audio.NullBackend(), nullptr);
  const auto* played = audio.NullBackend()->FindVoice(voice);
  ASSERT_NE(played, nullptr);
  EXPECT_EQ(played->clip, "BallLobHitGround");
  // The point given does not change the volume the backend receives.
  EXPECT_FLOAT_EQ(played->volume, 0.5f);
  EXPECT_FALSE(played->loop);
  // Zero is the id for no voice.
  EXPECT_EQ(audio.PlayClipAtPoint(nullptr, {0, 0, 0}), 0u);
}

}  // namespace
