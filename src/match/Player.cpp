#include "match/Player.h"

#include <utility>

#include "economy/BallCharacteristics.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/net/NetworkManager.h"
#include "engine/physics/Rigidbody.h"
#include "match/Ball.h"
#include "match/GameManager.h"
#include "match/LocalPlayerRole.h"
#include "match/PlayGround.h"
#include "match/Referee.h"

namespace bocce {
namespace {

int ToScore(engine::PackedUInt score) { return static_cast<int>(score.value); }

}  // namespace

void Player::RegisterNetwork(engine::NetworkClass<Player>& net) {
  net.RegisterCommand(kCmdSetClientBallCharacteristics, "CmdSetClientBallCharacteristics",
                      &Player::CmdSetClientBallCharacteristics);
  net.RegisterCommand(kCmdSetPlayerName, "CmdSetPlayerName", &Player::CmdSetPlayerName);
  net.RegisterCommand(kCmdSpawnBalls, "CmdSpawnBalls", &Player::CmdSpawnBalls);
  net.RegisterCommand(kCmdThrowBall, "CmdThrowBall", &Player::CmdThrowBall);
  net.RegisterCommand(kCmdShowBallLobValidLines, "CmdShowBallLobValidLines", &Player::CmdShowBallLobValidLines);

  net.RegisterRpc(kRpcSetClientBallCharacteristics, "RpcSetClientBallCharacteristics",
                  &Player::RpcSetClientBallCharacteristics);
  net.RegisterRpc(kRpcSetPlayerName, "RpcSetPlayerName", &Player::RpcSetPlayerName);
  net.RegisterRpc(kRpcSetThrowPosition, "RpcSetThrowPosition", &Player::RpcSetThrowPosition);
  net.RegisterRpc(kRpcSetBallThrown, "RpcSetBallThrown", &Player::RpcSetBallThrown);
  net.RegisterRpc(kRpcHandleScore, "RpcHandleScore", &Player::RpcHandleScore);
  net.RegisterRpc(kRpcHandleCurrentScore, "RpcHandleCurrentScore", &Player::RpcHandleCurrentScore);
  net.RegisterRpc(kRpcFlipPlaygroundSides, "RpcFlipPlaygroundSides", &Player::RpcFlipPlaygroundSides);
}

Player* Player::Local() {
  const engine::Runtime* runtime = engine::Runtime::Current();
  const engine::NetworkManager* manager = runtime ? engine::NetworkManager::Of(*runtime) : nullptr;
  const engine::NetworkIdentity* identity = manager ? manager->LocalPlayer() : nullptr;
  return identity ? identity->Owner().GetComponent<Player>() : nullptr;
}

bool Player::IsMe(BallOwner owner) { return LocalPlayerRole::IsMe(owner); }

void Player::CmdSetClientBallCharacteristics(std::string characteristicsId, bool server) {
  SendRpc(kRpcSetClientBallCharacteristics, characteristicsId, server);
}

void Player::CmdSetPlayerName(std::string name) { SendRpc(kRpcSetPlayerName, name); }

void Player::CmdSpawnBalls(BallOwner littleBallOwner) { SpawnBallsRequested.Emit(littleBallOwner); }

void Player::CmdThrowBall(glm::vec3 forcePosition, bool lobThrow, bool backSpin) {
  ThrowRequested.Emit(forcePosition, lobThrow, backSpin);
}

void Player::CmdShowBallLobValidLines(bool server, bool show) {
  const BallOwner side = server ? BallOwner::Server : BallOwner::Client;
  for (Ball* ball : Ball::PlayBalls()) {
    if (ball->Owner() == side) ball->SetDrawLobValidLine(show);
  }
}

void Player::RpcSetClientBallCharacteristics(std::string characteristicsId, bool server) {
  GameManager* gm = GameManager::Instance();
  if (server) {
    BallCharacteristics::SetServer(characteristicsId);
    if (gm) gm->SetServerReady();
  } else {
    BallCharacteristics::SetClient(characteristicsId);
    if (gm) gm->SetClientReady();
  }
}

void Player::RpcSetPlayerName(std::string name) { PlayerNameReceived.Emit(name); }

void Player::RpcSetThrowPosition(glm::vec3 position) {
  Ball* ball = Ball::Last();
  if (!ball) return;
  if (engine::Rigidbody* body = ball->Body()) {
    body->SetPosition(position);
  } else {
    ball->Object().SetPosition(position);
  }
}

void Player::RpcSetBallThrown(BallOwner owner) {
  if (Referee* referee = Referee::Instance()) referee->SetBallThrown(owner);
}

void Player::RpcHandleScore(engine::PackedUInt scoreServer, engine::PackedUInt scoreClient) {
  RoundScored.Emit(ToScore(scoreServer), ToScore(scoreClient));
}

void Player::RpcHandleCurrentScore(engine::PackedUInt scoreServer, engine::PackedUInt scoreClient) {
  CurrentScoreReceived.Emit(ToScore(scoreServer), ToScore(scoreClient));
}

void Player::RpcFlipPlaygroundSides() { PlayGround::FlipSides(); }

}  // namespace bocce
