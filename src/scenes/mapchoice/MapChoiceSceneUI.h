#pragma once

#include <functional>
#include <glm/vec2.hpp>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "match/MapTemplates.h"
#include "scenes/shared/SceneController.h"

namespace engine {
class Button;
class RectTransform;
class SceneObject;
class Text;
}  // namespace engine

namespace engine {
class ScrollRect;
}  // namespace engine

namespace bocce {

class ItemBocceMap;

// The controller of the map-choice scene, loaded by the host once the lobby is complete. The host
// picks a map from the list (the first is chosen to begin with) and starts "BocceScene"; in the
// tutorial the tutorial map is taken and the match starts at once. Going back leaves the match
// that the lobby set up, on this device, and returns to the main menu. On the joining device the
// list follows the host's choice: it is moved so that the chosen entry stands where the first
// one stood.
class MapChoiceSceneUI : public SceneController {
 public:
  // Set by the builder.
  std::vector<MapTemplates::Listing> bocceMapTemplates;
  std::string bocceMapTutorialTemplate;
  engine::Ref<engine::RectTransform> listBocceMaps;
  // The player scrolls the list with it; on the joining device the list follows the host's
  // choice instead (ScrollTo), even past the list's end.
  engine::Ref<engine::ScrollRect> scrollBocceMaps;
  // Makes one entry under the list (the entry's template).
  std::function<ItemBocceMap&(engine::SceneObject& list)> itemBocceMap;
  float itemHeight = 100.0f;
  engine::Ref<engine::Button> buttonStartGame;
  engine::Ref<engine::Text> labelScene;

  // The template name of the chosen map; empty until one is chosen.
  const std::string& BocceMapName() const { return bocceMapName_; }
  void OnSelectScene(const std::string& mapName);
  void OnSceneNameChanged(const std::string& mapName) { bocceMapName_ = mapName; }

  void StartGame();

  void Update() override;

 protected:
  void OnShown() override;
  void OnBack() override;

 private:
  // The joining device: the list moved to bring `item` to the top.
  void ScrollTo(const ItemBocceMap& item);

  std::string bocceMapName_;
  std::vector<engine::Ref<ItemBocceMap>> items_;
  // The list's place as built, in its parent's units.
  glm::vec2 listHome_{0.0f};
};

}  // namespace bocce
