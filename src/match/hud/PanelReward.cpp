/*
 * Presents a reward and turns the pressed button into a yes or no for whoever called Show. Show
 * connects the buttons on its first call, fills in the counts and picks either the Yes/No pair or
 * Ok by offerAds. A press reaches Answer, which hides the panel and then hands over the stored
 * callback's one call.
 */
#include "match/hud/PanelReward.h"

#include <string>
#include <utility>

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "services/AudioManager.h"
#include "services/Localization.h"

namespace bocce {
namespace {

void SetCount(const engine::Ref<engine::Text>& text, int count) {
  if (text)
    text->SetText(std::to_string(count) + "x");
}

void SetLocalized(const engine::Ref<engine::Text>& text, Localization::Keys key) {
  if (!text)
    return;
  // A key without a string leaves the label's present text standing.
  if (auto s = Localization::GetString(key))
    text->SetText(*s);
}

}  // namespace

void PanelReward::Show(int coinsCount, int focusCount, int steadyAimCount, int backSpinCount, bool offerAds,
                       std::function<void(bool)> closed) {
  ConnectButtons();
  closed_ = std::move(closed);
  SetLocalized(caption, offerAds ? Localization::Keys::PanelReward_Caption_WatchAd
                                 : Localization::Keys::PanelReward_Caption_Collected);
  SetCount(textCoins, coinsCount);
  SetCount(textFocus, focusCount);
  SetCount(textSteadyAim, steadyAimCount);
  SetCount(textBackSpin, backSpinCount);
  if (buttonYes)
    buttonYes->Owner().SetActive(offerAds);
  if (buttonNo)
    buttonNo->Owner().SetActive(offerAds);
  if (buttonOk)
    buttonOk->Owner().SetActive(!offerAds);
  Owner().SetActive(true);
}

void PanelReward::Hide() {
  Owner().SetActive(false);
}

bool PanelReward::IsShown() const {
  return Owner().ActiveInHierarchy();
}

void PanelReward::ConnectButtons() {
  if (connected_)
    return;
  // One flag covers all three buttons, so they must be assigned before the first Show.
  connected_ = true;
  auto connect = [&](const engine::Ref<engine::Button>& button, bool yes) {
    if (!button)
      return;
    button->OnClick().Connect(this, [yes](PanelReward& panel) { panel.Answer(yes); });
  };
  connect(buttonYes, true);
  connect(buttonNo, false);
  connect(buttonOk, false);
}

void PanelReward::Answer(bool yes) {
  if (AudioManager* audio = AudioManager::Instance())
    audio->PlayButtonClick();
  Hide();
  // The callback is taken out before it runs, so if it calls Show again, the new callback stored
  // there is not wiped afterwards.
  if (auto closed = std::exchange(closed_, nullptr))
    closed(yes);
}

}  // namespace bocce
