#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
}

namespace bocce {

// The coin packs in a row: one item from `itemTemplate` per product of the purchase service, each
// as wide as the template, the row centred; choosing a pack also clicks `buttonBuyCoins`, which
// closes the list.
class ListProducts : public engine::Component {
 public:
  // Set by the builder.
  std::string itemTemplate;
  engine::Ref<engine::Button> buttonBuyCoins;

  void Start() override;
};

}  // namespace bocce
