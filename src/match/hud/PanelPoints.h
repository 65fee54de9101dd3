#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Signal.h"
#include "engine/ui/Text.h"

namespace bocce {

// Shows the profile's points and coins, and follows them while the panel exists.
class PanelPoints : public engine::Component {
 public:
  // Set by whoever builds the scene, before the panel starts.
  engine::Ref<engine::Text> textPoints;
  engine::Ref<engine::Text> textCoins;

  void Refresh();

  void Start() override;
  void OnDestroy() override;

 private:
  engine::ScopedConnection<> refreshCoins_;
};

}  // namespace bocce
