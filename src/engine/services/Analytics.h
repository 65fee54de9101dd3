#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// Where the game reports what players do. An event is a name and string parameters in the
// order they were given. The standard events have the names below; any other name is a custom
// event. Reports are informative only: a service that cannot deliver drops the event and the
// game goes on.
class Analytics {
 public:
  struct Event {
    std::string name;
    std::vector<std::pair<std::string, std::string>> parameters;

    // The first parameter of that name.
    std::optional<std::string> Parameter(std::string_view key) const;
    bool operator==(const Event&) const = default;
  };

  // Sent once per process when the game has chosen its language.
  static constexpr std::string_view kGameStart = "game_start";
  // Level events carry the level's name first, under kLevelName, then their own fields.
  static constexpr std::string_view kLevelStart = "level_start";
  static constexpr std::string_view kLevelComplete = "level_complete";
  static constexpr std::string_view kLevelQuit = "level_quit";
  // A skipped cutscene carries its name under kCutsceneName.
  static constexpr std::string_view kCutsceneSkip = "cutscene_skip";
  static constexpr std::string_view kLevelName = "level_name";
  // Advertisement events carry kAdRewarded ("True"/"False"), kAdNetwork and kAdPlacement first,
  // then their own fields.
  static constexpr std::string_view kAdStart = "ad_start";
  static constexpr std::string_view kAdComplete = "ad_complete";
  static constexpr std::string_view kAdSkip = "ad_skip";
  static constexpr std::string_view kAdRewarded = "rewarded";
  static constexpr std::string_view kAdNetwork = "network";
  static constexpr std::string_view kAdPlacement = "placement";
  static constexpr std::string_view kCutsceneName = "cutscene_name";

  virtual ~Analytics() = default;
  virtual void Send(const Event& event) = 0;

  // The process-wide service; one that drops every event until the app installs another.
  // Main thread only.
  static Analytics& Service();
  // Installs `service` (nullptr: back to dropping events) and hands back the one it replaces,
  // which is null when that was the built-in default.
  static std::unique_ptr<Analytics> Install(std::unique_ptr<Analytics> service);
};

}  // namespace engine
