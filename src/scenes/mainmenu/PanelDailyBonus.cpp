/*
 * Fills in the bonus text, activates the panel's object, and on ok hides it again and runs the
 * caller's callback. Show stores the callback before the panel appears, and OnOk takes it out
 * before calling it, so one Show leads to at most one call.
 */
#include "scenes/mainmenu/PanelDailyBonus.h"

#include <string>
#include <utility>

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "services/AudioManager.h"
#include "services/Localization.h"

namespace bocce {

void PanelDailyBonus::Show(int coins, std::function<void()> closed) {
  closed_ = std::move(closed);
  if (engine::Text* text = textCoins.Get())
    text->SetText(Localization::GetString(Localization::Keys::PanelDailyBonus_Label).value_or("Daily bonus") +
                  ": " + std::to_string(coins));
  // Show can run again on the same panel; a second connection would make one press call OnOk
  // twice.
  if (!connected_) {
    if (engine::Button* ok = buttonOk.Get()) {
      ok->OnClick().Connect(this, &PanelDailyBonus::OnOk);
      connected_ = true;
    }
  }
  Owner().SetActive(true);
  if (AudioManager* audio = AudioManager::Instance())
    audio->PlayCoinsEarned();
}

void PanelDailyBonus::Hide() {
  Owner().SetActive(false);
}

bool PanelDailyBonus::IsShown() const {
  return Owner().ActiveSelf();
}

void PanelDailyBonus::OnOk() {
  if (AudioManager* audio = AudioManager::Instance())
    audio->PlayButtonClick();
  Hide();
  // Once: a second press cannot pay twice.
  if (auto closed = std::exchange(closed_, nullptr))
    closed();
}

}  // namespace bocce
