/*
 * Watches the profile's coin total and turns each rise into a burst of flying coins. Start records
 * the total, and CoinsChanged compares against it whenever Settings signals a change.
 */
#include "scenes/shared/CoinsFlyIn.h"

#include <algorithm>

#include "economy/Settings.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBurst.h"
#include "services/GameIcons.h"
#include "services/GameTheme.h"

namespace bocce {

void CoinsFlyIn::Start() {
  coins_ = Settings::Data().GetCoins();
  refreshCoins_ = engine::ScopedConnection<>(Settings::RefreshCoins(), this, &CoinsFlyIn::CoinsChanged);
}

void CoinsFlyIn::OnDestroy() {
  refreshCoins_.Reset();
}

void CoinsFlyIn::CoinsChanged() {
  const int now = Settings::Data().GetCoins();
  const int gained = now - coins_;
  // Stored before the early returns, so spending moves the baseline too: 100 to 60 draws nothing,
  // and 60 to 90 then counts as a gain of 30.
  coins_ = now;
  engine::UiBurst* drawer = burst.Get();
  engine::Text* counter = target.Get();
  if (gained <= 0 || !drawer || !counter)
    return;
  // From the screen's middle into the number, in the burst's own units.
  const engine::RectTransform* area = drawer->GetRectTransform();
  const engine::RectTransform* number = counter->GetRectTransform();
  if (!area || !number)
    return;
  const engine::Rect box = area->ScreenRect();
  const engine::Rect local = area->LocalRect();
  // Turns a screen point into its fraction of the burst's area, then applies that fraction to the
  // local rectangle: the middle gives 0.5 on both axes, whatever the canvas scale.
  const auto toLocal = [&](glm::vec2 screen) {
    return glm::vec2(local.x + (screen.x - box.x) / box.width * local.width,
                     local.y + (screen.y - box.y) / box.height * local.height);
  };
  engine::UiBurst::Shot shot;
  shot.from = toLocal(box.Center());
  shot.to = toLocal(number->ScreenRect().Center());
  shot.count = std::min(gained, kMaxCoins);
  shot.speed = 380.0f;
  shot.size = 34.0f;
  shot.seconds = 0.9f;
  shot.palette = {GameTheme::Get().accent.fill};
  shot.glyph = GameIcons::Codepoint(GameIcons::Icon::Coins);
  shot.font = GameTheme::Get().IconFont();
  drawer->Emit(shot);
}

}  // namespace bocce
