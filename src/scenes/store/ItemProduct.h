#pragma once

#include <string>

#include "economy/Purchaser.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace bocce {

// One coin pack in the pack list: the store's title without the bracketed suffix stores add,
// its price, and a button that buys it while no purchase of it is owed.
class ItemProduct : public engine::Component {
 public:
  static constexpr const char* kPicturePath = "Textures/Products/";

  // Set by the list's item template.
  engine::Ref<engine::Text> text;
  engine::Ref<engine::Text> textPrice;
  engine::Ref<engine::Image> background;
  engine::Ref<engine::Button> button;

  const Purchaser::Product& GetProduct() const { return product_; }
  void SetProduct(const Purchaser::Product& product) { product_ = product; }

  // The title cut before its first "(" and trimmed, unless the bracket opens it.
  static std::string ShortTitle(const std::string& title);

  void Start() override;
  void OnEnable() override;

 private:
  void RefreshInteractable();

  Purchaser::Product product_;
  bool started_ = false;
};

}  // namespace bocce
