/*
 * Builds a full-screen advertisement out of UI objects and runs its countdown. Create lays out the
 * widgets, adds the panel component to the canvas's own object and hands it the callback and
 * times. Update then advances the time, and Refresh derives from it what is visible. Close and
 * OnDestroy both take the callback out of closed_ before calling it, so whichever comes first
 * reports and the other finds nothing.
 */
#include "engine/services/LocalAdPanel.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/services/LocalAdService.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/KeyboardBack.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"

namespace engine {
namespace {

// Above every screen of the game, the scene fader included.
constexpr int kSortOrder = 30000;

}  // namespace

LocalAdPanel* LocalAdPanel::Create(const AdContent& content, double countdownSeconds, double skipAfterSeconds,
                                   std::function<void(AdService::ShowResult)> closed) {
  Runtime* world = Runtime::Current();
  if (!world)
    return nullptr;
  using Box = UiBuilder::Box;
  Canvas& canvas = UiBuilder::CreateCanvas(*world, "AdPanel", {1280.0f, 720.0f}, 0.5f, kSortOrder);
  SceneObject& root = canvas.Owner();
  root.KeepAcrossSceneLoads();
  UiBuilder::CreatePanel(root, "AdBackground", Box::Fill(), content.background);
  const Color light{0.95f, 0.95f, 0.95f, 1.0f};
  UiBuilder::CreateText(root, "AdTitle", Box{{0, 1}, {1, 1}, {0.5f, 1}, {0, -40}, {-80, 90}}, content.title,
                        56, TextAnchor::MiddleCenter, light);
  Image& image =
      UiBuilder::CreatePanel(root, "AdImage", Box::At({0.5f, 0.5f}, {0, 30}, {360, 360}), content.imageColor);
  // A picture the game names but does not ship leaves the plain colour.
  if (!content.image.empty() && Resources::Find(content.image, {".png", ".jpg"})) {
    image.SetSprite(Sprite{content.image});
    image.SetPreserveAspect(true);
  } else if (content.image.empty() && content.imageColor.a <= 0.0f) {
    // Neither a picture nor a visible colour, as in a default AdContent: the object is hidden.
    image.Owner().SetActive(false);
  }
  UiBuilder::CreateText(root, "AdText", Box{{0, 0}, {1, 0}, {0.5f, 0}, {0, 110}, {-160, 80}}, content.text,
                        30, TextAnchor::MiddleCenter, light);
  Text& countdown = UiBuilder::CreateText(root, "AdCountdown", Box::At({1, 1}, {-60, -40}, {80, 60}), "", 36,
                                          TextAnchor::MiddleCenter, light);
  Button& skip = UiBuilder::CreateButton(root, "AdButtonSkip", Box::At({1, 0}, {-110, 50}, {180, 60}),
                                         content.skipLabel, 26);
  Button& close = UiBuilder::CreateButton(root, "AdButtonClose", Box::At({1, 1}, {-90, -45}, {140, 70}),
                                          content.closeLabel, 22);
  // Both buttons carry KeyboardBack; Refresh never leaves both active at once.
  skip.Owner().AddComponent<KeyboardBack>();
  close.Owner().AddComponent<KeyboardBack>();
  LocalAdPanel& panel = root.AddComponent<LocalAdPanel>();
  panel.closed_ = std::move(closed);
  panel.countdown_ = Ref<Text>(&countdown);
  panel.skip_ = Ref<Button>(&skip);
  panel.close_ = Ref<Button>(&close);
  panel.secondsLeft_ = countdownSeconds;
  panel.skipAfter_ = skipAfterSeconds;
  skip.OnClick().Connect([p = &panel] { p->Close(AdService::ShowResult::Skipped); });
  close.OnClick().Connect([p = &panel] { p->Close(AdService::ShowResult::Finished); });
  // Sets the first state without waiting for an Update: a countdown of 0 has to show the close
  // button at once.
  panel.Refresh();
  return &panel;
}

void LocalAdPanel::Update() {
  const double dt = Owner().World().Clock().UnscaledDeltaTime();
  elapsed_ += dt;
  secondsLeft_ = std::max(0.0, secondsLeft_ - dt);
  Refresh();
}

void LocalAdPanel::Refresh() {
  const bool over = secondsLeft_ <= 0.0;
  if (countdown_) {
    countdown_->Owner().SetActive(!over);
    // Rounded up, so 4.2 shows "5" and 0.3 shows "1"; "0" is only set on a label already hidden.
    countdown_->SetText(std::to_string(static_cast<int>(std::ceil(secondsLeft_))));
  }
  // With a countdown of 5 and a skip time of 2, skip is active from 2 seconds up to 5; with a skip
  // time of 10 it never appears.
  if (skip_)
    skip_->Owner().SetActive(!over && elapsed_ >= skipAfter_);
  if (close_)
    close_->Owner().SetActive(over);
}

void LocalAdPanel::Close(AdService::ShowResult result) {
  // Emptied before Destroy, whose OnDestroy would otherwise report Failed as well. After Destroy
  // only locals are used, so the callback does not depend on the panel still existing.
  auto closed = std::exchange(closed_, nullptr);
  Owner().World().Destroy(Owner());
  if (closed)
    closed(result);
}

void LocalAdPanel::OnDestroy() {
  // Destroyed from outside (the runtime ends): the advertisement did not run to its end.
  if (auto closed = std::exchange(closed_, nullptr))
    closed(AdService::ShowResult::Failed);
}

}  // namespace engine
