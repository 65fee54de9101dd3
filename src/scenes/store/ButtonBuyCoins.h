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
// or closes the pack list (bound by the builder). It opens the list at once when the store starts
// if StoreOpening asks for it (the main menu's store button may).
class ButtonBuyCoins : public engine::Component {
 public:
  // Set by the builder.
  engine::Ref<engine::Image> outline;
  engine::Ref<engine::Button> button;

  void Start() override;

 private:
  engine::Routine WaitForPurchaser();
};

}  // namespace bocce
