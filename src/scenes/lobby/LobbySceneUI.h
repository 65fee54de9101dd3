#pragma once

#include <functional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Signal.h"
#include "net/LanHostAnnouncement.h"
#include "scenes/shared/SceneController.h"

namespace engine {
class Button;
class RectTransform;
class SceneObject;
class Text;
}  // namespace engine

namespace bocce {

class ItemServerInfo;
class MatchMaker;

// The controller of "LobbyScene", where the mode chosen in the main menu is set up.
//
// Single player and the tutorial: the progress panel with its line; the one-player host starts a
// second later and, once the host's player exists, the host loads the map-choice scene.
//
// Local network: the local panel lists every host heard on the network, one entry each, stacked
// downward in a list that scrolls inside its part of the panel; a tap on an entry joins that host.
// A host not heard for kForgetSeconds is taken off the list, and at most kMaxListed are listed
// (the others wait for a place, at their next announcement). The host button starts hosting and announcing
// instead. Once the guest's player has joined, the host loads the map-choice scene on both.
//
// Online: the progress panel adds a line for each report of the match maker. A host whose guest
// has joined loads the map-choice scene on both (a guest follows its host); when the match maker
// falls back to the computer, the one-player host loads it as in single player.
//
// Going back stops the tutorial and whatever host or connection the lobby started, then returns
// to the main menu.
class LobbySceneUI : public SceneController {
 public:
  // Seconds the progress line shows before the one-player host starts.
  static constexpr double kHostDelaySeconds = 1.0;
  // Hosts announce once a second: four seconds of silence are three announcements missed and a
  // late one forgiven. Real seconds, on the runtime's wall clock.
  static constexpr double kForgetSeconds = 4.0;
  // A local network holds a few players; more than a screenful is a flood, not a choice.
  static constexpr int kMaxListed = 12;

  // Set by the builder.
  engine::Ref<engine::SceneObject> panelLocal;
  engine::Ref<engine::SceneObject> panelGlobal;
  engine::Ref<engine::Text> textInstructions;
  engine::Ref<engine::Text> textLocalServers;
  // The content of the scrolling list; entries are its children.
  engine::Ref<engine::RectTransform> listLocalServers;
  engine::Ref<engine::Button> buttonStartHost;
  engine::Ref<engine::Text> textMatchmakerProgress;
  // Makes one host entry under the list (the entry's template).
  std::function<ItemServerInfo&(engine::SceneObject& list)> itemServerInfoTemplate;
  float itemHeight = 100.0f;
  engine::Ref<MatchMaker> matchMaker;

  void StartHost();
  // The handler of the listener's ServerFound.
  void OnServerFound(const LanHostAnnouncement& server);
  int ListedServers() const { return static_cast<int>(listed_.size()); }

  void Update() override;

 protected:
  void OnShown() override;
  void OnBack() override;
  void OnLeaving() override;

 private:
  engine::Routine StartSingleDeviceGame();
  engine::Routine WaitForOpponent();
  engine::Routine StartOnlineGame();

  struct Listed {
    engine::Ref<ItemServerInfo> item;
    double lastHeard = 0.0;
  };
  void ForgetSilentHosts();
  // Entries one under the other from the list's top, and the list as tall as they are.
  void StackEntries();
  double Now() const;

  std::vector<Listed> listed_;
  engine::Signal<const LanHostAnnouncement&>::Connection serverFound_ = 0;
  engine::Signal<const std::string&, bool>::Connection progress_ = 0;
};

}  // namespace bocce
