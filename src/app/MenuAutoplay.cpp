/*
 * Walks the menus as a small state machine driven once a frame by AfterFrame. A pass checks for a
 * script failure, then for a step that has run too long, and only then, with the script idle,
 * queues the taps of the current step. A step is entered as soon as the taps leading to it are
 * queued, so its time limit also covers playing those taps. The match is followed through the
 * roundScored signal, which records the game time of the first winner for the Match step to read.
 */
#include "app/MenuAutoplay.h"

#include "app/MatchRunner.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/input/ScriptedInput.h"
#include "match/Autoplay.h"
#include "match/MapTemplates.h"
#include "services/SceneNames.h"

namespace bocce {

namespace {

// The menu's question or bonus comes 2 s after it appears; look a little later.
constexpr double kMenuSettleSeconds = 2.5;

}  // namespace

MenuAutoplay::MenuAutoplay(const AppOptions& options, engine::Runtime& runtime, std::FILE* out)
    : options_(options),
      runtime_(runtime),
      script_(runtime.AddSystem<engine::ScriptedInput>(runtime)),
      out_(out) {
  Autoplay::SetEnabled(true);
  rounds_ = engine::ScopedConnection<const Player::RoundReport&>(
      Player::Events().roundScored, [this](const Player::RoundReport& report) {
        MatchRunner::PrintRound(out_, report, true);
        if (report.winner != BallOwner::None && !decided_) {
          decided_ = true;
          decidedAt_ = runtime_.Clock().GameTime();
        }
      });
  Enter(Step::Menu);
}

// An object that exists but is scaled to almost nothing counts as hidden, and so does one that
// isn't found.
bool MenuAutoplay::Shown(const std::string& name) const {
  const engine::SceneObject* object = runtime_.Find(name);
  return object && object->LocalScale().x > 0.01f;
}

std::string MenuAutoplay::Scene() const {
  return runtime_.Scenes().ActiveScene().name;
}

void MenuAutoplay::Enter(Step step) {
  step_ = step;
  stepStarted_ = runtime_.Clock().GameTime();
}

const char* MenuAutoplay::StepName() const {
  switch (step_) {
    case Step::Menu:
      return "the main menu";
    case Step::MapChoice:
      return "the map choice";
    case Step::Match:
      return "the match";
    case Step::Leaving:
      return "the way back to the menu";
    case Step::Done:
      break;
  }
  return "the end";
}

std::optional<int> MenuAutoplay::AfterFrame() {
  // Step names in this message run one ahead of the taps: a failed tap on ButtonSinglePlayer is
  // reported as "the map choice", because Enter was called when the tap was queued.
  if (!script_.Failures().empty()) {
    std::fprintf(stderr, "bocce: autoplay in %s: %s\n", StepName(), script_.Failures().front().c_str());
    return 1;
  }
  const double now = runtime_.Clock().GameTime();
  // Tested before Idle, so a script that never finishes still ends the run. A menu step entered at
  // 12.0 fails on the first frame past 32.0.
  if (now - stepStarted_ > (step_ == Step::Match ? kMatchSeconds : kStepSeconds)) {
    std::fprintf(stderr, "bocce: autoplay got no further than %s\n", StepName());
    return 1;
  }
  // One move at a time: the next is chosen once the last one has played.
  if (!script_.Idle())
    return std::nullopt;
  switch (step_) {
    case Step::Menu:
      if (Scene() != SceneNames::kMainMenu)
        return std::nullopt;
      // Negative means the menu has not been seen yet. The time is taken once, so after a panel is
      // answered the next one is handled without settling again.
      if (menuSince_ < 0.0)
        menuSince_ = now;
      if (now - menuSince_ < kMenuSettleSeconds)
        return std::nullopt;
      // One panel is dealt with per pass and the step stays Menu, so panels that follow one
      // another share its 20 seconds. An advertisement showing neither button is looked at again
      // next frame.
      if (Shown("PanelMessage")) {
        script_.TapElement("ButtonNo").Wait(10);
      } else if (Shown("PanelDailyBonus")) {
        script_.TapElement("ButtonDailyBonusOk").Wait(10);
      } else if (runtime_.Find("AdPanel")) {
        if (runtime_.Find("AdButtonSkip"))
          script_.TapElement("AdButtonSkip").Wait(10);
        else if (runtime_.Find("AdButtonClose"))
          script_.TapElement("AdButtonClose").Wait(10);
      } else {
        script_.TapElement("ButtonSinglePlayer").Wait(30).TapElement("Button" + options_.difficulty);
        Enter(Step::MapChoice);
      }
      return std::nullopt;
    case Step::MapChoice:
      if (Scene() != SceneNames::kMapChoice)
        return std::nullopt;
      script_.Wait(30)
          .TapElement(std::string("Item") +
                      MapTemplates::kMaps[static_cast<std::size_t>(options_.map)].templateName)
          .Wait(10)
          .TapElement("ButtonStartGame");
      Enter(Step::Match);
      return std::nullopt;
    case Step::Match:
      if (!decided_ || now - decidedAt_ < kEndLingerSeconds)
        return std::nullopt;
      script_.TapElement("ButtonExitMainMenu").Wait(10);
      Enter(Step::Leaving);
      return std::nullopt;
    case Step::Leaving:
      // Looked at before the panel, so a message that is up once the menu is back is left
      // unanswered.
      if (Scene() == SceneNames::kMainMenu) {
        std::fputs("back on the main menu\n", out_);
        std::fflush(out_);
        Enter(Step::Done);
        return 0;
      }
      if (Shown("PanelMessage"))
        script_.TapElement("ButtonLater").Wait(10);
      return std::nullopt;
    case Step::Done:
      return 0;
  }
  return std::nullopt;
}

}  // namespace bocce
