/*
 * Shows a hand that is still, clicking or wandering, and keeps the wanted animation apart from the
 * routine that plays it. The wish in animation_ survives a hidden parent, so OnEnable can start
 * the routine again when the hand reappears, while Hide and a new Show drop it. Clicking works by
 * swapping the picture and making the image see-through, and Aiming moves the hand in screen
 * pixels converted to and from its parent's units.
 */
#include "scenes/tutorial/HandPoint.h"

#include <cmath>
#include <glm/common.hpp>
#include <optional>

#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace bocce {

void HandPoint::Show(bool pressed) {
  // Comes before the activation: with animation_ back at None, an OnEnable caused by SetActive
  // does not revive the old animation. For the same reason ShowClicking and ShowAiming set
  // animation_ after calling Show.
  StopAnimation();
  Owner().SetActive(true);
  SetPicture(pressed);
}

void HandPoint::ShowClicking(float delay, bool hideBetween) {
  Show(false);
  animation_ = Animation::Clicking;
  clickDelay_ = delay;
  hideBetween_ = hideBetween;
  StartAnimation();
}

void HandPoint::ShowAiming() {
  Show(true);
  animation_ = Animation::Aiming;
  StartAnimation();
}

void HandPoint::OnEnable() {
  // The running check keeps a second routine from driving the same image or position.
  if (animation_ != Animation::None && !IsRoutineRunning(animationRoutine_))
    StartAnimation();
}

void HandPoint::StartAnimation() {
  // Under a hidden control the hand waits for OnEnable.
  if (!Owner().ActiveInHierarchy())
    return;
  if (animation_ == Animation::Clicking)
    animationRoutine_ = StartRoutine(Clicking(clickDelay_, hideBetween_));
  else if (animation_ == Animation::Aiming)
    animationRoutine_ = StartRoutine(Aiming());
}

void HandPoint::Hide() {
  StopAnimation();
  Owner().SetActive(false);
}

bool HandPoint::IsShown() const {
  return Owner().ActiveInHierarchy();
}

bool HandPoint::ShowsPressed() const {
  const engine::Image* picture = image.Get();
  // The alpha matters because a clicking hand can be active and yet see-through.
  return IsShown() && pressed_ && picture && picture->GetColor().a > 0.0f;
}

void HandPoint::StopAnimation() {
  animation_ = Animation::None;
  if (animationRoutine_)
    StopRoutine(animationRoutine_);
  animationRoutine_ = {};
  // A click stopped while the hand was see-through must not leave it so for the next showing.
  if (shownColor_) {
    // Puts back the colour that Clicking saved, then forgets it so that the next click animation
    // reads the image afresh.
    if (engine::Image* picture = image.Get())
      picture->SetColor(*shownColor_);
    shownColor_.reset();
  }
}

void HandPoint::SetPicture(bool pressed) {
  pressed_ = pressed;
  if (engine::Image* picture = image.Get())
    picture->SetSprite(pressed ? handPressed : handNormal);
}

engine::Routine HandPoint::Clicking(float delay, bool hideBetween) {
  engine::Image* picture = image.Get();
  if (!picture)
    co_return;
  // A click cut short by a hidden control may have left the image see-through: keep the first.
  if (!shownColor_)
    shownColor_ = picture->GetColor();
  const engine::Color shown = *shownColor_;
  // The hand stays invisible during the initial delay, whatever hideBetween says.
  picture->SetColor(engine::Color{0.0f, 0.0f, 0.0f, 0.0f});
  co_await engine::WaitSeconds(delay);
  // One round takes 0.2 + 0.1 + 0.2 + 0.5 = 1 second. With a delay of 1 s the hand appears at 1.0,
  // is pressed from 1.2 to 1.3, may vanish at 1.5 and begins again at 2.0.
  for (;;) {
    picture->SetColor(shown);
    co_await engine::WaitSeconds(kBeforePress);
    SetPicture(true);
    co_await engine::WaitSeconds(kPressed);
    SetPicture(false);
    co_await engine::WaitSeconds(kAfterPress);
    if (hideBetween)
      picture->SetColor(engine::Color{0.0f, 0.0f, 0.0f, 0.0f});
    co_await engine::WaitSeconds(kBetweenClicks);
  }
}

engine::Routine HandPoint::Aiming() {
  glm::vec2 from = ScreenPosition();
  glm::vec2 to = from;
  // Starting at 1 makes the first pass leave the hand in place and choose a target at once.
  float t = 1.0f;
  for (;;) {
    SetScreenPosition(glm::mix(from, to, glm::min(t, 1.0f)));
    // At 2 moves per second a frame of 0.02 s adds 0.04, so a move takes about 25 frames, or half
    // a second.
    t += kAimMovesPerSecond * World().Clock().DeltaTime();
    if (t >= 1.0f) {
      t = 0.0f;
      // Read back from the hand rather than taken from the old target, so the next move starts
      // where the hand was last drawn, without a jump.
      from = ScreenPosition();
      const engine::Screen* screen = World().GetSystem<engine::Screen>();
      const glm::vec2 centre = screen ? glm::vec2(static_cast<float>(screen->Width() / 2),
                                                  static_cast<float>(screen->Height() / 2))
                                      : glm::vec2(640.0f, 360.0f);
      // A uniform point of the disc: the square root spreads the radius evenly over the area.
      const float angle = engine::Random::Range(0.0f, 6.2831853f);
      // A draw of 0.25 gives a radius of 50 pixels, and the disc of that radius holds just a
      // quarter of the full area.
      const float radius = kAimRadiusPixels * std::sqrt(engine::Random::Range(0.0f, 1.0f));
      to = centre + radius * glm::vec2(std::cos(angle), std::sin(angle));
    }
    co_await engine::NextFrame();
  }
}

glm::vec2 HandPoint::ScreenPosition() const {
  const auto* rect = Owner().GetComponent<engine::RectTransform>();
  const engine::SceneObject* parent = Owner().Parent();
  const auto* parentRect = parent ? parent->GetComponent<engine::RectTransform>() : nullptr;
  if (!rect || !parentRect)
    return glm::vec2(0.0f);
  const engine::Rect area = parentRect->ScreenRect();
  const glm::vec2 size = parentRect->Size();
  // Pixels per parent unit, taken from the width and used for both axes. A parent 1280 units wide
  // covering 1920 pixels gives 1.5, so an anchored x of 100 lies 150 pixels from the area's edge.
  const float scale = size.x > 0.0f ? area.width / size.x : 1.0f;
  return glm::vec2(area.x, area.y) + rect->AnchoredPosition() * scale;
}

void HandPoint::SetScreenPosition(glm::vec2 screen) {
  auto* rect = Owner().GetComponent<engine::RectTransform>();
  const engine::SceneObject* parent = Owner().Parent();
  const auto* parentRect = parent ? parent->GetComponent<engine::RectTransform>() : nullptr;
  if (!rect || !parentRect)
    return;
  const engine::Rect area = parentRect->ScreenRect();
  const glm::vec2 size = parentRect->Size();
  // The inverse of ScreenPosition. The area's width is tested as well because the scale is a
  // divisor here, and a zero width would divide by zero.
  const float scale = area.width > 0.0f && size.x > 0.0f ? area.width / size.x : 1.0f;
  rect->SetAnchoredPosition((screen - glm::vec2(area.x, area.y)) / scale);
}

}  // namespace bocce
