#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

namespace bocce {

// The store's "Buy coins" button: pressable once the purchase service is ready; its click opens
// or closes the pack list (bound by the builder). ShowProducts opens the list at once when the
// store starts (the main menu's store button may ask for it).
class ButtonBuyCoins : public engine::Component {
 public:
  // Set by the builder.
  engine::Ref<engine::Image> outline;
  engine::Ref<engine::Button> button;

  static bool& ShowProducts();

  void Start() override;

 private:
  engine::Routine WaitForPurchaser();
};

}  // namespace bocce
