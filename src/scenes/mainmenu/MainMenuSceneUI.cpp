/*
 * Runs the main menu: decides what to offer the player on entry, keeps the settings panel in step
 * with the profile and starts the chosen game mode. OnShown first reports a lost connection or
 * makes one offer, then fills the settings controls. The profile from Settings::Data() is the
 * shared state; the graphics choice waits in graphicsQuality_ until HideSettings accepts the
 * panel. Each mode is set on the GameManager before the lobby scene is loaded. References set by
 * the builder are tested before use, so a missing control is skipped.
 */
#include "scenes/mainmenu/MainMenuSceneUI.h"

#include <utility>

#include "economy/AdManager.h"
#include "economy/GraphicsQualityLink.h"
#include "economy/LoginManager.h"
#include "economy/Settings.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/render/QualitySettings.h"
#include "engine/services/Analytics.h"
#include "engine/tween/Delay.h"
#include "engine/ui/ChangeVisibleState.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "match/hud/DropDownControl.h"
#include "match/hud/PanelMessage.h"
#include "match/hud/PanelPoints.h"
#include "net/GameNetworkLobbyManager.h"
#include "scenes/mainmenu/PanelDailyBonus.h"
#include "services/AudioManagerMusic.h"
#include "services/GameManager.h"
#include "services/Localization.h"
#include "services/SceneNames.h"
#include "services/SceneVisitCounter.h"
#include "services/UiScaleSetting.h"

namespace bocce {

namespace {

// The music's volume while it plays in the menu, and the length of its fades.
constexpr float kMusicVolume = 0.3f;
constexpr float kMusicFadeSeconds = 1.0f;

// A key without a text gives an empty string, so a message box opens with a blank line instead of
// failing.
std::string Text(Localization::Keys key) {
  return Localization::GetString(key).value_or("");
}

}  // namespace

void MainMenuSceneUI::OnShown() {
  if (AudioManagerMusic* music = AudioManagerMusic::Instance())
    music->PlayMusic(false);
  if (SceneVisitCounter* counter = SceneVisitCounter::Instance())
    counter->StartCounting();

  // A partner lost on the way here is said first; what the menu offers on entry follows it.
  GameNetworkLobbyManager* lobby = GameNetworkLobbyManager::Instance();
  // The tests run left to right and stop at the first that fails: the loss is taken only if there
  // is a lobby manager, and told only if there was one. Without a message panel the telling fails
  // and the offers are made at once.
  if (!(lobby && lobby->TakeLostConnection() && TellConnectionLost()))
    OfferWhatIsDue();

  Settings::SaveData& profile = Settings::Data();
  // Whatever the branch, the settings show the profile at once.
  if (engine::Toggle* sound = togglePlaySound.Get())
    sound->SetIsOnWithoutNotify(profile.PlaySound);
  // Set without notifying, because the listener on this toggle would start or fade the music just
  // for filling in the panel.
  if (engine::Toggle* music = togglePlayMusic.Get())
    music->SetIsOnWithoutNotify(profile.PlayMusic);
  // Has to follow the offers above: on a first run they put the login name into the profile, and
  // the field would otherwise show an empty name.
  if (engine::InputField* name = inputPlayerName.Get())
    name->SetTextWithoutNotify(profile.PlayerName);
  for (std::size_t i = 0; i < UiScaleSetting::kChoices.size(); ++i) {
    // Again without notifying, or showing the current scale would apply it again.
    if (engine::Toggle* scale = toggleUiScale[i].Get())
      scale->SetIsOnWithoutNotify(UiScaleSetting::kChoices[i] == UiScaleSetting::Percent());
  }
  // Kept as the raw text, even if it names no known level, so that closing the panel untouched
  // does not replace it.
  graphicsQuality_ = profile.GraphicsQuality;
  ShowGraphicsQuality();
}

// An empty player name marks a first run. The branches exclude each other, so a new player is not
// offered the bonus on the same entry.
void MainMenuSceneUI::OfferWhatIsDue() {
  Settings::SaveData& profile = Settings::Data();
  if (profile.PlayerName.empty()) {
    // Saved before the question is asked. Once a name is stored, the next entry goes on to the
    // bonus, even if the game was closed without an answer.
    profile.PlayerName = LoginManager::UserName();
    Settings::Save(true);
    ShowMenuBalls(false);
    StartRoutine(
        engine::Delay::Make(kPanelDelaySeconds, engine::Guard(this, &MainMenuSceneUI::AskTutorialQuestion)));
  } else if (profile.DailyLoginRewardLastCollectedTime.Date() < engine::DateTime::Now().Date()) {
    // Only the dates are compared, not the hours: a bonus collected at 23:50 is due again at
    // 00:10.
    ShowMenuBalls(false);
    StartRoutine(
        engine::Delay::Make(kPanelDelaySeconds, engine::Guard(this, &MainMenuSceneUI::OfferDailyBonus)));
  } else if (SceneVisitCounter* counter = SceneVisitCounter::Instance();
             counter && counter->GetVisitCount(SceneNames::kMatch) > 0) {
    ShowInterstitial();
  }
}

// Returns true as soon as the box is up, not when it is answered. The caller then leaves the
// offers alone, and the answer makes them instead.
bool MainMenuSceneUI::TellConnectionLost() {
  PanelMessage* message = panelMessage.Get();
  if (!message)
    return false;
  ShowMenuBalls(false);
  // The answer may come after the menu is gone, so the callback holds a reference it can test and
  // not the bare pointer.
  const engine::Ref<MainMenuSceneUI> self(this);
  message->Show(Text(Localization::Keys::MainMenuScene_MP_Local),
                Text(Localization::Keys::DisconnectedScene_Disconnected), PanelMessage::Type::Ok,
                [self](PanelMessage::ButtonType) {
                  if (!self)
                    return;
                  // The balls come back first because the offer may hide them again; in the
                  // reverse order they would stand behind its panel.
                  self->ShowMenuBalls(true);
                  self->OfferWhatIsDue();
                });
  return true;
}

void MainMenuSceneUI::NextGraphicsQuality() {
  // LevelOf turns any stored text into a level, so after one press the choice is a valid name. The
  // profile is not touched until the panel closes.
  const engine::QualityLevel next = GraphicsQualityLink::Next(GraphicsQualityLink::LevelOf(graphicsQuality_));
  graphicsQuality_ = std::string(engine::QualitySettings::Name(next));
  ShowGraphicsQuality();
}

void MainMenuSceneUI::ShowGraphicsQuality() {
  // Shows the level that the text resolves to, which for an unknown stored value differs from the
  // text itself.
  if (engine::Text* text = textGraphicsQuality.Get())
    text->SetText(std::string(engine::QualitySettings::Name(GraphicsQualityLink::LevelOf(graphicsQuality_))));
}

void MainMenuSceneUI::AskTutorialQuestion() {
  PanelMessage* message = panelMessage.Get();
  if (!message) {
    engine::Log::Error("MainMenuSceneUI: no message panel for the tutorial question.");
    return;
  }
  message->Show(Text(Localization::Keys::PanelMessage_Caption_Tutorial),
                Text(Localization::Keys::PanelMessage_Text_StartTutorialQuestion), PanelMessage::Type::YesNo,
                engine::Guard(this, [](MainMenuSceneUI& menu, PanelMessage::ButtonType answer) {
                  // Only a No marks the tutorial as completed and stays in the menu; any other
                  // answer starts it.
                  if (answer == PanelMessage::ButtonType::No) {
                    menu.ShowMenuBalls(true);
                    Settings::Data().TutorialCompleted = true;
                    Settings::Save(true);
                    engine::Analytics::Service().Send({"tutorial_skip", {}});
                  } else {
                    menu.StartTutorial();
                  }
                }));
}

void MainMenuSceneUI::OfferDailyBonus() {
  PanelDailyBonus* bonus = panelDailyBonus.Get();
  if (!bonus) {
    engine::Log::Error("MainMenuSceneUI: no daily bonus panel.");
    return;
  }
  // The upper bound is exclusive, hence the + 1: a range of 5 to 16 yields 5 to 15. Drawn before
  // the panel opens, so the amount shown is the amount paid.
  const int coins = engine::Random::Range(kDailyBonusMin, kDailyBonusMax + 1);
  bonus->Show(coins, engine::Guard(this, [coins](MainMenuSceneUI& menu) {
                menu.ShowMenuBalls(true);
                // Paid in the callback and not when offered: a player who leaves before collecting
                // is offered the bonus again. The time is also that of collecting, so a panel
                // opened at 23:59 and answered at 00:01 uses up the new day.
                Settings::SaveData& profile = Settings::Data();
                profile.AddPointsCoins(0, coins);
                profile.DailyLoginRewardLastCollectedTime = engine::DateTime::Now();
                Settings::Save(true);
                if (PanelPoints* points = menu.panelPoints.Get())
                  points->Refresh();
              }));
}

void MainMenuSceneUI::ShowInterstitial() {
  AdManager* ads = AdManager::Instance();
  if (!ads)
    return;
  // The callback captures nothing from the menu, so it can still record the result if the scene
  // has changed meanwhile.
  ads->ShowVideoAd(
      [](AdManager::Result result) {
        // A skipped interstitial counts as watched; a failed one leaves the time alone.
        if (result == AdManager::Result::Failed)
          return;
        Settings::Data().AdsLastWatchedTime = engine::DateTime::Now();
        Settings::Save(true);
        engine::Analytics::Service().Send(
            {"ad_complete", {{"rewarded", "false"}, {"placement", "Interstitial"}}});
      },
      panelLoading.Get());
}

void MainMenuSceneUI::ShowMenuBalls(bool shown) {
  if (engine::SceneObject* balls = menuBalls.Get())
    balls->SetActive(shown);
}

// Reached from the menu button and from the first-run question alike. The mode is set before the
// load, so the lobby finds it when it starts.
void MainMenuSceneUI::StartTutorial() {
  engine::Analytics::Service().Send({"tutorial_start", {}});
  GameManager::Instance()->StartTutorial();
  World().Scenes().LoadScene(SceneNames::kLobby);
}

void MainMenuSceneUI::StartSinglePlayer(const std::string& difficulty) {
  // An unknown name leaves the menu where it is.
  if (!GameManager::Instance()->StartSP(difficulty))
    return;
  World().Scenes().LoadScene(SceneNames::kLobby);
}

void MainMenuSceneUI::StartLocalLobby() {
  GameManager::Instance()->StartLocalMP();
  World().Scenes().LoadScene(SceneNames::kLobby);
}

void MainMenuSceneUI::StartGlobalLobby() {
  GameManager::Instance()->StartGlobalMP();
  World().Scenes().LoadScene(SceneNames::kLobby);
}

void MainMenuSceneUI::ShowSettings() {
  // The profile may have changed since the menu started (a cloud merge): the panel starts from it.
  graphicsQuality_ = Settings::Data().GraphicsQuality;
  ShowGraphicsQuality();
  if (engine::ChangeVisibleState* p = panel.Get())
    p->Hide();
  // ChangeState flips the tools rather than closing them, so each opening of the panel needs
  // exactly one matching call in HideSettings.
  if (DropDownControl* d = dropDown.Get())
    d->ChangeState();
  if (engine::ChangeVisibleState* s = panelSettings.Get())
    s->Show();
}

// The name is checked before anything else changes, so a refused Ok leaves the profile, the tools
// and the panels as they were.
void MainMenuSceneUI::HideSettings() {
  engine::InputField* name = inputPlayerName.Get();
  // An empty name is refused without a word: the panel stays open and nothing is saved.
  if (!name || name->GetText().empty())
    return;
  Settings::SaveData& profile = Settings::Data();
  // A toggle that is missing leaves its stored value alone.
  if (engine::Toggle* sound = togglePlaySound.Get())
    profile.PlaySound = sound->IsOn();
  if (engine::Toggle* music = togglePlayMusic.Get())
    profile.PlayMusic = music->IsOn();
  profile.PlayerName = name->GetText();
  // The choice is always a level once the button was pressed; an unknown stored value that the
  // player left alone stays as it was.
  if (engine::QualitySettings::Parse(graphicsQuality_))
    profile.GraphicsQuality = graphicsQuality_;
  Settings::Save(true);
  if (DropDownControl* d = dropDown.Get())
    d->ChangeState();
  if (engine::ChangeVisibleState* p = panel.Get())
    p->Show();
  if (engine::ChangeVisibleState* s = panelSettings.Get())
    s->Hide();
}

void MainMenuSceneUI::SetUiScale(int percent) {
  UiScaleSetting::SetPercent(percent, World());
}

// Follows the toggle and not the profile, which still holds the old value until the panel is
// closed with Ok.
void MainMenuSceneUI::PlayMusic() {
  AudioManagerMusic* music = AudioManagerMusic::Instance();
  engine::Toggle* toggle = togglePlayMusic.Get();
  if (!music || !toggle)
    return;
  if (toggle->IsOn()) {
    // Music that is not running has to be started. If it is already playing, perhaps silently
    // after an earlier fade, raising the volume is enough.
    if (!music->IsPLaying()) {
      music->PlayMusic(true);
      return;
    }
    music->SetVolume(0.0f, kMusicFadeSeconds, kMusicVolume);
  } else {
    // Fades to silence without stopping the track, so switching back on soon after can pick it up
    // by volume alone.
    music->SetVolume(0.0f, kMusicFadeSeconds, 0.0f);
  }
}

}  // namespace bocce
