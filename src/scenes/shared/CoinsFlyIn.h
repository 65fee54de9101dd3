#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Signal.h"

namespace engine {
class Text;
class UiBurst;
}  // namespace engine

namespace bocce {

// When the profile's coins go up while a coins counter is on the screen, coins fly from the
// middle of the screen into the counter (one coin per coin paid, up to a dozen). It only watches
// Settings::RefreshCoins: what is paid, and when it is saved, is the payer's business.
class CoinsFlyIn : public engine::Component {
 public:
  static constexpr int kMaxCoins = 12;

  // Set by the builder: the counter's number and the burst that draws the coins.
  engine::Ref<engine::Text> target;
  engine::Ref<engine::UiBurst> burst;

  void Start() override;
  void OnDestroy() override;

 private:
  void CoinsChanged();

  int coins_ = 0;
  engine::ScopedConnection<> refreshCoins_;
};

}  // namespace bocce
