/*
 * Runs an offer of coins for a watched advertisement, from the tap to the payment. Update samples
 * the advertising rules and sets how the button looks; a tap goes from OnClick through OnAnswer
 * and the online check to WatchAd, whose callback pays into the profile before OnAdResult
 * refreshes the display. These steps finish on later frames, so offerOpen_ stays set between them
 * and the amount drawn at the tap travels along as an argument. Settle ends the offer and forces a
 * new sample.
 */
#include "scenes/shared/ButtonEarnCoins.h"

#include <algorithm>
#include <string>

#include "economy/Internet.h"
#include "economy/Settings.h"
#include "engine/core/DateTime.h"
#include "engine/core/Guard.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/services/Analytics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "match/hud/PanelMessage.h"
#include "match/hud/PanelPoints.h"
#include "services/AudioManager.h"
#include "services/Localization.h"

namespace bocce {

namespace {

// A key without a text gives an empty string, so the callers need no check of their own.
std::string Text(Localization::Keys key) {
  return Localization::GetString(key).value_or("");
}

// "{0}" in a text, filled with a number.
std::string Fill(std::string text, int value) {
  // Only the first "{0}" is replaced, and a text without one comes back unchanged: "Get {0} coins"
  // with 40 becomes "Get 40 coins".
  const std::size_t at = text.find("{0}");
  if (at != std::string::npos)
    text.replace(at, 3, std::to_string(value));
  return text;
}

// An empty status adds no "Status" parameter, which is how a normal "ad_start" differs from one
// stopped by a missing connection.
void SendAdEvent(const std::string& name, const std::string& status = {}) {
  engine::Analytics::Event event{name, {{"rewarded", "true"}, {"placement", "Store"}}};
  if (!status.empty())
    event.parameters.emplace_back("Status", status);
  engine::Analytics::Service().Send(event);
}

std::string ResultName(AdManager::Result result) {
  switch (result) {
    case AdManager::Result::Failed:
      return "Failed";
    case AdManager::Result::Skipped:
      return "Skipped";
    case AdManager::Result::Finished:
      return "Finished";
  }
  // Reached only by a value outside the three cases; it is reported as a failure.
  return "Failed";
}

}  // namespace

// The glow stays hidden until Update has found an advertisement that can be shown.
void ButtonEarnCoins::Start() {
  if (engine::Image* glow = outline.Get())
    glow->Owner().SetActive(false);
  if (engine::Button* button = Owner().GetComponent<engine::Button>()) {
    button->OnClick().Connect(this, &ButtonEarnCoins::OnClick);
  }
}

void ButtonEarnCoins::OnEnable() {
  // Zero means "ask now", so a button shown again does not keep an answer from before it was
  // hidden.
  nextSample_ = 0.0;
}

void ButtonEarnCoins::Update() {
  const double now = World().Clock().RealTime();
  if (nextSample_ == 0.0 || now >= nextSample_) {
    nextSample_ = now + kSampleSeconds;
    AdManager* ads = AdManager::Instance();
    canShow_ = ads && ads->CanShowRewardedAds();
    ready_ = ads && ads->RewardedAdReady();
  }
  // The two rules are up to a second old, but offerOpen_ is read on each frame, so a tap disables
  // the button without waiting for the next sample.
  const bool available = canShow_ && ready_ && !offerOpen_;
  if (engine::SceneObject* background = timeBackground.Get())
    background->SetActive(!canShow_);
  if (engine::Button* button = Owner().GetComponent<engine::Button>())
    button->SetInteractable(available);
  if (engine::Image* glow = outline.Get())
    glow->Owner().SetActive(available);
  if (!canShow_) {
    if (engine::Text* time = textTime.Get(); time && AdManager::Instance())
      time->SetText(AdManager::FormatTimeSpan(AdManager::Instance()->TimeToRewardedAdsAvailable()));
  }
  if (available) {
    // One pulse in and out takes 2 x timeToFade.
    const float step = World().Clock().UnscaledDeltaTime() / std::max(timeToFade, 0.01f);
    // With timeToFade at 0.5 and a frame of 0.05 s, step is 0.1, so the glow needs about ten
    // frames to reach full and ten to fade. t_ may overshoot 0 or 1 by part of a step before the
    // direction turns, hence the clamp on the alpha below. The floor of 0.01 keeps a timeToFade of
    // zero from dividing by zero.
    t_ += fadeIn_ ? step : -step;
    if (t_ >= 1.0f)
      fadeIn_ = false;
    if (t_ <= 0.0f)
      fadeIn_ = true;
    if (engine::Image* glow = outline.Get()) {
      engine::Color color = glow->GetColor();
      color.a = std::clamp(t_, 0.0f, 1.0f);
      glow->SetColor(color);
    }
  }
}

void ButtonEarnCoins::OnClick() {
  if (offerOpen_)
    return;
  // Set before anything else, since the steps that follow may not end until many frames later.
  offerOpen_ = true;
  if (AudioManager* audio = AudioManager::Instance())
    audio->PlayButtonClick();
  // The amount is drawn once, here, so that the question names the same number that is later paid.
  // The upper bound is passed as 75 for 74 to be a possible offer.
  const int coins = engine::Random::Range(kOfferMin, kOfferMax + 1);
  ShowMenuBalls(false);
  PanelMessage* message = panelMessage.Get();
  if (!message) {
    Settle();
    return;
  }
  message->Show(Text(Localization::Keys::PanelMessage_Caption_WatchAds),
                Fill(Text(Localization::Keys::PanelMessage_Text_WatchAdsQuestion), coins),
                PanelMessage::Type::YesNo,
                engine::Guard(this, [coins](ButtonEarnCoins& button, PanelMessage::ButtonType answer) {
                  button.OnAnswer(answer == PanelMessage::ButtonType::Yes, coins);
                }));
}

// A no ends the offer here. A yes leads on to the online check, and offerOpen_ remains set until
// one of the later branches calls Settle.
void ButtonEarnCoins::OnAnswer(bool yes, int coins) {
  if (!yes) {
    Settle();
    AdFinished.Emit(AdManager::Result::Skipped);
    ShowMenuBalls(true);
    return;
  }
  // The answer comes on a later frame; the button may be gone by then.
  Internet::CheckConnected(engine::Guard(this, [coins](ButtonEarnCoins& button, bool connected) {
    if (connected) {
      button.WatchAd(coins);
      return;
    }
    SendAdEvent("ad_start", "Internet connection off");
    PanelMessage* message = button.panelMessage.Get();
    if (!message) {
      button.Settle();
      button.ShowMenuBalls(true);
      return;
    }
    message->Show(Text(Localization::Keys::PanelMessage_Caption_Internet),
                  Text(Localization::Keys::PanelMessage_Text_InternetToWatchAds), PanelMessage::Type::Ok,
                  engine::Guard(&button, [](ButtonEarnCoins& shown, PanelMessage::ButtonType) {
                    shown.Settle();
                    shown.ShowMenuBalls(true);
                  }));
  }));
}

void ButtonEarnCoins::WatchAd(int coins) {
  AdManager* ads = AdManager::Instance();
  // The rule is asked again: coins may have been collected (or bought) while the check ran.
  if (!ads || !ads->CanShowRewardedAds()) {
    Settle();
    AdFinished.Emit(AdManager::Result::Failed);
    ShowMenuBalls(true);
    return;
  }
  // Sent without a status, and only after the rules have agreed, so a refused offer is not counted
  // as a started advertisement.
  SendAdEvent("ad_start");
  // The callback may run after the button is destroyed. It therefore holds a Ref, which tests
  // false by then, and pays through the static Settings calls; a captured this would dangle.
  const engine::Ref<ButtonEarnCoins> self(this);
  ads->ShowRewardedAd(
      [self, coins](AdManager::Result result) {
        // Paid whether or not the button still exists: the player watched it.
        if (result == AdManager::Result::Finished) {
          if (AudioManager* audio = AudioManager::Instance())
            audio->PlayCoinsEarned();
          Settings::SaveData& profile = Settings::Data();
          profile.AddPointsCoins(0, coins);
          // Set before the save, so the coins and the start of the wait are stored together. A
          // skipped or failed advertisement leaves the time alone and so starts no wait.
          profile.AdsCoinsLastCollectedTime = engine::DateTime::Now();
          Settings::Save(true);
          SendAdEvent("ad_complete");
        } else {
          SendAdEvent("ad_skip", ResultName(result));
        }
        if (self)
          self->OnAdResult(result, coins);
      },
      panelLoading.Get());
}

// Runs after the payment, so Refresh reads the new total. The offer is settled before the signal
// goes out, so a listener finds the button already free for another offer.
void ButtonEarnCoins::OnAdResult(AdManager::Result result, int /*coins*/) {
  if (PanelPoints* points = panelPoints.Get())
    points->Refresh();
  Settle();
  AdFinished.Emit(result);
  ShowMenuBalls(true);
}

// The rules may have changed with the offer (a payment starts the 4 hours): they are asked again
// on the next frame.
void ButtonEarnCoins::Settle() {
  offerOpen_ = false;
  nextSample_ = 0.0;
}

void ButtonEarnCoins::ShowMenuBalls(bool shown) {
  if (engine::SceneObject* balls = menuBalls.Get())
    balls->SetActive(shown);
}

}  // namespace bocce
