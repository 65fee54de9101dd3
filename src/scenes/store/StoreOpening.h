#pragma once

#include <utility>

#include "engine/core/Singleton.h"

namespace bocce {

// How the store opens on its next load: with the coin packs already shown or not. The main
// menu's store button sets it just before it loads the store; the store's "Buy coins" button
// takes it once when it starts, so a later visit opens plainly again.
class StoreOpening : public engine::Singleton<StoreOpening> {
 public:
  void SetShowProducts(bool show) { showProducts_ = show; }
  bool ShowProducts() const { return showProducts_; }
  // The request, cleared as it is read.
  bool TakeShowProducts() { return std::exchange(showProducts_, false); }

 private:
  bool showProducts_ = false;
};

}  // namespace bocce
