#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SystemLanguage.h"

namespace bocce {

// A match started straight from the command line.
enum class MatchMode { SinglePlayer, LanHost, LanJoin, Online };

// What the command line asked for.
struct AppOptions {
  bool headless = false;
  bool realtime = false;
  bool fixedStep = false;  // a window frame advances the game by 1/60 s, however long it took
  bool help = false;
  bool profileShow = false;             // print the stored profile as JSON and exit
  std::optional<std::uint64_t> frames;  // stop after this many frames
  std::optional<std::string> dataDir;
  // Override the values of "services.json" in the data directory (see PlatformSetup).
  std::optional<std::string> cloudDir;
  std::optional<std::string> platform;  // "desktop", "android" or "ios"
  std::optional<std::string> onlineCheckUrl;
  std::optional<std::string> matchmakerUrl;  // the match-making service of online play
  std::optional<std::uint64_t> seed;
  engine::LogLevel logLevel = engine::LogLevel::Info;
  std::optional<engine::SystemLanguage> language;  // instead of the device's language
  // Saved as PNG at the end of the last frame (--frames, 1 when not given); needs the window.
  std::optional<std::string> screenshot;
  // Draw every map's list picture into this folder (under Textures/Maps) and exit.
  std::optional<std::string> mapPictures;
  std::optional<std::string> view;  // a still view to look at instead of the game ("court")
  std::optional<MatchMode> match;
  std::string joinAddress;     // the host to join (LanJoin); empty: the first host heard
  std::uint16_t port = 55000;  // where a LAN host listens and a LAN client connects
  bool autoplay = false;       // the computer plays the local side; the run ends with the match
  std::string difficulty = "Medium";
  int map = 0;  // index into the map list
  // Trials and tests: the host's autoplayer presses Restart at these moments ("ball:N,wait:N").
  std::string autoplayRestarts;
  // Trials and tests: a LAN guest activates each scene the host orders this many real seconds
  // late, as a slow device does.
  double sceneLoadDelay = 0.0;
  bool version = false;  // print the version and exit
  // Play the replay file back instead of a new match (single player, with its map and sets).
  std::optional<std::string> replay;
  // A window replay's speed at the start: one of ReplaySpeed::kSpeeds.
  double replaySpeed = 1.0;
  // In a window, the autoplayer's game frames (1/60 s each) for every frame shown.
  int autoplaySpeed = 1;
};

}  // namespace bocce
