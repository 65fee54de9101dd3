#pragma once

#include <functional>

#include "engine/core/Component.h"

namespace engine {

struct PurchasePanelStyle;

// The confirmation panel of LocalPurchaseService: a title, a price, Buy and Cancel. Either
// button closes the panel (destroying its object) and reports once; a panel destroyed from
// outside reports Cancel.
class LocalPurchasePanel : public Component {
 public:
  // Builds the panel on a canvas above everything in the current runtime; null when there is
  // no runtime.
  static LocalPurchasePanel* Create(const PurchasePanelStyle& style, const std::string& title,
                                    const std::string& price, std::function<void(bool buy)> closed);

  void OnDestroy() override;

 private:
  void Close(bool buy);

  std::function<void(bool)> closed_;
};

}  // namespace engine
