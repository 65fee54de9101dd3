/*
 * Runs the closing screen of a match. The first time the panel is enabled it connects its buttons,
 * adds the result to the score, shows and voices it, and saves. From there Play again reloads the
 * scene for everyone, on the host only, while Main menu may first pass through a rating question.
 * That question is asynchronous, so leaving is handed along as a callback that runs once the
 * answer is recorded.
 */
#include "match/hud/PanelEndOfGame.h"

#include <string>
#include <utility>

#include "economy/ScoreManager.h"
#include "economy/Settings.h"
#include "economy/Social.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/services/Analytics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "match/Player.h"
#include "match/hud/PanelMessage.h"
#include "net/GameNetworkLobbyManager.h"
#include "services/AudioManager.h"
#include "services/LocalPlayerRole.h"
#include "services/Localization.h"
#include "services/SceneNames.h"

namespace bocce {

namespace {

// One day, 86,400 seconds; it is negated to turn the current time into a cutoff.
constexpr double kSecondsBetweenRateQuestions = 24.0 * 60.0 * 60.0;

void SetText(const engine::Ref<engine::Text>& text, std::string value) {
  if (engine::Text* t = text.Get())
    t->SetText(std::move(value));
}

// A key without a translation yields an empty string, so the text goes blank instead of failing.
std::string Localized(Localization::Keys key) {
  return Localization::GetString(key).value_or("");
}

void PlayClick() {
  if (AudioManager* audio = AudioManager::Instance())
    audio->PlayButtonClick();
}

// Once rated or refused, never again; after "later", not before a day has passed.
bool ShouldAskToRate() {
  // A "later" given at 10:00 on Monday allows the next question just after 10:00 on Tuesday.
  const Settings::SaveData& profile = Settings::Data();
  return !profile.UserRatedApp &&
         profile.UserRatedLastAsked < engine::DateTime::Now().AddSeconds(-kSecondsBetweenRateQuestions);
}

// UserRatedApp really means "do not ask again": every answer except Later sets it, a refusal
// included. Only Later moves the date.
void RecordRateAnswer(PanelMessage::ButtonType answer) {
  Settings::SaveData& profile = Settings::Data();
  switch (answer) {
    case PanelMessage::ButtonType::Yes:
      profile.UserRatedApp = true;
      Social::OpenStore();
      break;
    case PanelMessage::ButtonType::Later:
      profile.UserRatedLastAsked = engine::DateTime::Now();
      break;
    default:
      profile.UserRatedApp = true;
      break;
  }
  Settings::Save(true);
  engine::Analytics::Service().Send(
      {"Rate game", {{"Response", std::string(PanelMessage::ButtonTypeName(answer))}}});
}

// The network session is shut down before the menu scene is loaded.
void LeaveToMainMenu() {
  GameNetworkLobbyManager::Shutdown();
  if (engine::Runtime* runtime = engine::Runtime::Current())
    runtime->Scenes().LoadScene(SceneNames::kMainMenu);
}

}  // namespace

void PanelEndOfGame::OnEnable() {
  if (resultShown_)
    return;
  // Set before the work starts, so hiding and showing the panel again neither adds the points
  // twice nor connects a second handler to each button.
  resultShown_ = true;
  ConnectButtons();
  ShowResult();
}

// The order is the award's: the result points are added before they are shown, and the profile
// is saved last.
void PanelEndOfGame::ShowResult() {
  AudioManager* audio = AudioManager::Instance();
  if (audio)
    audio->PlayCoinsEarned();
  const bool won = Player::IsMe(winner_);
  ScoreManager::Add(winner_);
  SetText(text, Localized(won ? Localization::Keys::PanelEndOfGame_Caption_Won
                              : Localization::Keys::PanelEndOfGame_Caption_Lost));
  if (audio) {
    if (won)
      audio->PlayAudienceClapsAndCheers();
    // Started as a routine so that the texts below are filled at once while the voice line waits.
    StartRoutine(SpeakResultAfterCoins(won));
  }
  const std::int32_t points = ScoreManager::Points();
  SetText(textPoints, std::to_string(points));
  // Integer division drops the remainder: 57 points show as 5 coins.
  SetText(textCoins, std::to_string(points / 10));
  ScoreManager::Save(winner_);
  // Guests see the button but cannot press it, because a replay reloads the scene for all players.
  if (engine::Button* playAgain = buttonPlayAgain.Get())
    playAgain->SetInteractable(LocalPlayerRole::IsHost());
}

// The win or lose line plays on the same source as the coins chime and would cut it off at
// once: it waits for the chime to end. Sounds run on the device's clock, hence real time.
engine::Routine PanelEndOfGame::SpeakResultAfterCoins(bool won) {
  if (AudioManager* audio = AudioManager::Instance(); audio && audio->coinsEarned) {
    co_await engine::WaitRealSeconds(audio->coinsEarned->Length());
  }
  // Looked up again after the wait, since the manager found before it may be gone by now.
  if (AudioManager* audio = AudioManager::Instance()) {
    if (won) {
      audio->PlayWin();
    } else {
      audio->PlayLose();
    }
  }
}

void PanelEndOfGame::ConnectButtons() {
  if (engine::Button* b = buttonPlayAgain.Get())
    b->OnClick().Connect(this, &PanelEndOfGame::PlayAgain);
  if (engine::Button* b = buttonExitMainMenu.Get())
    b->OnClick().Connect(this, &PanelEndOfGame::ExitMainMenu);
}

void PanelEndOfGame::PlayAgain() {
  PlayClick();
  // Repeats the host rule at the moment of the click, independent of the button's state.
  if (!LocalPlayerRole::IsHost())
    return;
  GameNetworkLobbyManager::ReloadSceneEverywhere();
}

void PanelEndOfGame::ExitMainMenu() {
  PlayClick();
  RateGame(LeaveToMainMenu);
}

// Each path leads to finish: at once when no question is due or no panel is linked, otherwise
// after the answer.
void PanelEndOfGame::RateGame(std::function<void()> finish) {
  // Takes ownership of finish and is copied into the answer callback, so it outlives this call. An
  // empty finish is tolerated.
  auto done = [finish = std::move(finish)] {
    if (finish)
      finish();
  };
  if (!ShouldAskToRate()) {
    done();
    return;
  }
  PanelMessage* panel = panelMessage.Get();
  if (!panel) {
    engine::Log::Warning("PanelEndOfGame has no message panel to ask for a rating; not asking.");
    done();
    return;
  }
  panel->Show(Localized(Localization::Keys::PanelMessage_Caption_RateGame),
              Localized(Localization::Keys::PanelMessage_Text_RateGameQuestion),
              PanelMessage::Type::YesNoLater, [done](PanelMessage::ButtonType answer) {
                // Recorded first, because done may leave the scene.
                RecordRateAnswer(answer);
                done();
              });
}

}  // namespace bocce
