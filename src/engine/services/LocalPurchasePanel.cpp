/*
 * Builds the purchase question as a canvas of its own and turns its outcome into one call of the
 * callback given to Create. Both buttons lead to Close, while destruction from elsewhere leads to
 * OnDestroy. The two share closed_: whichever runs first empties it, so the other finds nothing
 * left to call.
 */
#include "engine/services/LocalPurchasePanel.h"

#include <string>
#include <utility>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/services/LocalPurchaseService.h"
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

LocalPurchasePanel* LocalPurchasePanel::Create(const PurchasePanelStyle& style, const std::string& title,
                                               const std::string& price, std::function<void(bool)> closed) {
  Runtime* world = Runtime::Current();
  if (!world)
    return nullptr;
  using Box = UiBuilder::Box;
  Canvas& canvas = UiBuilder::CreateCanvas(*world, "PurchasePanel", {1280.0f, 720.0f}, 0.5f, kSortOrder);
  SceneObject& root = canvas.Owner();
  // A scene load while the question is open must not take the panel with it, because OnDestroy
  // would then report a Cancel that nobody pressed.
  root.KeepAcrossSceneLoads();
  UiBuilder::CreatePanel(root, "PurchaseBackground", Box::Fill(), style.background);
  Image& card =
      UiBuilder::CreatePanel(root, "PurchaseCard", Box::At({0.5f, 0.5f}, {0, 0}, {620, 380}), style.card);
  SceneObject& c = card.Owner();
  UiBuilder::CreateText(c, "PurchaseQuestion", Box{{0, 1}, {1, 1}, {0.5f, 1}, {0, -24}, {-40, 50}},
                        style.question, 30, TextAnchor::MiddleCenter, style.text);
  UiBuilder::CreateText(c, "PurchaseTitle", Box{{0, 1}, {1, 1}, {0.5f, 1}, {0, -100}, {-40, 70}}, title, 44,
                        TextAnchor::MiddleCenter, style.text);
  UiBuilder::CreateText(c, "PurchasePrice", Box{{0, 1}, {1, 1}, {0.5f, 1}, {0, -180}, {-40, 60}}, price, 40,
                        TextAnchor::MiddleCenter, style.text);
  Button& buy = UiBuilder::CreateButton(c, "PurchaseButtonBuy", Box::At({0.5f, 0}, {130, 60}, {220, 70}),
                                        style.buyLabel, 30);
  if (auto* image = buy.Owner().GetComponent<Image>())
    image->SetColor(style.buyColor);
  Button& cancel = UiBuilder::CreateButton(c, "PurchaseButtonCancel",
                                           Box::At({0.5f, 0}, {-130, 60}, {220, 70}), style.cancelLabel, 30);
  cancel.Owner().AddComponent<KeyboardBack>();
  LocalPurchasePanel& panel = root.AddComponent<LocalPurchasePanel>();
  panel.closed_ = std::move(closed);
  // The buttons are built below the object that carries the panel, so their handlers hold a plain
  // pointer to it.
  buy.OnClick().Connect([p = &panel] { p->Close(true); });
  cancel.OnClick().Connect([p = &panel] { p->Close(false); });
  return &panel;
}

void LocalPurchasePanel::Close(bool buy) {
  // The callback is taken out before Destroy, so that an OnDestroy caused by this very call finds
  // closed_ empty and cannot add a Cancel after a Buy. From Destroy on, only the local and the
  // argument are used, no member.
  auto closed = std::exchange(closed_, nullptr);
  Owner().World().Destroy(Owner());
  if (closed)
    closed(buy);
}

void LocalPurchasePanel::OnDestroy() {
  if (auto closed = std::exchange(closed_, nullptr))
    closed(false);
}

}  // namespace engine
