/*
 * Fills one pack's card with its picture, title and price and starts the purchase when its button
 * is pressed. SetProduct has to come before Start, which writes the product's texts into the card.
 * The card holds a copy of the product, so it is matched by id against the service's list again
 * before its receipt state is used.
 */
#include "scenes/store/ItemProduct.h"

#include <algorithm>

#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "services/AudioManager.h"

namespace bocce {

std::string ItemProduct::ShortTitle(const std::string& title) {
  const std::size_t bracket = title.find('(');
  if (bracket == std::string::npos || bracket == 0)
    return title;
  // "500 Coins (Game)" becomes "500 Coins " here and then loses the space at its end.
  std::string cut = title.substr(0, bracket);
  // The search runs from the back; base() turns its hit into the position just after the last
  // non-space character, where the erasing begins.
  cut.erase(std::find_if(cut.rbegin(), cut.rend(), [](unsigned char c) { return !std::isspace(c); }).base(),
            cut.end());
  cut.erase(cut.begin(),
            std::find_if(cut.begin(), cut.end(), [](unsigned char c) { return !std::isspace(c); }));
  return cut;
}

void ItemProduct::Start() {
  started_ = true;
  // A pack without a picture of its own keeps the template's plain background.
  const std::string picture = kPicturePath + product_.id;
  if (background && engine::Resources::Find(picture, {".png", ".jpg"}))
    background->SetSprite(engine::Sprite{picture});
  if (text)
    text->SetText(ShortTitle(product_.localizedTitle));
  if (textPrice)
    textPrice->SetText(product_.localizedPriceString);
  if (engine::Button* b = button.Get()) {
    b->OnClick().Connect([this] {
      if (AudioManager* audio = AudioManager::Instance())
        audio->PlayButtonClick();
      // The service's own view of the pack, which knows whether a purchase of it is owed.
      for (const Purchaser::Product& p : Purchaser::Products())
        if (p.id == product_.id)
          product_ = p;
      Purchaser::BuyProduct(&product_);
    });
  }
  RefreshInteractable();
}

void ItemProduct::OnEnable() {
  // An enabling before Start is passed over, because Start refreshes the button itself; later
  // ones, as when the list is reopened, do it here.
  if (started_)
    RefreshInteractable();
}

void ItemProduct::RefreshInteractable() {
  for (const Purchaser::Product& p : Purchaser::Products())
    if (p.id == product_.id)
      product_ = p;
  if (engine::Button* b = button.Get())
    b->SetInteractable(!product_.hasReceipt);
}

}  // namespace bocce
