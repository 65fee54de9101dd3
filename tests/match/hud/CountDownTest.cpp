/*
 * Steps a countdown through game time and checks the number shown, the volume and pitch of each
 * beep and the moment the finish callback runs. The fixture builds the count with two number
 * fields and an audio manager whose voices end up in the records of a silent back end. Tests call
 * StartCount, move on with Seconds, which collects new beeps after each step, and then compare.
 * Other tests stop, pause, restart or slow a running count.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/Settings.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudio.h"
#include "engine/audio/TestSounds.h"
#include "engine/ui/Text.h"
#include "match/hud/CountDown.h"
#include "services/AudioManager.h"
#include "support/UiFixture.h"

namespace bocce {
namespace {

using engine::NullAudio;

struct Beep {
  float volume;
  float pitch;
};

// Frames of an eighth of a second: whole seconds of game time add up exactly.
constexpr double kFrame = 0.125;

class CountDownTest : public testing_support::UiFixture {
 protected:
  // The place in the list is the index StartCount takes: 0 for the intro's field, 1 for the aiming
  // one. Each has its text in a child object, which is where Shown looks for the number.
  CountDownTest() {
    audio.beep1 = engine::AudioClip::FromSamples("Beep", audio_test::Sine(880, 0.1, 8000), 8000, 1);
    for (const char* name : {"IntroField", "AimField"}) {
      engine::SceneObject& field = engine::UiBuilder::CreateRect(count.Owner(), name, Box{}).Owner();
      engine::UiBuilder::CreateText(field, "Number", Box{}, "", 48);
      count.textFields.emplace_back(field);
    }
    // The scene's first frame hides the idle count.
    Frames(1);
  }

  void Seconds(double seconds) {
    // Adding 0.5 rounds to the nearest whole number of frames: 1.0 / 0.125 gives 8 steps.
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) {
      rt.Step(kFrame);
      Listen();
    }
  }
  // Takes each beep as it starts: the source's next volume change also rewrites the record of
  // the voice it played last, so the history read later would show every beep one step louder.
  void Listen() {
    const auto& voices = engine::AudioSystem::Install(rt).NullBackend()->Voices();
    // The number of beeps already heard is the index of the first new voice, so listening again
    // without a new beep adds nothing.
    for (std::size_t i = heard.size(); i < voices.size(); ++i)
      heard.push_back({voices[i].volume, voices[i].pitch});
  }
  engine::SceneObject& Field(int index) { return *count.textFields[static_cast<std::size_t>(index)]; }
  std::string Shown(int index) { return Field(index).GetComponentInChildren<engine::Text>(true)->GetText(); }
  std::vector<Beep> Beeps() {
    // Listens first, because StartCount beeps for its first number at once, before any frame has
    // been stepped.
    Listen();
    return heard;
  }
  void ExpectLastBeep(float volume, float pitch) {
    const std::vector<Beep> beeps = Beeps();
    ASSERT_FALSE(beeps.empty());
    EXPECT_NEAR(beeps.back().volume, volume, 1e-5f);
    EXPECT_NEAR(beeps.back().pitch, pitch, 1e-5f);
  }
  // Both must be on: the count hides its own object as well as the field.
  bool Visible(int index) { return count.Owner().ActiveSelf() && Field(index).ActiveInHierarchy(); }

  AudioManager& audio = rt.CreateObject("AudioManager").AddComponent<AudioManager>();
  CountDown& count =
      engine::UiBuilder::CreateRect(Root(), "CountDown", Box::Fill()).Owner().AddComponent<CountDown>();
  std::vector<Beep> heard;
  int finishedCalls = 0;
  std::function<void()> onFinished = [this] { ++finishedCalls; };
};

TEST_F(CountDownTest, IsTheInstanceAndStartsHidden) {
  EXPECT_EQ(CountDown::Instance(), &count);
  EXPECT_FALSE(count.Owner().ActiveSelf());
  EXPECT_FALSE(Field(0).ActiveSelf());
  EXPECT_FALSE(Field(1).ActiveSelf());
  EXPECT_FALSE(count.IsCounting());
  rt.Destroy(count.Owner());
  EXPECT_EQ(CountDown::Instance(), nullptr);
}

TEST_F(CountDownTest, ACountOfThreeShowsEachSecondWithRisingBeepsThenHidesAndCallsBack) {
  struct Step {
    const char* shown;
    float volume, pitch;
  };
  // The volume is (7 - number) / 7, so 3 gives 4/7. The pitch rises by 0.015 with each number, and
  // the closing beep adds 0.1 to the last one: 0.745 becomes 0.845.
  const Step steps[] = {{"3", 4.0f / 7, 0.715f}, {"2", 5.0f / 7, 0.73f}, {"1", 6.0f / 7, 0.745f}};
  bool hiddenBeforeCallback = false;
  count.StartCount(1, 3, [&] {
    // Noted inside the callback, since a check afterwards couldn't tell whether hiding came first.
    hiddenBeforeCallback = !count.Owner().ActiveSelf() && !Field(1).ActiveSelf();
    ++finishedCalls;
  });
  for (const Step& s : steps) {
    SCOPED_TRACE(s.shown);
    EXPECT_TRUE(Visible(1));
    EXPECT_FALSE(Field(0).ActiveSelf()) << "only the count's own field shows";
    EXPECT_EQ(Shown(1), s.shown);
    ExpectLastBeep(s.volume, s.pitch);
    EXPECT_EQ(finishedCalls, 0);
    Seconds(1.0);
  }
  // Three numbers and the closing beep.
  EXPECT_EQ(Beeps().size(), 4u);
  ExpectLastBeep(1.0f, 0.845f);
  EXPECT_FALSE(Visible(1));
  EXPECT_FALSE(count.IsCounting());
  EXPECT_EQ(finishedCalls, 1);
  EXPECT_TRUE(hiddenBeforeCallback);
  // Time runs on to show that a finished count neither beeps nor reports again.
  Seconds(3.0);
  EXPECT_EQ(finishedCalls, 1);
  EXPECT_EQ(Beeps().size(), 4u);
}

TEST_F(CountDownTest, TheIntroIsSilentAboveSevenAndRisesInPitchOnlyForTheLastThree) {
  count.StartCount(0, 17, onFinished);
  Seconds(17.0);
  ASSERT_EQ(finishedCalls, 1);
  // 7 (volume 0) down to 1, then the end.
  const std::vector<Beep> beeps = Beeps();
  ASSERT_EQ(beeps.size(), 8u);
  const float pitches[] = {0.7f, 0.7f, 0.7f, 0.7f, 0.715f, 0.73f, 0.745f, 0.845f};
  // Index i stands for the number 7 - i: the first beep belongs to 7 and has volume 0, the last
  // one here to 1 with 6/7.
  for (std::size_t i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(beeps[i].volume, static_cast<float>(i) / 7.0f, 1e-5f);
    EXPECT_NEAR(beeps[i].pitch, pitches[i], 1e-5f);
  }
  EXPECT_NEAR(beeps[7].volume, 1.0f, 1e-5f);
  EXPECT_NEAR(beeps[7].pitch, pitches[7], 1e-5f);
}

TEST_F(CountDownTest, SkippingTheIntroShowsOneNextAndFinishesASecondLater) {
  count.StartCount(0, 17, onFinished);
  Seconds(4.0);
  EXPECT_EQ(Shown(0), "13");
  // One less than the number on screen: the counter already holds what the next step will show.
  ASSERT_EQ(count.SecondsLeft(), 12);
  // The first argument asks for an end at once, the second for the callback. Without the first,
  // the count is cut short to a single last number.
  count.StopCount(false, true);
  EXPECT_EQ(Shown(0), "13") << "the shown number waits for the next step";
  EXPECT_TRUE(count.IsCounting());
  Seconds(1.0);
  EXPECT_EQ(Shown(0), "1");
  // The volume is that of a 1, but the pitch has risen only once from 0.7, as 3 and 2 were
  // skipped. The closing beep is therefore 0.815 and not 0.845.
  ExpectLastBeep(6.0f / 7, 0.715f);
  EXPECT_EQ(finishedCalls, 0);
  Seconds(1.0);
  EXPECT_EQ(finishedCalls, 1);
  ExpectLastBeep(1.0f, 0.815f);
  EXPECT_FALSE(Visible(0));
}

TEST_F(CountDownTest, StoppingAtOnceWithoutReportHidesAndNeverCallsBack) {
  count.StartCount(1, 5, onFinished);
  Seconds(1.0);
  count.StopCount(true, false);
  EXPECT_FALSE(Visible(1));
  EXPECT_FALSE(count.IsCounting());
  EXPECT_EQ(count.SecondsLeft(), 0);
  // Taken after the stop, so a beep from a count still running would show.
  const std::size_t beeps = Beeps().size();
  Seconds(10.0);
  EXPECT_EQ(finishedCalls, 0);
  EXPECT_EQ(Beeps().size(), beeps);

  // Idle: stopping again does nothing and calls nobody.
  count.StopCount(true, true);
  count.StopCount(false, true);
  EXPECT_EQ(finishedCalls, 0);

  // The next count runs normally.
  count.StartCount(1, 15, onFinished);
  EXPECT_EQ(Shown(1), "15");
  EXPECT_TRUE(Visible(1));
}

TEST_F(CountDownTest, StoppingAtOnceWithReportCallsBackAfterHiding) {
  bool hidden = false;
  count.StartCount(1, 30, [&] {
    hidden = !Visible(1);
    ++finishedCalls;
  });
  count.StopCount(true, true);
  // No frame is stepped: the callback runs within StopCount itself.
  EXPECT_EQ(finishedCalls, 1);
  EXPECT_TRUE(hidden);
}

TEST_F(CountDownTest, PausedHoldsTheNumberAndTheBeepsThenResumesASecondAtATime) {
  count.StartCount(1, 5, onFinished);
  Seconds(1.0);
  EXPECT_EQ(Shown(1), "4");
  count.SetPaused(true);
  const std::size_t beeps = Beeps().size();
  Seconds(5.0);
  EXPECT_EQ(Shown(1), "4");
  // 4 is on screen, so 3 is the next number; the pause must not use it up.
  EXPECT_EQ(count.SecondsLeft(), 3);
  EXPECT_EQ(Beeps().size(), beeps);
  EXPECT_TRUE(Visible(1));
  count.SetPaused(false);
  Seconds(1.0);
  EXPECT_EQ(Shown(1), "3");
  EXPECT_EQ(Beeps().size(), beeps + 1);
  Seconds(1.0);
  EXPECT_EQ(Shown(1), "2");
  // One second for the 1 and one more to the end.
  Seconds(2.0);
  EXPECT_EQ(finishedCalls, 1);
}

TEST_F(CountDownTest, ASecondStartWhileCountingIsIgnoredWithItsCallback) {
  int secondCalls = 0;
  count.StartCount(0, 3, onFinished);
  count.StartCount(1, 10, [&] { ++secondCalls; });
  // The running count keeps its field, its number and its callback. The second callback is
  // dropped, not kept for later.
  EXPECT_FALSE(Field(1).ActiveSelf());
  EXPECT_EQ(Shown(0), "3");
  Seconds(3.0);
  EXPECT_EQ(finishedCalls, 1);
  Seconds(10.0);
  EXPECT_EQ(secondCalls, 0);
}

TEST_F(CountDownTest, TheCallbackMayStartTheNextCount) {
  int secondCalls = 0;
  count.StartCount(1, 1, [&] {
    ++finishedCalls;
    // Works only if the first count is over before its callback runs; a start during a count would
    // be ignored.
    count.StartCount(1, 2, [&] { ++secondCalls; });
  });
  Seconds(1.0);
  EXPECT_EQ(finishedCalls, 1);
  EXPECT_TRUE(count.IsCounting());
  EXPECT_TRUE(Visible(1));
  EXPECT_EQ(Shown(1), "2");
  Seconds(2.0);
  EXPECT_EQ(secondCalls, 1);
  EXPECT_FALSE(Visible(1));
}

TEST_F(CountDownTest, ACountFollowsGameTime) {
  count.StartCount(1, 2, onFinished);
  rt.Clock().SetTimeScale(0.0f);
  Seconds(5.0);
  EXPECT_EQ(Shown(1), "2");
  rt.Clock().SetTimeScale(0.5f);
  // Two seconds at half speed are one second of game time, so the count moves by a single number.
  Seconds(2.0);
  EXPECT_EQ(Shown(1), "1");
  EXPECT_EQ(finishedCalls, 0);
}

TEST_F(CountDownTest, EachNumberPopsUpAndSettlesAtNinetyPercent) {
  count.StartCount(1, 5, onFinished);
  engine::SceneObject& number = Field(1).GetComponentInChildren<engine::Text>(true)->Owner();
  // The pop starts at half size as soon as the count does and has settled after half a second,
  // well before the next number.
  EXPECT_EQ(number.LocalScale(), glm::vec3(0.5f));
  Seconds(0.25);
  EXPECT_GT(number.LocalScale().x, 0.5f);
  Seconds(0.25);
  EXPECT_NEAR(number.LocalScale().x, 0.9f, 1e-5f);
  Seconds(0.5);
  EXPECT_EQ(number.LocalScale(), glm::vec3(0.5f)) << "the next number starts small again";
}

TEST_F(CountDownTest, WithoutAFieldOrAudioTheCountStillWorks) {
  count.StartCount(5, 3, onFinished);
  // The fixture has only fields 0 and 1. The refused count never reports, so the one call expected
  // at the end comes from the second count.
  EXPECT_FALSE(count.IsCounting()) << "no field 5";
  rt.Destroy(audio.Owner());
  count.StartCount(0, 1, onFinished);
  Seconds(1.0);
  EXPECT_EQ(finishedCalls, 1);
}

}  // namespace
}  // namespace bocce
