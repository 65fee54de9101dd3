/*
 * Checks that each sound request reaches the audio backend as the right clip, on the right source,
 * at the right volume and pitch. The fixture fills a manager with short named tones, and the
 * backend records the voices it is asked to start, so tests compare names, counts and order.
 * Stepping the clock shows when the second number of a score follows the first. The voice for
 * spoken lines is static and drawn at random, so tests that depend on it redraw until it fits.
 * Collision sounds enter through MatchPresentation, which chooses by map, tag and the balls
 * involved.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "economy/Settings.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudio.h"
#include "engine/audio/TestSounds.h"
#include "engine/core/Random.h"
#include "engine/physics/Collision.h"
#include "match/Ball.h"
#include "match/MatchPresentation.h"
#include "services/AudioManager.h"
#include "services/GameManager.h"
#include "support/RuntimeFixture.h"

namespace bocce {
namespace {

using engine::NullAudio;

// The name is what the backend reports for a played voice, so it has to be distinct. Of the sound
// itself only the length matters to these tests.
AudioManager::Clip Tone(const std::string& name, double seconds) {
  return engine::AudioClip::FromSamples(name, audio_test::Sine(440, seconds, 8000), 8000, 1);
}

// Index and number agree: with the prefix "Male", entry 3 is named "Male3".
std::vector<AudioManager::Clip> Numbered(const std::string& prefix, int count, double seconds) {
  std::vector<AudioManager::Clip> clips;
  for (int n = 0; n < count; ++n)
    clips.push_back(Tone(prefix + std::to_string(n), seconds));
  return clips;
}

class AudioManagerTest : public testing_support::RuntimeFixture {
 protected:
  // The audio member below is initialised before this body runs, so the clips go into a manager
  // that already exists.
  AudioManagerTest() {
    audio.buttonClick = Tone("Click", 0.1);
    audio.toggleClick = Tone("Toggle", 0.1);
    audio.serverFound = Tone("ServerFound", 0.5);
    audio.coinsEarned = Tone("Coins", 0.5);
    audio.beep1 = Tone("Beep", 0.25);
    audio.ballLobHitBall = Tone("Clack", 0.1);
    audio.ballLobHitBallIndoor = Tone("ClackIndoor", 0.1);
    audio.ballLobHitGround = Tone("Thud", 0.1);
    // Number n of the male voice lasts 0.25 s; of the female voice 0.5 s.
    audio.maleNumbers = Numbered("Male", 11, 0.25);
    audio.femaleNumbers = Numbered("Female", 11, 0.5);
    audio.maleWin = {Tone("MaleWin", 1.0)};
    audio.femaleWin = {Tone("FemaleWin", 1.0)};
    audio.maleLose = {Tone("MaleLose", 1.0)};
    audio.femaleLose = {Tone("FemaleLose", 1.0)};
    audio.audienceClapsAndCheers = {Tone("Claps0", 2.0), Tone("Claps1", 2.0), Tone("Claps2", 2.0)};
  }
  NullAudio& Null() { return *engine::AudioSystem::Install(rt).NullBackend(); }
  // Voices that have ended stay in the backend's list, so this is the history of the whole test,
  // oldest first.
  std::vector<std::string> PlayedClips() {
    std::vector<std::string> names;
    for (const NullAudio::Voice& v : Null().Voices())
      names.push_back(v.clip);
    return names;
  }
  // Frames of a power-of-two length, so that the clock's sums are exact.
  void Run(double seconds) { Frames(static_cast<int>(seconds / 0.0625 + 0.5), 0.0625); }
  // Draws voices until the wanted one comes up.
  void UseVoice(bool female) {
    // A draw can repeat the same voice, hence the loop; after 100 tries the assertion reports a
    // voice that never turned up.
    for (int i = 0; i < 100 && AudioManager::IsVoiceFemale() != female; ++i)
      AudioManager::ResetGenderVoice();
    ASSERT_EQ(AudioManager::IsVoiceFemale(), female);
  }

  // The base class, and with it rt, is constructed first, so the object can be created here. The
  // reference is valid only until a test destroys the owner.
  AudioManager& audio = rt.CreateObject("AudioManager").AddComponent<AudioManager>();
};

TEST_F(AudioManagerTest, WakingAddsThreeSourcesAndBecomesTheInstanceUntilDestroyed) {
  EXPECT_EQ(AudioManager::Instance(), &audio);
  EXPECT_EQ(audio.Owner().GetComponents<engine::AudioSource>().size(), 3u);
  ASSERT_NE(audio.EffectsSource(), nullptr);
  EXPECT_NE(audio.EffectsSource(), audio.ScoreSource());
  EXPECT_NE(audio.ScoreSource(), audio.AudienceSource());

  // A newer manager takes over; the older one going away leaves the newer in place.
  AudioManager& newer = rt.CreateObject("AudioManager2").AddComponent<AudioManager>();
  EXPECT_EQ(AudioManager::Instance(), &newer);
  rt.Destroy(audio.Owner());
  EXPECT_EQ(AudioManager::Instance(), &newer);
  // Destroying the current instance leaves null, so callers must expect Instance() to return
  // nothing.
  rt.Destroy(newer.Owner());
  EXPECT_EQ(AudioManager::Instance(), nullptr);
}

// One row of the effects table. The functions take the manager as an argument because the table is
// built outside the fixture.
struct EffectCase {
  const char* what;
  std::function<void(AudioManager&)> play;
  std::function<engine::AudioSource*(AudioManager&)> source;
  std::set<std::string> clips;  // one of these plays
};

std::vector<EffectCase> EffectCases() {
  auto effects = [](AudioManager& a) { return a.EffectsSource(); };
  return {
      {"button click", [](AudioManager& a) { a.PlayButtonClick(); }, effects, {"Click"}},
      {"toggle click", [](AudioManager& a) { a.PlayToggleClick(); }, effects, {"Toggle"}},
      {"server found", [](AudioManager& a) { a.PlayServerFound(); }, effects, {"ServerFound"}},
      {"coins", [](AudioManager& a) { a.PlayCoinsEarned(); }, effects, {"Coins"}},
      {"beep", [](AudioManager& a) { a.PlayBeep1(0.5f, 0.8f); }, effects, {"Beep"}},
      {"applause",
       [](AudioManager& a) { a.PlayAudienceClapsAndCheers(); },
       [](AudioManager& a) { return a.AudienceSource(); },
       {"Claps0", "Claps1", "Claps2"}},
  };
}

TEST_F(AudioManagerTest, EachEffectPlaysItsClipOnItsSource) {
  for (const EffectCase& c : EffectCases()) {
    SCOPED_TRACE(c.what);
    const std::size_t before = Null().Voices().size();
    c.play(audio);
    ASSERT_EQ(Null().Voices().size(), before + 1);
    EXPECT_TRUE(c.clips.count(Null().Voices().back().clip)) << Null().Voices().back().clip;
    // Beyond the recorded voice, the expected source must hold the same clip and be playing, which
    // ties the sound to that source.
    ASSERT_TRUE(c.source(audio)->Clip());
    EXPECT_EQ(c.source(audio)->Clip()->Name(), Null().Voices().back().clip);
    EXPECT_TRUE(c.source(audio)->IsPlaying());
  }
}

TEST_F(AudioManagerTest, WithSoundOffNothingPlays) {
  // The manager is already awake when the setting changes, so it has to be looked up when a sound
  // is requested.
  Settings::Data().PlaySound = false;
  for (const EffectCase& c : EffectCases())
    c.play(audio);
  audio.PlayWin();
  audio.PlayLose();
  audio.PlayCelebrating();
  audio.PlayScore(3, 1);
  Ball& ball = rt.CreateObject("Ball").AddComponent<Ball>();
  // With sound on this hit would be heard: a speed of 10 onto PlayGround gives the thud at volume
  // 0.5.
  engine::Collision ground;
  ground.tag = "PlayGround";
  ground.relativeVelocity = {0.0f, -10.0f, 0.0f};
  MatchPresentation::PlayBallCollision(audio, ball, ground);
  // Leaves time for a delayed sound, such as the second number of the score, to turn up.
  Run(2.0);
  EXPECT_TRUE(Null().Voices().empty());
}

TEST_F(AudioManagerTest, TheBeepHasItsOwnVolumeAndPitchAndLaterEffectsPlayAtTheirOwn) {
  // A late countdown beep (quiet, low), then everything else that shares the effects source.
  audio.PlayBeep1(1.0f / 7.0f, 0.715f);
  audio.PlayButtonClick();
  audio.PlayToggleClick();
  audio.PlayCoinsEarned();
  audio.PlayServerFound();
  audio.PlayWin();
  audio.PlayBeep1(0.5f, 0.845f);
  audio.PlayLose();
  const auto& voices = Null().Voices();
  ASSERT_EQ(voices.size(), 8u);
  // Voices 0 and 6 are the beeps, with the values they were given. The others expect volume 1 and
  // pitch 1, so nothing a beep left on the shared source may carry over.
  for (std::size_t i = 0; i < voices.size(); ++i) {
    const NullAudio::Voice& v = voices[i];
    SCOPED_TRACE(v.clip);
    const bool firstBeep = i == 0;
    const bool secondBeep = i == 6;
    EXPECT_FLOAT_EQ(v.volume, firstBeep ? 1.0f / 7.0f : secondBeep ? 0.5f : 1.0f);
    EXPECT_FLOAT_EQ(v.pitch, firstBeep ? 0.715f : secondBeep ? 0.845f : 1.0f);
  }
}

TEST_F(AudioManagerTest, TheScoreIsSpokenNumberAfterNumberInTheDrawnVoice) {
  struct Case {
    bool female;
    double firstLength;
    std::string first, second;
  };
  // The two voices differ in length, so the pause must follow the actual clip: 8 frames for 0.5 s,
  // 4 frames for 0.25 s.
  for (const Case& c : {Case{true, 0.5, "Female3", "Female1"}, Case{false, 0.25, "Male3", "Male1"}}) {
    SCOPED_TRACE(c.first);
    UseVoice(c.female);
    const std::size_t before = Null().Voices().size();
    audio.PlayScore(3, 1);
    ASSERT_EQ(Null().Voices().size(), before + 1);
    EXPECT_EQ(Null().Voices().back().clip, c.first);
    // Stops one frame short, at 0.4375 s of 0.5 s or 0.1875 s of 0.25 s; the next frame must start
    // the second number.
    Run(c.firstLength - 0.0625);
    EXPECT_EQ(Null().Voices().size(), before + 1) << "the second number waits for the first to end";
    Run(0.0625);
    ASSERT_EQ(Null().Voices().size(), before + 2);
    EXPECT_EQ(Null().Voices().back().clip, c.second);
    EXPECT_EQ(audio.ScoreSource()->Clip()->Name(), c.second);
    // Lets the second number finish before the other voice is tried.
    Run(1.0);
  }
}

TEST_F(AudioManagerTest, SlowMotionDoesNotStretchThePauseBetweenTheNumbers) {
  UseVoice(false);
  rt.Clock().SetTimeScale(0.25f);
  audio.PlayScore(2, 2);
  // At quarter speed these 0.25 real seconds are only 0.0625 game seconds. A pause counted in game
  // time would need a full real second before the second number.
  Run(0.25);
  EXPECT_EQ(PlayedClips(), (std::vector<std::string>{"Male2", "Male2"}));
}

TEST_F(AudioManagerTest, AScoreWithoutANumberClipSkipsOnlyThatNumber) {
  UseVoice(false);
  // The entries run from 0 to 10, so 11 has no clip. The second number then starts within the
  // call, before a frame has run.
  audio.PlayScore(11, 4);
  EXPECT_EQ(PlayedClips(), (std::vector<std::string>{"Male4"})) << "nothing to wait for before the second";
  Run(1.0);
  // The other way round: 5 is spoken and -1 is dropped, so a negative number must not be used as
  // an index.
  audio.PlayScore(5, -1);
  Run(1.0);
  EXPECT_EQ(PlayedClips(), (std::vector<std::string>{"Male4", "Male5"}));
}

TEST_F(AudioManagerTest, WinAndLoseLinesAreInTheDrawnVoice) {
  // Each win and lose list holds a single clip, so the voice alone decides which name is heard.
  UseVoice(true);
  audio.PlayWin();
  audio.PlayLose();
  UseVoice(false);
  audio.PlayWin();
  audio.PlayLose();
  EXPECT_EQ(PlayedClips(), (std::vector<std::string>{"FemaleWin", "FemaleLose", "MaleWin", "MaleLose"}));
}

TEST_F(AudioManagerTest, RandomLinesAreDrawnFromTheWholeList) {
  // A fixed seed makes the draws repeatable, so the outcome does not vary from run to run.
  engine::Random::Seed(7);
  std::set<std::string> heard;
  for (int i = 0; i < 60; ++i) {
    audio.PlayAudienceClapsAndCheers();
    heard.insert(Null().Voices().back().clip);
  }
  EXPECT_EQ(heard, (std::set<std::string>{"Claps0", "Claps1", "Claps2"}));

  std::set<bool> voices;
  for (int i = 0; i < 60; ++i) {
    AudioManager::ResetGenderVoice();
    voices.insert(AudioManager::IsVoiceFemale());
  }
  // A set of bool holds at most two values, so a size of 2 means that both voices were drawn.
  EXPECT_EQ(voices.size(), 2u);
}

TEST_F(AudioManagerTest, AnEmptyListOrAMissingClipPlaysNothing) {
  // Three ways of having nothing to play: an emptied list, a null clip, and PlayCelebrating, for
  // which the fixture sets no clips.
  audio.maleWin.clear();
  audio.buttonClick = nullptr;
  // The male voice is needed here, because the female win list still holds a clip.
  UseVoice(false);
  audio.PlayWin();
  audio.PlayButtonClick();
  audio.PlayCelebrating();
  EXPECT_TRUE(Null().Voices().empty());
}

TEST_F(AudioManagerTest, BallCollisionsSoundByWhatWasHitAndHowHard) {
  Ball& ball = rt.CreateObject("Ball").AddComponent<Ball>();
  Ball& otherBall = rt.CreateObject("OtherBall").AddComponent<Ball>();
  Ball& littleBall = rt.CreateObject("LittleBall").AddComponent<Ball>(true);
  engine::SceneObject& ground = rt.CreateObject("PlayGround");
  struct Case {
    const char* what;
    const char* map;
    Ball* self;
    engine::SceneObject* other;
    // The ground, out and wall rows share one object; only the tag tells them apart.
    const char* tag;
    float speed;
    const char* clip;  // null: silent
    // The volume grows with the speed: between balls 4 gives 0.4 and 30 is capped at 1, while on
    // the ground 10 gives 0.5.
    float volume;
  };
  // The garden, night and practice maps use one clack, the hall, forum and bar the indoor one; the
  // thud is the same in the bar and the garden. Contacts with the little ball are silent whichever
  // ball reports them.
  const Case cases[] = {
      {"ball on ball in the garden", "MapSG", &ball, &otherBall.Object(), "Ball", 4.0f, "Clack", 0.4f},
      {"ball on ball by night", "MapSGNight", &ball, &otherBall.Object(), "Ball", 4.0f, "Clack", 0.4f},
      {"ball on ball on the practice court", "MapSGTutorial", &ball, &otherBall.Object(), "Ball", 4.0f,
       "Clack", 0.4f},
      {"ball on ball in the hall", "MapIndoor", &ball, &otherBall.Object(), "Ball", 4.0f, "ClackIndoor",
       0.4f},
      {"ball on ball in the forum", "MapRoman", &ball, &otherBall.Object(), "Ball", 4.0f, "ClackIndoor",
       0.4f},
      {"ball on ball in the bar", "MapBar", &ball, &otherBall.Object(), "Ball", 4.0f, "ClackIndoor", 0.4f},
      {"a very hard hit is full volume", "MapSG", &ball, &otherBall.Object(), "Ball", 30.0f, "Clack", 1.0f},
      {"ball on little ball", "MapSG", &ball, &littleBall.Object(), "Ball", 4.0f, nullptr, 0.0f},
      {"little ball on ball", "MapSG", &littleBall, &otherBall.Object(), "Ball", 4.0f, nullptr, 0.0f},
      {"ball lands on the ground", "MapBar", &ball, &ground, "PlayGround", 10.0f, "Thud", 0.5f},
      {"ball lands out", "MapSG", &ball, &ground, "Out", 10.0f, "Thud", 0.5f},
      {"little ball lands", "MapSG", &littleBall, &ground, "PlayGround", 10.0f, nullptr, 0.0f},
      {"ball hits a wall", "MapSG", &ball, &ground, "Wall", 10.0f, nullptr, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set for each row, as the clip depends on the map that is current at the moment of the hit.
    GameManager::Instance()->SetCurrentBocceMapTemplate(c.map);
    // The direction (0.6, -0.8, 0) has length 1, so a speed of 4 gives (2.4, -3.2, 0), whose
    // length is again 4.
    engine::Collision collision;
    collision.object = engine::Ref<engine::SceneObject>(c.other);
    collision.tag = c.tag;
    // Only the magnitude counts.
    collision.relativeVelocity = glm::vec3(0.6f, -0.8f, 0.0f) * c.speed;
    const std::size_t before = Null().Voices().size();
    MatchPresentation::PlayBallCollision(audio, *c.self, collision);
    // Silent rows end here, since back() would return the voice of an earlier row.
    if (!c.clip) {
      EXPECT_EQ(Null().Voices().size(), before);
      continue;
    }
    ASSERT_EQ(Null().Voices().size(), before + 1);
    EXPECT_EQ(Null().Voices().back().clip, c.clip);
    EXPECT_NEAR(Null().Voices().back().volume, c.volume, 1e-5f);
  }
}

TEST_F(AudioManagerTest, ACollisionIsNotPitchedOrDimmedByTheLastBeep) {
  audio.PlayBeep1(0.25f, 0.7f);
  Ball& ball = rt.CreateObject("Ball").AddComponent<Ball>();
  engine::Collision ground;
  ground.tag = "PlayGround";
  ground.relativeVelocity = {0.0f, -10.0f, 0.0f};
  MatchPresentation::PlayBallCollision(audio, ball, ground);
  ASSERT_EQ(PlayedClips(), (std::vector<std::string>{"Beep", "Thud"}));
  // 0.5 is the volume of a landing at speed 10. Scaled by the beep's 0.25 it would be 0.125.
  EXPECT_FLOAT_EQ(Null().Voices().back().volume, 0.5f);
  EXPECT_FLOAT_EQ(Null().Voices().back().pitch, 1.0f);
}

}  // namespace
}  // namespace bocce
