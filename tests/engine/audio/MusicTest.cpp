/*
 * Tests the player for the one music track that can run at a time: replacing, fading, stopping,
 * finishing and refusing tracks. The fixture writes two short WAV files under a temporary resource
 * root, and the tests read the results from the player, from the null backend and from the list
 * that a handler on Finished fills. Fades and track ends are driven by the stepped frames, so Run
 * comes before the checks on them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/Music.h"
#include "engine/audio/NullAudio.h"
#include "engine/audio/TestSounds.h"
#include "engine/core/Resources.h"
#include "support/RuntimeFixture.h"

namespace {

using engine::AudioSystem;
using engine::Music;
using engine::NullAudio;

// Music under a temporary assets folder, played through the null backend; frames of 1/8 s so
// that the real clock's sums are exact.
class MusicTest : public testing_support::RuntimeFixture {
 protected:
  static constexpr double kFrame = 0.125;

  // The members below are initialised before this body runs, so the folder exists and the old root
  // is saved when the new one is set.
  MusicTest() : previousRoot(engine::Resources::Root()) {
    engine::Resources::SetRoot(dir.Path());
    // 3 s at a low rate keeps the file small; only its length matters to the null backend.
    audio_test::WriteFile(dir.Path() / "Sounds/Music/Menu/Relaxation Loop.wav",
                          audio_test::SineWav(220, 3.0, 4000));
    audio_test::WriteFile(dir.Path() / "Sounds/Music/SG/Road Trip.wav", audio_test::SineWav(330, 2.0, 4000));
    // A finished track adds its name here, so an empty list means that no track ended by itself.
    music.Finished.Connect([this](const std::string& track) { finished.push_back(track); });
  }
  ~MusicTest() override { engine::Resources::SetRoot(previousRoot); }
  void Run(double seconds) { Frames(static_cast<int>(std::lround(seconds / kFrame)), kFrame); }

  audio_test::TempDir dir{"music"};
  std::filesystem::path previousRoot;
  AudioSystem& audio = AudioSystem::Install(rt);
  NullAudio& null = *audio.NullBackend();
  Music& music = audio.MusicPlayer();
  std::vector<std::string> finished;
};

TEST_F(MusicTest, PlaysOneTrackAtATime) {
  ASSERT_TRUE(music.Play("Sounds/Music/Menu/Relaxation Loop"));
  EXPECT_TRUE(music.IsPlaying());
  EXPECT_NEAR(music.Length(), 3.0, 1e-9);
  ASSERT_TRUE(null.CurrentTrack());
  EXPECT_NE(null.CurrentTrack()->file.find("Relaxation Loop.wav"), std::string::npos);

  ASSERT_TRUE(music.Play("Sounds/Music/SG/Road Trip", false));
  EXPECT_EQ(music.Track(), "Sounds/Music/SG/Road Trip");
  EXPECT_NE(null.CurrentTrack()->file.find("Road Trip.wav"), std::string::npos);
  Run(1);
  EXPECT_TRUE(finished.empty()) << "a replaced track has not finished";
}

TEST_F(MusicTest, FadesChangeTheVolumeOverRealTime) {
  music.SetVolume(0.0f);
  music.Play("Sounds/Music/Menu/Relaxation Loop");
  music.FadeTo(0.3f, 2.0f);
  EXPECT_TRUE(music.IsFading());
  // Slow motion does not stretch a fade.
  rt.Clock().SetTimeScale(0.25f);
  Run(1.0);
  // Half of the 2 s has gone, so the volume is half of 0.3; at 1.5 s it is 0.3 * 0.75 = 0.225.
  EXPECT_NEAR(music.Volume(), 0.15f, 1e-6f);
  EXPECT_NEAR(null.MusicVolume(), 0.15f, 1e-6f) << "the backend hears every step";
  Run(0.5);
  EXPECT_NEAR(music.Volume(), 0.225f, 1e-6f);
  Run(0.5);
  EXPECT_FLOAT_EQ(music.Volume(), 0.3f);
  EXPECT_FALSE(music.IsFading());

  // A new fade starts from where the volume is; SetVolume cancels a fade.
  music.FadeTo(0.0f, 1.0f);
  Run(0.5);
  EXPECT_NEAR(music.Volume(), 0.15f, 1e-6f);
  music.FadeTo(1.0f, 1.0f);
  Run(0.5);
  // The fade begins at 0.15, not at 0.3 or 0: 0.15 + (1 - 0.15) * 0.5 = 0.575.
  EXPECT_NEAR(music.Volume(), 0.575f, 1e-6f);
  music.SetVolume(0.5f);
  // The cancelled fade had 0.5 s left, so a second is long enough to show it if it still ran.
  Run(1.0);
  EXPECT_FLOAT_EQ(music.Volume(), 0.5f);
  EXPECT_TRUE(music.IsPlaying()) << "fading never stops a looping track";
}

TEST_F(MusicTest, FadeInStartsSilentAndStopWithAFadeOutEndsThenRestoresTheVolume) {
  music.SetVolume(0.3f);
  music.Play("Sounds/Music/Menu/Relaxation Loop", true, 1.0f);
  EXPECT_FLOAT_EQ(null.MusicVolume(), 0.0f);
  Run(0.5);
  EXPECT_NEAR(music.Volume(), 0.15f, 1e-6f);
  Run(0.5);
  EXPECT_FLOAT_EQ(music.Volume(), 0.3f);

  music.Stop(0.5f);
  Run(0.25);
  EXPECT_TRUE(music.IsPlaying());
  EXPECT_NEAR(music.Volume(), 0.15f, 1e-6f);
  Run(0.25);
  EXPECT_FALSE(music.IsPlaying());
  EXPECT_FLOAT_EQ(music.Volume(), 0.3f) << "ready for the next track";
  EXPECT_TRUE(finished.empty()) << "stopping is not finishing";
}

TEST_F(MusicTest, ATrackThatDoesNotLoopFinishesAtItsLengthAndSaysSo) {
  music.Play("Sounds/Music/SG/Road Trip", false);
  Run(1.875);
  EXPECT_TRUE(music.IsPlaying());
  EXPECT_TRUE(finished.empty());
  // Sixteen frames of 1/8 s are the track's 2 s, and it ends on the last of them.
  Run(0.125);
  EXPECT_FALSE(music.IsPlaying());
  EXPECT_EQ(finished, std::vector<std::string>{"Sounds/Music/SG/Road Trip"});
  Run(1);
  EXPECT_EQ(finished.size(), 1u);

  // The handler may start the next track at once.
  finished.clear();
  // This is a second handler beside the fixture's. It calls Play while Finished is being sent, so
  // the player has to leave the new track standing once the handlers return.
  music.Finished.Connect([this](const std::string&) { music.Play("Sounds/Music/SG/Road Trip", false); });
  music.Play("Sounds/Music/SG/Road Trip", false);
  Run(2.0);
  EXPECT_EQ(finished.size(), 1u);
  EXPECT_TRUE(music.IsPlaying());
}

TEST_F(MusicTest, ALoopingTrackNeverFinishes) {
  music.Play("Sounds/Music/Menu/Relaxation Loop", true);
  Run(10);
  EXPECT_TRUE(music.IsPlaying());
  EXPECT_TRUE(finished.empty());
}

TEST_F(MusicTest, AMissingTrackIsRefusedAndStopsTheOldOne) {
  music.Play("Sounds/Music/Menu/Relaxation Loop");
  EXPECT_FALSE(music.Play("Sounds/Music/Roman/No such track"));
  EXPECT_TRUE(log.Contains("Music 'Sounds/Music/Roman/No such track' not found"));
  EXPECT_FALSE(music.IsPlaying());
  // The file exists and begins like an Ogg stream but breaks off after 7 bytes, so it is refused,
  // not reported as not found.
  audio_test::WriteFile(dir.Path() / "Sounds/Music/Bar/Broken.ogg", {'O', 'g', 'g', 'S', 1, 2, 3});
  EXPECT_FALSE(music.Play("Sounds/Music/Bar/Broken"));
  EXPECT_TRUE(log.Contains("Music 'Sounds/Music/Bar/Broken' refused"));
}

}  // namespace
