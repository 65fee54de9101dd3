#pragma once

// The local-network lobby as a player reaches it, for the scene tests: from the main menu into
// the lobby, and on to hosting there. Announcements stay on this machine's loopback.

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/net/NetworkManager.h"
#include "net/DiscoveryConfig.h"
#include "net/MatchMaker.h"
#include "scenes/GameSession.h"

namespace bocce {

// Announcements on loopback, on a port of the test's own; a host takes any free port.
inline void KeepLanDiscoveryOnLoopback(std::uint16_t discoveryPort) {
  DiscoveryConfig::BroadcastAddressOverride() = "127.255.255.255";
  DiscoveryConfig::Settings().port = discoveryPort;
  MatchMaker::SetPort(0);
}

inline void EnterLanLobby(GameSession& game) {
  ASSERT_TRUE(game.RunUntil([&] { return game.Scene() == "MainMenuScene"; }, 5.0));
  game.Frames(2);
  game.Script().TapElement("ButtonLocal");
  ASSERT_TRUE(game.Play());
  ASSERT_TRUE(game.RunUntil([&] { return game.Scene() == "LobbyScene"; }, 3.0));
  game.Frames(2);
}

// Into the lobby and its host button, until this device serves.
inline void HostFromLanLobby(GameSession& game) {
  EnterLanLobby(game);
  if (::testing::Test::HasFatalFailure())
    return;
  game.Script().TapElement("ButtonStartHost");
  ASSERT_TRUE(game.Play());
  engine::NetworkManager* network = engine::NetworkManager::Of(game.Runtime());
  ASSERT_NE(network, nullptr);
  ASSERT_TRUE(game.RunUntil([&] { return network->IsServer(); }, 2.0));
}

}  // namespace bocce
