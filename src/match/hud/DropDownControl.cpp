/*
 * Turns button clicks and presses outside into opening or closing one panel. No separate open flag
 * is kept: each decision reads the panel object's own active state, so whoever activates or
 * deactivates that object also changes what the next click does. Clicks and outside presses go
 * through ChangeState, which toggles, while Show and Hide start a tween only if the state differs
 * from the one asked for.
 */
#include "match/hud/DropDownControl.h"

#include <glm/vec3.hpp>
#include <utility>
#include <vector>

#include "engine/core/Guard.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/tween/Movement.h"

namespace bocce {
namespace {

constexpr float kCloseSeconds = 0.2f;

// To full size, back to 95 % of it, and to full size again.
std::vector<engine::Movement::Segment> OpeningBounce() {
  return {engine::Movement::Segment(1.0f, 0.2f), engine::Movement::Segment(0.95f, 0.1f),
          engine::Movement::Segment(1.0f, 0.1f)};
}

}  // namespace

void DropDownControl::Start() {
  ConnectClick(button, buttonConnection_);
  ConnectClick(buttonClose, buttonCloseConnection_);
}

void DropDownControl::OnDestroy() {
  DisconnectClick(button, buttonConnection_);
  DisconnectClick(buttonClose, buttonCloseConnection_);
}

void DropDownControl::ConnectClick(const engine::Ref<engine::Button>& source,
                                   engine::Signal<>::Connection& connection) {
  if (!source)
    return;
  connection = source->OnClick().Connect(this, &DropDownControl::ChangeState);
}

// The button is looked up again because it may be gone by now; the stored connection goes back to
// 0 either way.
void DropDownControl::DisconnectClick(const engine::Ref<engine::Button>& source,
                                      engine::Signal<>::Connection& connection) {
  if (engine::Button* b = source.Get())
    b->OnClick().Disconnect(connection);
  connection = 0;
}

void DropDownControl::Update() {
  // ChangeState toggles, so without the active check a press anywhere would open a closed panel.
  if (!hideOnClickBy || !dropDown || !dropDown->Owner().ActiveSelf())
    return;
  if (PressedOutside())
    ChangeState();
}

// The primary button (or the first finger, which drives it) is held neither over the panel nor
// over the button, as seen on the screen. Without a button nothing counts as outside.
bool DropDownControl::PressedOutside() const {
  const engine::Input* input = World().GetSystem<engine::Input>();
  if (!input || !input->GetMouseButton(engine::MouseButton::Left) || !button)
    return false;
  const glm::vec2 pointer = input->MousePosition();
  if (dropDown->ContainsScreenPoint(pointer))
    return false;
  // A press on the button is left to its click; handling it here too would toggle twice. If the
  // button has no RectTransform, any press off the panel counts as outside.
  const auto* buttonRect = button->Owner().GetComponent<engine::RectTransform>();
  return !(buttonRect && buttonRect->ContainsScreenPoint(pointer));
}

void DropDownControl::ChangeState() {
  engine::SceneObject& panel = dropDown->Owner();
  if (!panel.ActiveSelf() && panel.LocalScale() != glm::vec3(0.0f))
    panel.SetLocalScale(glm::vec3(0.0f));
  if (panel.ActiveSelf()) {
    Close();
  } else {
    Open();
  }
}

void DropDownControl::Show() {
  if (dropDown->Owner().ActiveSelf())
    return;
  Open();
}

void DropDownControl::Hide() {
  if (!dropDown->Owner().ActiveSelf())
    return;
  Close();
}

void DropDownControl::Open() {
  engine::Ref<engine::SceneObject> panel(dropDown->Owner());
  panel->SetActive(true);
  StartRoutine(engine::Movement::Scale(panel, glm::vec3(1.0f), OpeningBounce()));
}

// The panel stays active until the shrink ends, so for those 0.2 s it still counts as open and
// Show does nothing.
void DropDownControl::Close() {
  engine::Ref<engine::SceneObject> panel(dropDown->Owner());
  auto hide = engine::Guard(panel, [](engine::SceneObject& p) { p.SetActive(false); });
  StartRoutine(
      engine::Movement::Scale(panel, glm::vec3(0.0f), kCloseSeconds, 0.0f, nullptr, std::move(hide)));
}

}  // namespace bocce
