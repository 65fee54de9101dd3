/*
 * Runs a tutorial message with a next and a skip button. The caller's continuation is kept in
 * closed_: next hides the panel and runs it, while skip hides the panel and asks a yes/no question
 * first. An answer other than yes brings the panel back with the same continuation, and yes ends
 * the tutorial and loads the main menu.
 */
#include "scenes/tutorial/PanelMessageTutorial.h"

#include <string>
#include <utility>

#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/services/Analytics.h"
#include "engine/ui/Button.h"
#include "match/hud/PanelMessage.h"
#include "net/GameNetworkLobbyManager.h"
#include "services/AudioManager.h"
#include "services/GameManager.h"
#include "services/Localization.h"
#include "services/SceneNames.h"

namespace bocce {
namespace {

std::string Text(Localization::Keys key) {
  // A key without a translation shows its own name instead of an empty text.
  return Localization::GetString(key).value_or(std::string(Localization::KeyName(key)));
}

void PlayClick() {
  if (AudioManager* audio = AudioManager::Instance())
    audio->PlayButtonClick();
}

}  // namespace

void PanelMessageTutorial::Show(std::function<void()> closed) {
  closed_ = std::move(closed);
  Owner().SetActive(true);
  ConnectButtons();
}

void PanelMessageTutorial::Hide() {
  Owner().SetActive(false);
}

bool PanelMessageTutorial::IsShown() const {
  return Owner().ActiveInHierarchy();
}

void PanelMessageTutorial::Start() {
  ConnectButtons();
}

void PanelMessageTutorial::ConnectButtons() {
  // Both Show and Start come here, in either order; the flag keeps a handler from being connected
  // twice, which would run it twice per click.
  if (connected_)
    return;
  connected_ = true;
  if (engine::Button* next = buttonNext.Get())
    next->OnClick().Connect(this, &PanelMessageTutorial::OnNext);
  if (engine::Button* skip = buttonSkip.Get())
    skip->OnClick().Connect(this, &PanelMessageTutorial::OnSkip);
}

void PanelMessageTutorial::OnNext() {
  PlayClick();
  // Hidden before the continuation runs, because hiding afterwards would close a panel that the
  // continuation has just shown again.
  Hide();
  // The continuation may show this very panel again (a step that repeats): take it first.
  if (std::function<void()> closed = closed_)
    closed();
}

void PanelMessageTutorial::OnSkip() {
  PlayClick();
  Hide();
  PanelMessage* question = panelMessage.Get();
  if (!question) {
    engine::Log::Error("PanelMessageTutorial: no question box to ask whether to skip the tutorial.");
    // With nobody to ask, the message returns unchanged, so the player can still go on with next.
    Show(closed_);
    return;
  }
  question->Show(Text(Localization::Keys::PanelMessage_Caption_SkipTutorial),
                 Text(Localization::Keys::PanelMessage_Text_SkipTutorialQuestion), PanelMessage::Type::YesNo,
                 engine::Guard(this, [](PanelMessageTutorial& panel, PanelMessage::ButtonType answer) {
                   if (answer != PanelMessage::ButtonType::Yes) {
                     // closed_ is still set at this point, since OnNext copies it and OnSkip
                     // leaves it alone.
                     panel.Show(panel.closed_);
                     return;
                   }
                   engine::Analytics::Service().Send({"tutorial_skip", {}});
                   if (GameManager* gm = GameManager::Instance())
                     gm->StopTutorial();
                   GameNetworkLobbyManager::Shutdown();
                   panel.World().Scenes().LoadScene(SceneNames::kMainMenu);
                 }));
}

}  // namespace bocce
