#pragma once

namespace engine {
class NetworkManager;
class Runtime;
}  // namespace engine

namespace bocce {

// Sets a device's replication layer up for a match: the networked classes "Player" and "Ball"
// (on the reliable channel), the player template built for each connection, and the answer to
// LocalPlayerRole::IsHost (whether the layer of the runtime running now is a host; true when
// that runtime has no running layer). The ball templates come from CourtTemplate::Register.
class MatchNetwork {
 public:
  static constexpr const char* kPlayerTemplate = "Player";

  static void Register(engine::Runtime& runtime, engine::NetworkManager& network);
  // The host query alone (also done by Register).
  static void InstallHostQuery();
};

}  // namespace bocce
