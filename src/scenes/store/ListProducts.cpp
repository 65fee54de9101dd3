/*
 * Lays out one item per product of the purchase service side by side and centres the row. The
 * first item with a rect gives the width and height used for all; nothing is built without a
 * template or a rect on the list itself.
 */
#include "scenes/store/ListProducts.h"

#include "economy/Purchaser.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "scenes/store/ItemProduct.h"

namespace bocce {

void ListProducts::Start() {
  auto* list = Owner().GetComponent<engine::RectTransform>();
  const auto& products = Purchaser::Products();
  if (!list || itemTemplate.empty())
    return;
  float w = 0.0f;
  float h = 0.0f;
  int i = 0;
  for (const Purchaser::Product& product : products) {
    engine::SceneObject* object = World().Instantiate(itemTemplate, &Owner());
    if (!object)
      return;
    auto* rect = object->GetComponent<engine::RectTransform>();
    if (rect && w == 0.0f) {
      w = rect->SizeDelta().x;
      h = rect->SizeDelta().y;
      // Four packs 170 wide make a list 680 wide, with the items at 0, 170, 340 and 510.
      list->SetSizeDelta({w * static_cast<float>(products.size()), list->SizeDelta().y});
    }
    if (auto* item = object->GetComponent<ItemProduct>()) {
      item->SetProduct(product);
      // The click handler outlives this loop, so it keeps a reference of its own.
      const engine::Ref<engine::Button> close = buttonBuyCoins;
      if (engine::Button* b = item->button.Get()) {
        b->OnClick().Connect([close] {
          if (close)
            close->Click();
        });
      }
    }
    if (rect) {
      // Left to right from the list's upper left corner, one row below its top.
      rect->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
      rect->SetPivot({0.0f, 1.0f});
      rect->SetAnchoredPosition({static_cast<float>(i) * w, -h});
    }
    ++i;
  }
  // The row centred on the screen, at its height.
  list->SetAnchors({0.5f, list->AnchorMin().y}, {0.5f, list->AnchorMax().y});
  // With anchors and pivot at half the width, an offset of 0 centres the row; the vertical values
  // are kept as the builder set them.
  list->SetPivot({0.5f, list->Pivot().y});
  list->SetAnchoredPosition({0.0f, list->AnchoredPosition().y});
}

}  // namespace bocce
