#include "scenes/store/BallStorePlate.h"

#include <glm/vec3.hpp>
#include <string>

#include "economy/BallCharacteristics.h"
#include "economy/Settings.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "scenes/store/BallsBag.h"
#include "scenes/tutorial/HandPoint.h"
#include "services/ClickEvent.h"
#include "services/GameManager.h"

namespace bocce {

void BallStorePlate::SetBallsBag(BallsBag* bag, const glm::vec3& worldAnchor) {
  ballsBag_ = engine::Ref<BallsBag>(bag);
  worldAnchor_ = worldAnchor;
}

void BallStorePlate::Start() {
  refreshCoins_ = engine::ScopedConnection<>(Settings::RefreshCoins(), [this] { Refresh(); });
  Refresh();
  const BallsBag* bag = ballsBag_.Get();
  const BallCharacteristics* set = bag ? bag->GetBallCharacteristics() : nullptr;
  if (set && showBall)
    showBall->SetColor(set->Color());
  // Places the plate at once, so that it does not wait at the template's position for its first
  // update.
  LateUpdate();
}

void BallStorePlate::OnDestroy() {
  refreshCoins_.Reset();
}

void BallStorePlate::Refresh() {
  // The hand is hidden first, so each early return below leaves it hidden; only the last step can
  // bring it back.
  if (HandPoint* hand = handPoint ? handPoint->GetComponent<HandPoint>() : nullptr)
    hand->Hide();
  else if (handPoint)
    handPoint->SetActive(false);
  const BallsBag* bag = ballsBag_.Get();
  const BallCharacteristics* set = bag ? bag->GetBallCharacteristics() : nullptr;
  if (!set)
    return;
  if (set->Unlocked()) {
    if (text)
      text->Owner().SetActive(false);
    // The template gives this image no width (both anchors at 0.3). Moving the right anchor to 1.0
    // opens it over the right 70% of the plate, where the check mark sits.
    if (image) {
      if (auto* rect = image->Owner().GetComponent<engine::RectTransform>())
        rect->SetAnchorMax({1.0f, 1.0f});
    }
    if (check)
      check->SetActive(true);
    if (background)
      background->SetColor({1.0f, 1.0f, 1.0f, 1.0f});
    return;
  }
  if (check)
    check->SetActive(false);
  if (text) {
    text->Owner().SetActive(true);
    text->SetText(std::to_string(set->PriceCoins()));
  }
  const bool affordable = Settings::Data().GetCoins() >= set->PriceCoins();
  if (background)
    background->SetColor(affordable ? engine::Color{1.0f, 1.0f, 1.0f, 1.0f}
                                    : engine::Color{0.5f, 0.5f, 0.5f, 1.0f});
  // The tutorial points at every set the player can buy.
  const GameManager* gm = GameManager::Instance();
  if (affordable && gm && gm->IsTutorial() && handPoint) {
    if (HandPoint* hand = handPoint->GetComponent<HandPoint>())
      hand->ShowClicking(0.0f, false);
  }
}

void BallStorePlate::LateUpdate() {
  // The plate hangs where the camera sees its point in the world, so it stays beside its bag
  // while the camera moves between the views.
  const engine::Camera* camera = ClickEvent::MainCamera(World());
  auto* rect = Owner().GetComponent<engine::RectTransform>();
  if (!camera || !rect)
    return;
  const glm::vec3 viewport = camera->WorldToViewportPoint(worldAnchor_);
  const bool inFront = viewport.z > 0.0f;
  rect->SetAnchors({viewport.x, viewport.y}, {viewport.x, viewport.y});
  rect->SetAnchoredPosition({0.0f, 0.0f});
  if (background)
    background->SetEnabled(inFront);
  // A plate the screen's edge would cut (its bag at the edge of the view, or out of it) is not
  // shown: a price read in part is a wrong price.
  Owner().SetLocalScale(glm::vec3(1.0f));
  const engine::Canvas* canvas = rect->RootCanvas();
  if (canvas && !WhollyOnScreen(rect->ScreenRect(), canvas->ScreenSize()))
    Owner().SetLocalScale(glm::vec3(0.0f));
}

bool BallStorePlate::WhollyOnScreen(const engine::Rect& rect, glm::vec2 screen) {
  return rect.x >= 0.0f && rect.y >= 0.0f && rect.x + rect.width <= screen.x &&
         rect.y + rect.height <= screen.y;
}

}  // namespace bocce
