/*
 * Draws the measuring view from two sources: the label texts come from the distances passed to
 * Show, while the camera, lines and label positions come from the balls as they stand on this
 * device. Build creates all the objects hidden and hands their references to the component, which
 * sits on an object of its own that stays active. Show sets the texts, switches on the panel and
 * camera and calls Place; LateUpdate repeats Place while the shown_ flag is set, until Hide clears
 * it. Place first moves the camera and only then projects the balls through it to position the
 * labels.
 */
#include "match/hud/CloseCallView.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <memory>

#include "engine/core/Color.h"
#include "engine/core/InstanceSlot.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "match/Ball.h"
#include "match/CloseCall.h"
#include "services/Localization.h"

namespace bocce {
namespace {

using engine::Color;
using engine::TextAnchor;
using engine::UiBuilder;
using Box = UiBuilder::Box;

// The host's side in warm white, the other in the HUD's blue: the lines and their labels match.
constexpr Color kServerColor{1.0f, 0.93f, 0.55f, 1.0f};
constexpr Color kClientColor{0.55f, 0.85f, 1.0f, 1.0f};
constexpr Color kLabelBacking{0.0f, 0.0f, 0.0f, 0.6f};
// Used both to create a label and to work out its clearance from the ball in Place, so the two
// stay in step.
constexpr glm::vec2 kLabelSize{170.0f, 48.0f};
// Canvas units between a ball's centre on the screen and the near edge of its label: clear of a
// ball seen from the highest camera the view uses for balls a few decimetres apart.
constexpr float kLabelOffset = 44.0f;

engine::LineRenderer& MakeLine(engine::Runtime& runtime, const char* name, const Color& color) {
  engine::SceneObject& object = runtime.CreateObject(name);
  engine::LineRenderer& line = object.AddComponent<engine::LineRenderer>();
  auto material = std::make_shared<engine::Material>(std::string(name), "Unlit");
  material->SetColor("_Color", Color::White());
  material->SetRenderQueue(engine::Material::kTransparentQueue);
  line.SetSharedMaterial(material);
  // Place passes world positions, so the line must not be moved by its own object's transform.
  line.SetUseWorldSpace(true);
  line.SetWidth(CloseCallView::kLineWidth);
  line.SetColor(color);
  object.SetActive(false);
  return line;
}

// Returns the text, but the piece to move or hide is its parent, the backing. That is anchored at
// the panel's lower-left corner with its pivot in the middle, so its anchored position is the
// label's centre in canvas units from that corner.
engine::Text& MakeLabel(engine::SceneObject& panel, const char* name, const Color& color) {
  engine::Image& backing = UiBuilder::CreatePanel(
      panel, std::string(name) + "Backing",
      Box{{0.0f, 0.0f}, {0.0f, 0.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, kLabelSize}, kLabelBacking);
  backing.SetRaycastTarget(false);
  engine::Text& text =
      UiBuilder::CreateText(backing.Owner(), name, Box::Fill(), "", 30, TextAnchor::MiddleCenter, color);
  text.SetRaycastTarget(false);
  return text;
}

// The nearest ball of each side on this device, as the referee would rank them now.
struct Nearest {
  // Either pointer stays null when that side has no ball that counts.
  const Ball* server = nullptr;
  const Ball* client = nullptr;
};

Nearest FindNearest() {
  Nearest n;
  const Ball* little = Ball::LittleBall();
  if (!little)
    return n;
  // Indexed by the owner's number, which must therefore stay within 0 to 2; 1 is the server's
  // side. Slot 0 starts at 0, which no distance can undercut, so it never yields a ball.
  float best[3] = {0.0f, INFINITY, INFINITY};
  for (const Ball* ball : Ball::PlayBalls()) {
    if (ball->IsLittleBall() || ball->IsOut() || ball->Owner() == BallOwner::None)
      continue;
    const int side = static_cast<int>(ball->Owner());
    const float d = glm::distance(ball->Position(), little->Position());
    // Strictly less, so of two balls at equal distance the one earlier in the list is kept.
    if (d < best[side]) {
      best[side] = d;
      (side == 1 ? n.server : n.client) = ball;
    }
  }
  return n;
}

}  // namespace

CloseCallView& CloseCallView::Build(engine::Runtime& runtime, engine::SceneObject& canvasObject) {
  engine::SceneObject& root = runtime.CreateObject("CloseCallView");
  CloseCallView& view = root.AddComponent<CloseCallView>();

  engine::SceneObject& eye = runtime.CreateObject(kCameraName);
  engine::Camera& cam = eye.AddComponent<engine::Camera>();
  cam.SetDepth(kCameraDepth);
  cam.SetFieldOfView(kCameraFieldOfView);
  cam.SetNearClipPlane(0.05f);
  eye.SetActive(false);
  view.camera = engine::Ref<engine::Camera>(cam);
  view.lineServer = engine::Ref<engine::LineRenderer>(MakeLine(runtime, "CloseCallLineServer", kServerColor));
  view.lineClient = engine::Ref<engine::LineRenderer>(MakeLine(runtime, "CloseCallLineClient", kClientColor));

  engine::SceneObject& panel = UiBuilder::CreateRect(canvasObject, kPanelName, Box::Fill()).Owner();
  engine::Image& strip =
      UiBuilder::CreatePanel(panel, "CloseCallCaptionBacking",
                             Box::At({0.5f, 1.0f}, {0.0f, -176.0f}, {420.0f, 64.0f}), kLabelBacking);
  strip.SetRaycastTarget(false);
  engine::Text& caption = UiBuilder::CreateText(
      strip.Owner(), "Caption", Box::Fill(),
      Localization::GetString(Localization::Keys::BocceScene_CloseCall).value_or("Close call"), 36,
      TextAnchor::MiddleCenter, Color::White());
  caption.SetRaycastTarget(false);
  view.textServer = engine::Ref<engine::Text>(MakeLabel(panel, kLabelServer, kServerColor));
  view.textClient = engine::Ref<engine::Text>(MakeLabel(panel, kLabelClient, kClientColor));
  panel.SetActive(false);
  view.panel = engine::Ref<engine::SceneObject>(panel);
  return view;
}

CloseCallView* CloseCallView::Instance() {
  return engine::InstanceSlot<CloseCallView>::Get();
}

// Needs none of the references, which Build assigns only after adding the component.
void CloseCallView::Awake() {
  engine::InstanceSlot<CloseCallView>::Publish(*this);
}

std::string CloseCallView::Label(float metres) {
  return std::to_string(CloseCall::Millimetres(metres)) + " mm";
}

// Calling it again while the view is shown simply replaces the texts. The lines are not switched
// on here, since Place does that only for a side that has a ball.
void CloseCallView::Show(float serverDistance, float clientDistance) {
  if (engine::Text* t = textServer.Get())
    t->SetText(Label(serverDistance));
  if (engine::Text* t = textClient.Get())
    t->SetText(Label(clientDistance));
  shown_ = true;
  if (engine::SceneObject* p = panel.Get())
    p->SetActive(true);
  if (engine::Camera* c = camera.Get())
    c->Owner().SetActive(true);
  // Places everything at once, so the view does not first appear with positions left from an
  // earlier showing.
  Place();
}

void CloseCallView::Hide() {
  // Cleared so that LateUpdate stops calling Place, which would switch the lines on again.
  shown_ = false;
  for (engine::SceneObject* o :
       {panel.Get(), camera ? &camera->Owner() : nullptr, lineServer ? &lineServer->Owner() : nullptr,
        lineClient ? &lineClient->Owner() : nullptr}) {
    if (o)
      o->SetActive(false);
  }
}

void CloseCallView::LateUpdate() {
  if (shown_)
    Place();
}

// The camera above the little ball, looking down with the court's far end at the top of the
// picture; the lines just above the balls' centres; each label beside its ball, away from the
// little ball.
void CloseCallView::Place() {
  const Ball* little = Ball::LittleBall();
  engine::Camera* cam = camera.Get();
  if (!little || !cam)
    return;
  const Nearest nearest = FindNearest();
  const glm::vec3 centre = little->Position();
  float farthest = 0.0f;
  // Only x and z count, as the camera looks straight down and height differences hardly shift a
  // ball in the picture. With no ball on either side farthest stays 0 and the minimum height
  // applies.
  for (const Ball* ball : {nearest.server, nearest.client}) {
    if (ball)
      farthest = std::max(farthest, glm::distance(glm::vec2(ball->Position().x, ball->Position().z),
                                                  glm::vec2(centre.x, centre.z)));
  }
  const float halfView = std::tan(0.5f * glm::radians(kCameraFieldOfView));
  // Half the picture covers height * halfView metres of ground, and halfView is tan 20° = 0.364. A
  // ball 0.5 m away needs 0.5 / (0.6 * 0.364) = 2.29 m; one 0.1 m away would need 0.46 m, so the
  // minimum of 0.8 m is used.
  const float height = std::max(kMinCameraHeight, farthest / (kFarBallShare * halfView));
  cam->Owner().SetPosition(centre + glm::vec3(0.0f, height, 0.0f));
  // The view direction is vertical, so the usual upward vector would be parallel to it and could
  // not fix the camera's roll; -z does.
  cam->Owner().LookAt(centre, glm::vec3(0.0f, 0.0f, -1.0f));

  const engine::Canvas* canvas = panel ? panel->GetComponentInParent<engine::Canvas>() : nullptr;
  const float unitsPerPixel = canvas ? 1.0f / canvas->ComputedScaleFactor() : 1.0f;
  const glm::vec3 littleOnScreen = cam->WorldToScreenPoint(centre);
  // Handles one side completely, so a side without a ball loses its line and label while the other
  // keeps both.
  const auto placeOne = [&](const Ball* ball, engine::LineRenderer* line, engine::Text* text) {
    if (line)
      line->Owner().SetActive(ball != nullptr);
    engine::SceneObject* backing = text ? text->Owner().Parent() : nullptr;
    if (!ball) {
      if (backing)
        backing->SetActive(false);
      return;
    }
    const glm::vec3 lift(0.0f, 0.02f, 0.0f);
    if (line)
      line->SetPositions({centre + lift, ball->Position() + lift});
    if (!backing)
      return;
    backing->SetActive(true);
    const glm::vec3 onScreen = cam->WorldToScreenPoint(ball->Position());
    glm::vec2 away(onScreen.x - littleOnScreen.x, onScreen.y - littleOnScreen.y);
    const float length = std::sqrt(away.x * away.x + away.y * away.y);
    // When both balls project to almost the same pixel there is no direction to normalise; the
    // label then goes straight up instead of dividing by nearly zero.
    away = length > 1e-3f ? away / length : glm::vec2(0.0f, 1.0f);
    // Half the label's reach along the direction: 85 units sideways, 24 straight up, about 77 on
    // the diagonal. Adding it to kLabelOffset keeps the near edge clear of the ball whichever way
    // the label lies.
    const float halfExtent = 0.5f * (std::fabs(away.x) * kLabelSize.x + std::fabs(away.y) * kLabelSize.y);
    // Only the projected point is in pixels and needs scaling. With a scale factor of 2, a ball at
    // pixel (1000, 600) with its label to the right gives (500 + 44 + 85, 300) = (629, 300).
    const glm::vec2 at =
        glm::vec2(onScreen.x, onScreen.y) * unitsPerPixel + away * (kLabelOffset + halfExtent);
    if (auto* rect = backing->GetComponent<engine::RectTransform>())
      rect->SetAnchoredPosition(at);
  };
  placeOne(nearest.server, lineServer.Get(), textServer.Get());
  placeOne(nearest.client, lineClient.Get(), textClient.Get());
}

}  // namespace bocce
