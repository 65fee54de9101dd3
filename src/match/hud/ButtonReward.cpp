/*
 * Offers a randomly drawn reward and pays it at once where it is free, otherwise after a finished
 * advertisement. Update shows the object and its blinking highlight from the static required_ and
 * from Available. A press runs from OnClick through the panel to Answered and, if the player
 * agrees to watch, on to WatchAd; the amounts drawn at the press travel along as arguments, so
 * what is paid is what the panel was given. OnClick pauses the countdown, and Answered and WatchAd
 * resume it when the offer ends.
 */
#include "match/hud/ButtonReward.h"

#include <algorithm>

#include "economy/AdAnalytics.h"
#include "economy/AdManager.h"
#include "economy/BallCharacteristics.h"
#include "economy/Internet.h"
#include "economy/Settings.h"
#include "engine/core/Guard.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/services/GameServices.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "match/hud/CountDown.h"
#include "match/hud/HUD.h"
#include "match/hud/PanelMessage.h"
#include "match/hud/PanelReward.h"
#include "services/AudioManager.h"
#include "services/GameManager.h"
#include "services/Localization.h"

namespace bocce {
namespace {

constexpr const char* kPlacementLabel = "Reward";

bool OnIos() {
  return engine::GameServices::Service().GetPlatform() == engine::GameServices::Platform::Ios;
}

// Networked or pretending to be: the other side must not wait while an advertisement plays.
bool FreeReward() {
  const GameManager* game = GameManager::Instance();
  return OnIos() || (game && game->ShowsAnotherPlayer());
}

// A key without a string gives an empty text.
std::string Text(Localization::Keys key) {
  return Localization::GetString(key).value_or("");
}

}  // namespace

void ButtonReward::SetRequired() {
  // Tests whether a value is present, not whether it is true: a stored false also counts as set
  // and is kept.
  if (!required_)
    required_ = true;
}

bool ButtonReward::Available() {
  const GameManager* game = GameManager::Instance();
  if (OnIos() || (game && game->IsMp()))
    return true;
  const AdManager* ads = AdManager::Instance();
  return ads && ads->RewardedAdReady();
}

void ButtonReward::CollectReward(int coinsCount, int focusCount, int steadyAimCount, int backSpinCount) {
  if (AudioManager* audio = AudioManager::Instance())
    audio->PlayCoinsEarned();
  Settings::Data().AddPointsCoins(0, coinsCount);
  Settings::Save(true);
  BallCharacteristics::AddPerksFromReward(focusCount, steadyAimCount, backSpinCount);
  // A missing toggle passes false, the same as one that is switched off.
  if (HUD* hud = HUD::Instance())
    hud->RefreshPerks(hud->ToggleLob() && hud->ToggleLob()->IsOn());
}

void ButtonReward::Start() {
  ShowOnlyWhileRequired();
  // Keeps a repeated Start from connecting the click handler twice.
  if (!connected_) {
    connected_ = true;
    if (auto* button = Owner().GetComponent<engine::Button>()) {
      button->OnClick().Connect(this, &ButtonReward::OnClick);
    }
  }
}

void ButtonReward::Update() {
  ShowOnlyWhileRequired();
  // The call above may just have hidden the object; the rest of the frame's work is then skipped.
  if (!Owner().ActiveSelf())
    return;
  const bool available = Available();
  if (auto* button = Owner().GetComponent<engine::Button>())
    button->SetInteractable(available && !offerOpen_);
  // Unavailable: nothing of the button is drawn, but its object stays up to notice when an
  // advertisement becomes ready.
  if (auto* image = Owner().GetComponent<engine::Image>())
    image->SetEnabled(available);
  if (engine::SceneObject* label = Owner().FindChild("Text"))
    label->SetActive(available);
  if (imageHighlight) {
    imageHighlight->Owner().SetActive(available);
    if (available) {
      const float step = Owner().World().Clock().DeltaTime() / std::max(timeToFade, 1e-3f);
      // With timeToFade 0.5 and a frame of 0.02 s the step is 0.04, so a full fade takes 25
      // frames. t may overshoot while the alpha is clamped: 0.98 goes to 1.02, is drawn as 1, and
      // turns the direction round for the next frame. The lower bound on timeToFade prevents a
      // division by zero.
      t += fadeIn ? step : -step;
      engine::Color c = imageHighlight->GetColor();
      c.a = std::clamp(t, 0.0f, 1.0f);
      imageHighlight->SetColor(c);
      if (t >= 1.0f)
        fadeIn = false;
      if (t <= 0.0f)
        fadeIn = true;
    }
  }
}

void ButtonReward::ShowOnlyWhileRequired() {
  // Unset does not equal true, so the object is hidden both before the reward is required and
  // after it was dealt with.
  Owner().SetActive(required_ == true);
}

void ButtonReward::OnClick() {
  if (offerOpen_ || required_ != true)
    return;
  offerOpen_ = true;
  if (AudioManager* audio = AudioManager::Instance())
    audio->PlayButtonClick();
  if (CountDown* countDown = CountDown::Instance())
    countDown->SetPaused(true);
  const int coins = engine::Random::Range(1, 21);
  int perks[3] = {0, 0, 0};
  const int draws = engine::Random::Range(2, 5);
  // Each draw adds one use to a random kind, the upper bound being exclusive: three draws of 0, 2
  // and 0 give {2, 0, 1}, that is two focus, no steady aim and one backspin.
  for (int i = 0; i < draws; ++i)
    ++perks[engine::Random::Range(0, 3)];
  const bool offerAds = !FreeReward();
  // With no panel to ask, the offer counts as declined: paid where it is free, otherwise
  // forfeited.
  if (!panelReward) {
    Answered(false, coins, perks[0], perks[1], perks[2]);
    return;
  }
  panelReward->Show(coins, perks[0], perks[1], perks[2], offerAds,
                    engine::Guard(this, [=](ButtonReward& button, bool watch) {
                      button.Answered(watch, coins, perks[0], perks[1], perks[2]);
                    }));
}

void ButtonReward::Answered(bool watch, int coins, int focus, int steadyAim, int backSpin) {
  if (!watch) {
    // Declining forfeits the reward, except where it is free anyway.
    if (FreeReward())
      CollectReward(coins, focus, steadyAim, backSpin);
    ResumeCountDown();
    Done();
    return;
  }
  Internet::CheckConnected(engine::Guard(this, [=](ButtonReward& button, bool connected) {
    button.WatchAd(connected, coins, focus, steadyAim, backSpin);
  }));
}

void ButtonReward::WatchAd(bool connected, int coins, int focus, int steadyAim, int backSpin) {
  // Being offline does not use up the reward: Settle only lifts the block on presses, whereas Done
  // would also clear required_.
  if (!connected) {
    if (panelMessage) {
      panelMessage->Show(Text(Localization::Keys::PanelMessage_Caption_Internet),
                         Text(Localization::Keys::PanelMessage_Text_InternetToWatchAds),
                         PanelMessage::Type::Ok,
                         // Not a Guard: the countdown resumes even when the button is gone.
                         [self = engine::Ref<ButtonReward>(this)](PanelMessage::ButtonType) {
                           ResumeCountDown();
                           if (self)
                             self->Settle();
                         });
    } else {
      ResumeCountDown();
      Settle();
    }
    AdAnalytics::Start(true, kPlacementLabel, "Internet connection off");
    // Still required: the button stays for another try.
    return;
  }
  AdAnalytics::Start(true, kPlacementLabel);
  AdManager* ads = AdManager::Instance();
  // Handled like being offline: nothing is paid and the reward stays required.
  if (!ads) {
    ResumeCountDown();
    Settle();
    return;
  }
  // The button may be gone when the advertisement ends, so the callback holds a reference it can
  // test. Paying, the analytics and the countdown need no live button and go ahead either way.
  engine::Ref<ButtonReward> self(this);
  ads->ShowRewardedAd(
      [=](AdManager::Result result) {
        // Any result other than Finished pays nothing, yet the reward still counts as dealt with
        // below, so there is no second try.
        if (result == AdManager::Result::Finished) {
          CollectReward(coins, focus, steadyAim, backSpin);
          AdAnalytics::Complete(true, kPlacementLabel);
        } else {
          AdAnalytics::Skip(true, kPlacementLabel, result);
        }
        ResumeCountDown();
        // Done clears this too, but runs only if the button still exists; the static flag has to
        // change in both cases.
        required_ = false;
        if (self)
          self->Done();
      },
      panelLoading.Get());
}

void ButtonReward::Done() {
  offerOpen_ = false;
  // The flag is shared by all instances, so a button made later in the same match also stays
  // hidden, and SetRequired has no effect until Reset.
  required_ = false;
  Owner().SetActive(false);
}

// Static, so that callbacks can resume the countdown without a live button.
void ButtonReward::ResumeCountDown() {
  if (CountDown* countDown = CountDown::Instance())
    countDown->SetPaused(false);
}

}  // namespace bocce
