/*
 * Follows the music service by watching what a silent audio backend is told to stream as scenes
 * change and simulated time passes. Most tests share one set of silent 60-second tracks, reached
 * by pointing the resource root at them. They enter a scene, step the clock in exact frames, then
 * read the track, its start time and the player's volume, so fades and track changes can be
 * compared with computed moments. The service must exist before the first scene loads, or it would
 * miss that change. The remaining tests load the generated sounds and drive the mute toggle of a
 * match scene.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "economy/Settings.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Music.h"
#include "engine/audio/NullAudio.h"
#include "engine/audio/TestSounds.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Toggle.h"
#include "match/MapTemplates.h"
#include "match/MatchSession.h"
#include "match/hud/HUD.h"
#include "services/AudioClips.h"
#include "services/AudioManager.h"
#include "services/AudioManagerMusic.h"
#include "services/GameManager.h"
#include "support/RuntimeFixture.h"

namespace bocce {
namespace {

using engine::NullAudio;
using ClipInfo = AudioManagerMusic::BocceClipInfo;

// Sixteen frames make one second, so 1.25 s is 20 frames and 56.875 s is 910. Run rounds a span
// that is not a multiple to the nearest frame.
constexpr double kFrame = 0.0625;  // a power of two, so that the clocks add up exactly
// The length matters to tracks that do not loop: with 60 s their fade-out begins at 57 s and the
// next track at 58 s.
constexpr double kTrackSeconds = 60.0;

// The names must match the service's own lists: an unknown name gives an empty list, so its tracks
// would go unwritten without an error. The practice court is left out because it has no tracks.
std::vector<std::string> ListNames() {
  return {AudioManagerMusic::kMenuListName, "SG", "Indoor", "Roman", "Bar", "SGNight"};
}

// Every track of the music table, as a silent file of kTrackSeconds in a folder of its own that
// stands in for the assets, so the timings below do not hang on the generated music.
class TestTracks {
 public:
  TestTracks() : dir_("music-tracks") {
    // 60 s at 1000 samples per second is 60,000 zero samples, or 120,000 bytes per file.
    const std::vector<std::int16_t> silence(static_cast<std::size_t>(kTrackSeconds * kRate), 0);
    const std::vector<std::uint8_t> wav = audio_test::Wav(Layout(), audio_test::Pcm16Bytes(silence));
    for (const std::string& list : ListNames()) {
      // The table's names carry no extension, so it is added here; Track() strips it again before
      // comparing.
      for (const ClipInfo& track : AudioManagerMusic::ClipInfosNamed(list))
        audio_test::WriteFile(dir_.Path() / (track.Clip + ".wav"), wav);
    }
  }
  const std::filesystem::path& Path() const { return dir_.Path(); }

 private:
  static constexpr int kRate = 1000;
  static audio_test::WavLayout Layout() {
    audio_test::WavLayout layout;
    // The header's rate must equal the rate that sized the sample buffer, or the files would not
    // last kTrackSeconds.
    layout.rate = kRate;
    return layout;
  }
  audio_test::TempDir dir_;
};

// gtest builds the fixture anew for each test, while the track files are written once for the
// suite and shared through the static pointer.
class AudioManagerMusicTest : public testing_support::RuntimeFixture {
 protected:
  static void SetUpTestSuite() { tracks_ = std::make_unique<TestTracks>(); }
  static void TearDownTestSuite() { tracks_.reset(); }

  AudioManagerMusicTest() {
    // Makes random draws repeatable. The tests still accept any track of the right list rather
    // than one particular track.
    engine::Random::Seed(11);
    engine::Resources::SetRoot(tracks_->Path());
    for (const char* scene : {"MainMenu", "Lobby", "Store", "BocceScene"})
      rt.Scenes().Register(scene, [](engine::Runtime&) {});
    // Made before the first scene, as the game's start-up does, so it sees every scene change.
    AudioManagerMusic::Instance();
  }
  // The root outlives the fixture, so it is put back; otherwise later tests would look for their
  // sounds in this folder.
  ~AudioManagerMusicTest() override { engine::Resources::SetRoot(previousRoot_); }

  AudioManagerMusic& Service() { return *AudioManagerMusic::Instance(); }
  NullAudio& Null() { return *engine::AudioSystem::Install(rt).NullBackend(); }
  float Volume() { return engine::AudioSystem::Install(rt).MusicPlayer().Volume(); }
  void Run(double seconds) { Frames(static_cast<int>(std::lround(seconds / kFrame)), kFrame); }
  void Enter(const std::string& scene) { ASSERT_TRUE(rt.Scenes().LoadSceneNow(scene)); }
  void EnterMatchOn(const std::string& mapTemplate) {
    // The map must be chosen before the scene loads, since the service picks its list during the
    // scene change.
    GameManager::Instance()->SetCurrentBocceMapTemplate(mapTemplate);
    Enter("BocceScene");
  }

  // The resource path of the track the player streams ("" for none).
  std::string Track() {
    // A stopped track can still be the backend's current one, so it counts as no music, just like
    // a missing one.
    const auto& track = Null().CurrentTrack();
    if (!track || track->stopped)
      return {};
    const std::string file = track->file;
    const std::string prefix = tracks_->Path().string() + "/";
    // Turns root + "/Sounds/Music/Bar/x.wav" into "Sounds/Music/Bar/x", the form the clip lists
    // use. A file outside the root keeps its full path apart from the extension.
    std::string path = file.rfind(prefix, 0) == 0 ? file.substr(prefix.size()) : file;
    return path.substr(0, path.rfind('.'));
  }
  // When the current (or last) track began, in real seconds.
  double TrackStart() { return Null().CurrentTrack() ? Null().CurrentTrack()->start : -1.0; }
  bool IsTrackOf(const std::string& list, const std::string& path) {
    for (const ClipInfo& info : AudioManagerMusic::ClipInfosNamed(list)) {
      if (info.Clip == path)
        return true;
    }
    return false;
  }
  // Frames until the player starts another track; the real time it started, or -1 after `limit` s.
  double RunUntilNextTrack(double limit) {
    // Start times tell tracks apart, not names, so a restart of the same file counts as well.
    const double before = TrackStart();
    for (double waited = 0.0; waited < limit; waited += kFrame) {
      Frames(1, kFrame);
      if (TrackStart() != before)
        return TrackStart();
    }
    return -1.0;
  }
  // Expects the track that just started to be silent for `delay` s, then to rise linearly to 0.3
  // over `seconds`.
  void ExpectFadeIn(double delay, double seconds) {
    // Call this right after the track starts, before any frame runs, or the moments shift. For a
    // delay of 8 and a length of 10 the checks fall at 0, 7.9375, 13 and 18.125 s; the last lies
    // two frames beyond the end of the fade.
    EXPECT_FLOAT_EQ(Volume(), 0.0f);
    Run(delay - kFrame);
    EXPECT_FLOAT_EQ(Volume(), 0.0f) << "just before the delay is over";
    Run(kFrame + seconds / 2.0);
    EXPECT_NEAR(Volume(), 0.15f, 0.01f) << "half-way through the fade";
    Run(seconds / 2.0 + 2 * kFrame);
    EXPECT_FLOAT_EQ(Volume(), AudioManagerMusic::kVolume) << "after the fade";
  }

  static inline std::unique_ptr<TestTracks> tracks_;
  // Initialised before the constructor body runs, so it holds the root as it was before SetRoot.
  const std::filesystem::path previousRoot_ = engine::Resources::Root();
};

TEST_F(AudioManagerMusicTest, WakingBuildsTheMenuListAndOneListPerMapTypeInTheEnumerationsOrder) {
  const AudioManagerMusic& music = Service();
  EXPECT_EQ(music.ClipInfosMenu(), AudioManagerMusic::ClipInfosNamed("Menu"));
  EXPECT_EQ(music.ClipInfosMenu().size(), 3u);
  ASSERT_EQ(music.ClipInfosMaps().size(), MapTemplates::kMaps.size());
  for (std::size_t i = 0; i < music.ClipInfosMaps().size(); ++i) {
    const AudioManagerMusic::BocceMapAudio& map = music.ClipInfosMaps()[i];
    // Position i must hold map type i; a list built out of order shows up here.
    EXPECT_EQ(static_cast<std::size_t>(map.MapType), i);
    // Each track lies in the folder named after its list.
    const std::string folder = "Sounds/Music/" + std::string(AudioManagerMusic::ListName(map.MapType)) + "/";
    for (const ClipInfo& track : map.Clips)
      EXPECT_EQ(track.Clip.rfind(folder, 0), 0u) << track.Clip;
  }
  EXPECT_TRUE(music.ClipInfosMaps().back().Clips.empty()) << "the practice court has no music";
  EXPECT_TRUE(AudioManagerMusic::ClipInfosNamed("Nowhere").empty());
}

TEST_F(AudioManagerMusicTest, TheMenuTrackPlaysOnThroughTheLobbyAndTheStoreWithoutARestart) {
  Enter("MainMenu");
  const std::string menuTrack = Track();
  const double started = TrackStart();
  EXPECT_TRUE(IsTrackOf("Menu", menuTrack)) << menuTrack;
  // Ten seconds cover the 1 s delay and the 5 s fade-in, so the volume should hold at kVolume from
  // here on.
  Run(10.0);
  for (const char* scene : {"Lobby", "Store", "MainMenu", "Lobby"}) {
    Enter(scene);
    Run(1.0);
    EXPECT_EQ(Track(), menuTrack) << scene;
    // An unchanged start time rules out a restart, which an unchanged name alone would not.
    EXPECT_EQ(TrackStart(), started) << scene;
    EXPECT_FLOAT_EQ(Volume(), AudioManagerMusic::kVolume) << scene;
  }
  // The Lobby was entered last, yet the name expected is that of the scene entered before it.
  EXPECT_EQ(Service().LastSceneName(), "MainMenu");
}

TEST_F(AudioManagerMusicTest, EnteringAndLeavingTheMatchStartsTheOtherListWithItsFadeIn) {
  struct Case {
    const char* scene;
    const char* list;
    double delay;
    double fadeSeconds;
  };
  Enter("MainMenu");
  Run(10.0);
  // One choice serves both match entries below, since the GameManager keeps it across scene
  // changes.
  GameManager::Instance()->SetCurrentBocceMapTemplate("MapBar");
  for (const Case& c : {Case{"BocceScene", "Bar", 8.0, 10.0}, Case{"Store", "Menu", 1.0, 5.0},
                        Case{"BocceScene", "Bar", 8.0, 10.0}, Case{"MainMenu", "Menu", 1.0, 5.0}}) {
    SCOPED_TRACE(c.scene);
    const double before = TrackStart();
    Enter(c.scene);
    // No frame has run yet: the track changes during the scene load itself, and only its volume
    // waits for the delay.
    EXPECT_NE(TrackStart(), before) << "a new track starts at once";
    EXPECT_TRUE(IsTrackOf(c.list, Track())) << Track();
    ExpectFadeIn(c.delay, c.fadeSeconds);
  }
}

TEST_F(AudioManagerMusicTest, TheTutorialMapAndAnUnknownMapPlayNoMusicEvenLaterOn) {
  for (const char* map : {"MapSGTutorial", "MapThatIsNotInTheList"}) {
    SCOPED_TRACE(map);
    // Each round first brings the music back through the menu, so the silence comes from the map
    // and is not left over from the round before.
    Enter("MainMenu");
    Run(10.0);
    ASSERT_TRUE(Service().IsPLaying());
    EnterMatchOn(map);
    EXPECT_FALSE(Service().IsPLaying());
    EXPECT_FALSE(Service().IsSequencerRunning());
    // The menu's sequencer must not come back with its next track.
    Run(300.0);
    EXPECT_FALSE(Service().IsPLaying());
    EXPECT_EQ(Track(), "");
  }
}

TEST_F(AudioManagerMusicTest, LoopTracksPlay120SecondsFadeOutOverOneSecondAndTheListWrapsAround) {
  Enter("MainMenu");
  const std::vector<ClipInfo>& menu = Service().ClipInfosMenu();
  // The size stands for "not found". The list need not open on entry 0, so the playing track is
  // looked up.
  std::size_t index = menu.size();
  for (std::size_t i = 0; i < menu.size(); ++i) {
    if (menu[i].Clip == Track())
      index = i;
  }
  ASSERT_LT(index, menu.size()) << Track();
  // Through the whole list and back to where it began.
  for (std::size_t played = 0; played <= menu.size(); ++played) {
    SCOPED_TRACE(menu[index].Clip);
    EXPECT_EQ(Track(), menu[index].Clip);
    const double start = TrackStart();
    // At 119 s the volume is still full; at 120.5 s the fade from 120 to 121 s is half done. The
    // file lasts 60 s, so the track must loop to get this far.
    Run(119.0);
    EXPECT_FLOAT_EQ(Volume(), AudioManagerMusic::kVolume);
    Run(1.5);
    EXPECT_NEAR(Volume(), 0.15f, 0.02f) << "half-way through the fade-out";
    EXPECT_EQ(TrackStart(), start);
    // Stops on the frame that starts the next track, so the 119 s of the next pass count from that
    // track's beginning.
    const double next = RunUntilNextTrack(2.0);
    ASSERT_GT(next, 0.0) << "the next track did not begin";
    EXPECT_NEAR(next - start, 121.0, 3 * kFrame);
    index = (index + 1) % menu.size();
  }
}

TEST_F(AudioManagerMusicTest, ATrackThatDoesNotLoopFadesOutThreeSecondsBeforeItsEnd) {
  EnterMatchOn("MapSGNight");
  // The night garden's list alternates loops and tracks that end.
  ASSERT_TRUE(IsTrackOf("SGNight", Track())) << Track();
  // The list may open on a looping track. That one gives way after about 121 s, so a limit of 130
  // s reaches the next, which does not loop.
  if (Null().CurrentTrack()->loop)
    ASSERT_GT(RunUntilNextTrack(130.0), 0.0);
  ASSERT_FALSE(Null().CurrentTrack()->loop) << Track();
  const std::string track = Track();
  const double start = TrackStart();
  // The fade runs from 57 to 58 s, so 56.875 s is just before it and 57.5 s is its middle. The
  // next track starts two seconds before the file runs out.
  Run(56.875);
  EXPECT_FLOAT_EQ(Volume(), AudioManagerMusic::kVolume);
  Run(0.625);
  EXPECT_NEAR(Volume(), 0.15f, 0.05f) << "57.5 s in, half-way through the fade-out";
  EXPECT_EQ(Track(), track);
  const double next = RunUntilNextTrack(2.0);
  ASSERT_GT(next, 0.0);
  EXPECT_NEAR(next - start, 58.0, 3 * kFrame) << "the next track begins before this one has ended";
}

TEST_F(AudioManagerMusicTest, AMuteHoldsThroughTheNextTrackUntilUnmutedOrTheNextList) {
  EnterMatchOn("MapIndoor");
  // Waits out the 8 s delay and the 10 s fade-in, so that the mute starts from full volume.
  Run(20.0);
  // The arguments are the delay, the length of the fade and the target volume.
  Service().SetVolume(0.0f, 1.0f, 0.0f);
  Run(1.25);
  EXPECT_FLOAT_EQ(Volume(), 0.0f);
  // 21.25 s have gone, so 120 s more reach past the 121 s that a looping track plays.
  ASSERT_GT(RunUntilNextTrack(120.0), 0.0);
  Run(15.0);
  EXPECT_FLOAT_EQ(Volume(), 0.0f) << "the next track stays muted";
  Service().SetVolume(0.0f, 1.0f, AudioManagerMusic::kVolume);
  Run(1.25);
  EXPECT_FLOAT_EQ(Volume(), AudioManagerMusic::kVolume);

  Service().SetVolume(0.0f, 1.0f, 0.0f);
  Run(2.0);
  // The music is muted when the list changes, yet ExpectFadeIn ends at kVolume: the mute does not
  // carry over to a new list.
  Enter("MainMenu");
  ExpectFadeIn(1.0, 5.0);
}

TEST_F(AudioManagerMusicTest, FadesRunOnGameTimeAndANewFadeReplacesTheRunningOne) {
  AudioManagerMusic& music = Service();
  music.SetVolume(0.0f, -1.0f, 0.0f);
  EXPECT_FLOAT_EQ(Volume(), 0.0f) << "a negative length sets the volume at once";

  // At half speed the 1 s delay takes 2 real seconds and the 2 s fade takes 4 more. After 4 real
  // seconds the game has advanced 2 s, half-way from 0 to 0.8.
  rt.Clock().SetTimeScale(0.5f);
  music.SetVolume(1.0f, 2.0f, 0.8f);
  Run(1.875);  // 0.94 game seconds
  EXPECT_FLOAT_EQ(Volume(), 0.0f);
  Run(2.125);  // 2 game seconds in: half-way
  EXPECT_NEAR(Volume(), 0.4f, 0.03f);
  music.SetVolume(0.0f, 1.0f, 0.1f);
  Run(3.0);
  EXPECT_FLOAT_EQ(Volume(), 0.1f);
  // The replaced fade would have reached 0.8 two real seconds after it was interrupted; by the end
  // of this run eight have passed.
  Run(5.0);
  EXPECT_FLOAT_EQ(Volume(), 0.1f) << "the replaced fade does not come back";
}

TEST_F(AudioManagerMusicTest, MusicKeepsToItsOwnSettingAndSoundOffSilencesOnlyTheEffects) {
  Settings::Data().PlaySound = false;
  Enter("MainMenu");
  AudioManager& effects = rt.CreateObject("AudioManager").AddComponent<AudioManager>();
  // With a clip in place, the silence comes from the setting and not from a missing sound.
  effects.buttonClick = engine::AudioClip::FromSamples("Click", audio_test::Sine(440, 0.1, 8000), 8000, 1);
  effects.PlayButtonClick();
  EXPECT_TRUE(Null().Voices().empty()) << "sound off: no effect";
  EXPECT_TRUE(Service().IsPLaying()) << "music follows its own setting";

  Settings::Data().PlayMusic = false;
  // Stopped by hand, so that the Lobby check is about starting a track and not about carrying one
  // over.
  Service().StopMusic();
  Enter("Lobby");
  EXPECT_FALSE(Service().IsPLaying()) << "with music off a scene change starts nothing";
  Service().PlayMusic(true);
  EXPECT_TRUE(Service().IsPLaying()) << "the menu's toggle forces it on";
  EXPECT_TRUE(IsTrackOf("Menu", Track()));
}

TEST_F(AudioManagerMusicTest, InTheMatchTheMusicMovesToTheSpeakerOnceItExists) {
  Enter("MainMenu");
  engine::SceneObject& menuSpeaker = rt.CreateObject("MenuSpeaker");
  menuSpeaker.SetPosition({1.0f, 1.0f, 1.0f});
  menuSpeaker.SetTag("Speaker");
  Run(1.0);
  EXPECT_EQ(Service().Owner().Position(), glm::vec3(0.0f)) << "outside the match the speaker is not used";

  EnterMatchOn("MapSG");
  Run(0.5);
  engine::SceneObject& speaker = rt.CreateObject("Speaker");
  speaker.SetPosition({4.0f, 2.0f, -3.0f});
  speaker.SetTag("Speaker");
  // One frame is enough for the waiting routine to notice the tagged object and take over its
  // position.
  Frames(1, kFrame);
  EXPECT_EQ(Service().Owner().Position(), glm::vec3(4.0f, 2.0f, -3.0f));
  speaker.SetPosition({9.0f, 9.0f, 9.0f});
  Run(1.0);
  EXPECT_EQ(Service().Owner().Position(), glm::vec3(4.0f, 2.0f, -3.0f))
      << "moved once, then the routine ends";
}

// The sounds made at build time, as the game loads them.
class GeneratedSoundsTest : public testing_support::RuntimeFixture {
 protected:
  GeneratedSoundsTest() { AudioManager::ResetGenderVoice(); }

  NullAudio& Null() { return *engine::AudioSystem::Install(rt).NullBackend(); }
};

TEST_F(GeneratedSoundsTest, EveryEffectVoiceLineAndTrackTheGameUsesLoads) {
  for (const std::string& path : AudioClips::AllPaths()) {
    const auto clip = engine::AudioClip::Load(path);
    ASSERT_TRUE(clip) << path;
    EXPECT_GT(clip->Length(), 0.02) << path;
    EXPECT_LT(clip->Length(), 5.0) << path;
  }
  for (const std::string& list : ListNames()) {
    for (const ClipInfo& track : AudioManagerMusic::ClipInfosNamed(list)) {
      const auto clip = engine::AudioClip::Load(track.Clip);
      ASSERT_TRUE(clip) << track.Clip;
      EXPECT_GE(clip->Length(), 30.0) << track.Clip;
      EXPECT_LE(clip->Length(), 60.0) << track.Clip;
    }
  }
}

TEST_F(GeneratedSoundsTest, AScoreOfThreeToOneIsSpokenAsThreeThenOneAfterThreeHasEnded) {
  for (const AudioClips::Voice voice : {AudioClips::Voice::Male, AudioClips::Voice::Female}) {
    const bool female = voice == AudioClips::Voice::Female;
    SCOPED_TRACE(female ? "female" : "male");
    // The voice is drawn at random, so it is redrawn until it fits. The cap ends the loop if the
    // voice never turns up, and the assertion then reports it.
    for (int i = 0; i < 100 && AudioManager::IsVoiceFemale() != female; ++i)
      AudioManager::ResetGenderVoice();
    ASSERT_EQ(AudioManager::IsVoiceFemale(), female);
    AudioManager& audio = rt.CreateObject("AudioManager").AddComponent<AudioManager>();
    AudioClips::LoadInto(audio);
    // Eleven entries cover the numbers 0 to 10, and the index is the number spoken.
    ASSERT_EQ(audio.maleNumbers.size(), 11u);
    ASSERT_EQ(audio.femaleNumbers.size(), 11u);
    // The backend still lists the voices of the previous pass, so the new ones are counted from
    // here.
    const std::size_t before = Null().Voices().size();

    audio.PlayScore(3, 1);
    const double three = (female ? audio.femaleNumbers : audio.maleNumbers)[3]->Length();
    for (int frame = 0; frame * kFrame < three + 1.0; ++frame)
      rt.Step(kFrame);

    ASSERT_EQ(Null().Voices().size(), before + 2);
    const NullAudio::Voice& first = Null().Voices()[before];
    const NullAudio::Voice& second = Null().Voices()[before + 1];
    EXPECT_EQ(first.clip, AudioClips::Number(voice, 3));
    EXPECT_EQ(second.clip, AudioClips::Number(voice, 1));
    EXPECT_GE(second.start - first.start, three);
    EXPECT_LT(second.start - first.start, three + 2 * kFrame);
    rt.Destroy(audio.Owner());
  }
}

// The match scene as built for play: its AudioManager has the generated clips, and the HUD's mute
// toggle fades the music service.
TEST(MatchSceneSoundsTest, TheMatchHasItsClipsAndTheMuteToggleFadesTheMusicService) {
  AudioManagerMusic::ResetForTesting();
  {
    MatchSession match(MatchSession::Options{.autoplay = false});
    const AudioManager* audio = AudioManager::Instance();
    ASSERT_NE(audio, nullptr);
    EXPECT_TRUE(audio->buttonClick && audio->beep1 && audio->ballLobHitBall && audio->ballLobHitGround);
    EXPECT_EQ(audio->femaleNumbers.size(), 11u);
    EXPECT_TRUE(audio->femaleNumbers[10] && audio->maleNumbers[0]);
    EXPECT_EQ(audio->audienceClapsAndCheers.size(), 3u);

    engine::Toggle* mute = HUD::Instance() ? HUD::Instance()->ToggleMuteMusic() : nullptr;
    ASSERT_NE(mute, nullptr);
    engine::Music& music = engine::AudioSystem::Install(match.Runtime()).MusicPlayer();
    // Sets the player directly to full volume, so that the middle of the mute fade is a known
    // 0.15.
    music.SetVolume(AudioManagerMusic::kVolume);
    mute->SetIsOn(true);
    EXPECT_NE(match.Runtime().FindObjectOfType<AudioManagerMusic>(), nullptr)
        << "the toggle goes through the service";
    match.Seconds(0.5);
    EXPECT_NEAR(music.Volume(), 0.15f, 0.02f);
    // Brings the total to 1.1 s, a little past the one-second fade.
    match.Seconds(0.6);
    EXPECT_FLOAT_EQ(music.Volume(), 0.0f);
    mute->SetIsOn(false);
    match.Seconds(1.1);
    EXPECT_FLOAT_EQ(music.Volume(), AudioManagerMusic::kVolume);
  }
}

}  // namespace
}  // namespace bocce
