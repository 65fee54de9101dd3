#include "match/hud/PanelPoints.h"

#include <string>

#include "economy/Settings.h"

namespace bocce {

void PanelPoints::Start() {
  refreshCoins_ = engine::ScopedConnection<>(Settings::RefreshCoins(), this, &PanelPoints::Refresh);
  Refresh();
}

// The profile's notification lives for the whole process; the panel goes with its scene.
void PanelPoints::OnDestroy() {
  refreshCoins_.Reset();
}

void PanelPoints::Refresh() {
  const Settings::SaveData& data = Settings::Data();
  textPoints->SetText(std::to_string(data.GetPoints()));
  textCoins->SetText(std::to_string(data.GetCoins()));
}

}  // namespace bocce
