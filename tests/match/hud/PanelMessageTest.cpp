/*
 * Drives the question panel through taps, as a player would, and checks what is shown, what sounds
 * and which answer reaches the caller. Show fills in the texts, picks the buttons for the type and
 * keeps the callback; pressing a button plays the click, hides the panel and then reports that
 * button. The panel holds one question at a time, so a further Show takes the place of the current
 * one. A button filling the area behind the panel lets the tests see whether a tap gets through.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "economy/Settings.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudio.h"
#include "engine/audio/TestSounds.h"
#include "engine/core/Resources.h"
#include "engine/core/SystemLanguage.h"
#include "engine/ui/Button.h"
#include "engine/ui/Extensions.h"
#include "engine/ui/Text.h"
#include "match/hud/MatchPanelsBuilder.h"
#include "match/hud/PanelMessage.h"
#include "services/AudioManager.h"
#include "services/Localization.h"
#include "support/UiFixture.h"

namespace bocce {
namespace {

namespace fs = std::filesystem;
using ButtonType = PanelMessage::ButtonType;
using Type = PanelMessage::Type;

const char* const kButtonNames[] = {"ButtonYes", "ButtonNo", "ButtonOk", "ButtonLater"};

class PanelMessageTest : public testing_support::UiFixture {
 protected:
  PanelMessageTest() {
    fs::create_directories(temp / "Localization");
    // The label texts differ from the button names, so a localized label cannot be mistaken for a
    // raw key or a built-in text.
    std::ofstream(temp / "Localization" / "English.txt")
        << "String_Yes;Sure\nString_No;Nope\nString_Ok;Fine\nString_Later;Not now\n";
    engine::Resources::SetRoot(temp);
    engine::SetSystemLanguageOverride(engine::SystemLanguage::English);
    audio.buttonClick = engine::AudioClip::FromSamples("Click", audio_test::Sine(880, 0.05, 8000), 8000, 1);
  }
  ~PanelMessageTest() override {
    engine::Resources::SetRoot(previousRoot);
    fs::remove_all(temp);
  }

  engine::SceneObject& Named(const char* name) { return *engine::Extensions::FindObject(&Root(), name); }
  std::set<std::string> ShownButtons() {
    std::set<std::string> shown;
    for (const char* name : kButtonNames) {
      // Looks at the whole hierarchy, so the set is empty while the panel is hidden, even if
      // buttons are active themselves.
      if (Named(name).ActiveInHierarchy())
        shown.insert(name);
    }
    return shown;
  }
  std::size_t Clicks() {
    std::size_t n = 0;
    for (const auto& v : engine::AudioSystem::Install(rt).NullBackend()->Voices())
      n += v.clip == "Click" ? 1 : 0;
    return n;
  }
  std::string Label(const char* button) {
    return Named(button).FindChild("Text")->GetComponent<engine::Text>()->GetText();
  }

  fs::path previousRoot = engine::Resources::Root();
  fs::path temp = fs::temp_directory_path() / ("bocce-panel-message-" + std::to_string(::getpid()));
  AudioManager& audio = rt.CreateObject("AudioManager").AddComponent<AudioManager>();
  // Something of the scene behind the question, under its centre.
  engine::Button& behind = engine::UiBuilder::CreateButton(Root(), "Behind", Box::Fill(), "behind");
  // Has to stay below behind: members are initialised in declaration order, so the panel joins the
  // canvas later and lies on top.
  PanelMessage& panel = MatchPanelsBuilder::BuildPanelMessage(Root());
};

TEST_F(PanelMessageTest, IsBuiltHiddenUnderItsName) {
  EXPECT_EQ(&panel.Owner(), engine::Extensions::FindObject(&Root(), "PanelMessage"));
  EXPECT_FALSE(panel.IsShown());
  Frames(2);
  EXPECT_FALSE(panel.IsShown());
}

TEST_F(PanelMessageTest, EachTypeShowsItsButtonsCentredInARowInsideTheBox) {
  struct Case {
    Type type;
    std::set<std::string> buttons;
  };
  const Case cases[] = {
      {Type::Ok, {"ButtonOk"}},
      {Type::YesNo, {"ButtonYes", "ButtonNo"}},
      {Type::YesNoLater, {"ButtonYes", "ButtonNo", "ButtonLater"}},
      {Type::Ok, {"ButtonOk"}},  // after a layout with more buttons
  };
  // Measured once for all cases, so the box has to keep its size whatever the number of buttons.
  const engine::Rect box = Named("Box").GetComponent<engine::RectTransform>()->ScreenRect();
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    panel.Show("Caption", "Text", c.type);
    Frames(1);
    EXPECT_TRUE(panel.IsShown());
    EXPECT_EQ(ShownButtons(), c.buttons);
    // Both ends start at the opposite side of the box, so the first button replaces both. With
    // buttons at 300 to 400 and 420 to 520 they end at 300 and 520, whose middle, 410, must match
    // the centre of the box within half a unit.
    float left = box.x + box.width, right = box.x;
    std::vector<engine::Rect> rects;
    for (const std::string& name : c.buttons) {
      const engine::Rect r = Named(name.c_str()).GetComponent<engine::RectTransform>()->ScreenRect();
      EXPECT_GE(r.width, 80.0f);
      EXPECT_GE(r.height, 60.0f);
      EXPECT_GE(r.x, box.x);
      EXPECT_LE(r.x + r.width, box.x + box.width);
      // The set yields names alphabetically, not from left to right, so each button is compared
      // with every earlier one. Touching edges do not count as an overlap.
      for (const engine::Rect& other : rects)
        EXPECT_FALSE(r.x < other.x + other.width && other.x < r.x + r.width)
            << name << " overlaps another button";
      rects.push_back(r);
      left = std::min(left, r.x);
      right = std::max(right, r.x + r.width);
    }
    EXPECT_NEAR(0.5f * (left + right), box.x + 0.5f * box.width, 0.5f) << "the row is centred";
  }
}

TEST_F(PanelMessageTest, ShowSetsTheTextsAndTheButtonsAreLabelledInThePlayersLanguage) {
  panel.Show("Rate the game", "Would you take a moment?", Type::YesNoLater);
  Frames(1);
  EXPECT_EQ(panel.caption->GetText(), "Rate the game");
  EXPECT_EQ(panel.content->GetText(), "Would you take a moment?");
  EXPECT_EQ(Label("ButtonYes"), "Sure");
  EXPECT_EQ(Label("ButtonNo"), "Nope");
  EXPECT_EQ(Label("ButtonLater"), "Not now");
  // A button's label is localized when it is first shown.
  panel.Show("Caption", "Text", Type::Ok);
  Frames(1);
  EXPECT_EQ(Label("ButtonOk"), "Fine");
  EXPECT_GE(panel.caption->FontSize(), 22);
  EXPECT_GE(panel.content->FontSize(), 22);
}

TEST_F(PanelMessageTest, APressedButtonClicksHidesThenReportsItself) {
  struct Case {
    Type type;
    const char* button;
    ButtonType reported;
  };
  const Case cases[] = {
      {Type::YesNoLater, "ButtonLater", ButtonType::Later},
      {Type::YesNoLater, "ButtonYes", ButtonType::Yes},
      {Type::YesNo, "ButtonNo", ButtonType::No},
      {Type::Ok, "ButtonOk", ButtonType::Ok},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    std::vector<ButtonType> reported;
    bool hiddenWhenReported = false;
    std::size_t clicksWhenReported = 0;
    const std::size_t clicksBefore = Clicks();
    // Panel state and click count are read inside the callback, because only there does it show
    // that click and hide both come before the report.
    panel.Show("Caption", "Text", c.type, [&](ButtonType b) {
      reported.push_back(b);
      hiddenWhenReported = !panel.IsShown();
      clicksWhenReported = Clicks();
    });
    script.Wait(1).TapElement(c.button);
    Play();
    ASSERT_EQ(reported, std::vector<ButtonType>{c.reported});
    EXPECT_TRUE(hiddenWhenReported);
    EXPECT_EQ(clicksWhenReported, clicksBefore + 1);
    EXPECT_FALSE(panel.IsShown());
  }
}

TEST_F(PanelMessageTest, TheBackdropKeepsTapsFromWhatIsBehind) {
  int behindClicks = 0;
  behind.OnClick().Connect([&] { ++behindClicks; });
  panel.Show("Caption", "Text", Type::Ok);
  script.Wait(1).Tap({40.0f, 40.0f}).Tap({640.0f, 360.0f});
  Play();
  EXPECT_EQ(behindClicks, 0);
  EXPECT_TRUE(panel.IsShown()) << "only its buttons close it";
  // With the panel hidden the same corner tap reaches the button, which proves that the earlier
  // one was aimed at it and was held back.
  panel.Hide();
  script.Wait(1).Tap({40.0f, 40.0f});
  Play();
  EXPECT_EQ(behindClicks, 1);
}

// No frame runs before the first checks, so Show has to change text and buttons at once. The first
// callback is dropped without an answer, which a caller waiting for one has to expect.
TEST_F(PanelMessageTest, ANewQuestionWhileShownReplacesTheFirstAndItsCallback) {
  std::vector<std::string> calls;
  panel.Show("First", "one", Type::YesNoLater, [&](ButtonType) { calls.push_back("first"); });
  panel.Show("Second", "two", Type::Ok, [&](ButtonType) { calls.push_back("second"); });
  EXPECT_EQ(panel.caption->GetText(), "Second");
  EXPECT_EQ(ShownButtons(), (std::set<std::string>{"ButtonOk"}));
  script.Wait(1).TapElement("ButtonOk");
  Play();
  EXPECT_EQ(calls, std::vector<std::string>{"second"});
}

// The panel has to hide before it calls back, since hiding afterwards would close the second
// question. Show inside the callback also replaces the stored callback, so the running one must
// not depend on that storage.
TEST_F(PanelMessageTest, TheCallbackMayAskTheNextQuestion) {
  std::vector<ButtonType> answers;
  panel.Show("First", "one", Type::YesNo, [&](ButtonType first) {
    answers.push_back(first);
    panel.Show("Second", "two", Type::Ok, [&](ButtonType second) { answers.push_back(second); });
  });
  script.Wait(1).TapElement("ButtonYes").Wait(1).TapElement("ButtonOk");
  Play();
  EXPECT_EQ(answers, (std::vector<ButtonType>{ButtonType::Yes, ButtonType::Ok}));
  EXPECT_FALSE(panel.IsShown());
}

TEST_F(PanelMessageTest, WithoutCallbackOrAudioAButtonStillHides) {
  // From here on audio refers to a destroyed component and must not be used. The press has to go
  // through with neither a callback to call nor an AudioManager to play the click.
  rt.Destroy(audio.Owner());
  panel.Show("Caption", "Text", Type::Ok);
  script.Wait(1).TapElement("ButtonOk");
  Play();
  EXPECT_FALSE(panel.IsShown());
}

}  // namespace
}  // namespace bocce
