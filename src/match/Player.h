#pragma once

#include <cstdint>
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Signal.h"
#include "engine/net/NetworkBehaviour.h"
#include "engine/net/NetworkClass.h"
#include "engine/net/PackedUInt.h"
#include "match/BallOwner.h"

namespace bocce {

// A device's side of a networked match: one per connection, created by the replication layer.
// Commands are sent by the device for its own player and carried out on the host; the
// host-to-client calls are sent by the host and carried out on every device, the host included
// (one network update after the send there).
//
// The calls that belong to the turn flow and the match set-up only announce themselves here,
// through the signals below, which those parts of the game connect to.
class Player : public engine::NetworkBehaviour {
 public:
  // Commands.
  static constexpr std::uint32_t kCmdSetClientBallCharacteristics = 0x6A46BA0D;
  static constexpr std::uint32_t kCmdSetPlayerName = 0x7B5D054D;
  static constexpr std::uint32_t kCmdSpawnBalls = 0x8A8DBDBA;
  static constexpr std::uint32_t kCmdThrowBall = 0xB70F03C4;
  static constexpr std::uint32_t kCmdShowBallLobValidLines = 0xDF158705;
  // Host-to-client calls.
  static constexpr std::uint32_t kRpcSetClientBallCharacteristics = 0xBCDB60E3;
  static constexpr std::uint32_t kRpcSetPlayerName = 0x15864D37;
  static constexpr std::uint32_t kRpcSetThrowPosition = 0x5C874E24;
  static constexpr std::uint32_t kRpcSetBallThrown = 0x040E8952;
  static constexpr std::uint32_t kRpcHandleScore = 0x48BE05B3;
  static constexpr std::uint32_t kRpcHandleCurrentScore = 0x6D4B3658;
  static constexpr std::uint32_t kRpcFlipPlaygroundSides = 0x987C503D;

  static void RegisterNetwork(engine::NetworkClass<Player>& net);

  // This device's own player: the local player of the replication layer of the runtime that is
  // running now (null when there is none).
  static Player* Local();
  // Whether `owner` is this device's side; the same answer as LocalPlayerRole::IsMe.
  static bool IsMe(BallOwner owner);

  // Commands (bodies run on the host).
  void CmdSetClientBallCharacteristics(std::string characteristicsId, bool server);
  void CmdSetPlayerName(std::string name);
  void CmdSpawnBalls(BallOwner littleBallOwner);
  void CmdThrowBall(glm::vec3 forcePosition, bool lobThrow, bool backSpin);
  void CmdShowBallLobValidLines(bool server, bool show);

  // Host-to-client calls (bodies run on every device).
  void RpcSetClientBallCharacteristics(std::string characteristicsId, bool server);
  void RpcSetPlayerName(std::string name);
  void RpcSetThrowPosition(glm::vec3 position);
  void RpcSetBallThrown(BallOwner owner);
  void RpcHandleScore(engine::PackedUInt scoreServer, engine::PackedUInt scoreClient);
  void RpcHandleCurrentScore(engine::PackedUInt scoreServer, engine::PackedUInt scoreClient);
  void RpcFlipPlaygroundSides();

  // Host: a player asked for the round's balls, the little ball going to `littleBallOwner`.
  engine::Signal<BallOwner> SpawnBallsRequested;
  // Host: a player throws the current ball.
  engine::Signal<const glm::vec3&, bool, bool> ThrowRequested;
  // Every device: the name of this player arrived.
  engine::Signal<const std::string&> PlayerNameReceived;
  // Every device: the round was scored (host terms: server's points, client's points).
  engine::Signal<int, int> RoundScored;
  // Every device: the provisional score of the round so far (host terms).
  engine::Signal<int, int> CurrentScoreReceived;
};

}  // namespace bocce
