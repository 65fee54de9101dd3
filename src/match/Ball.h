#pragma once

#include <functional>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Signal.h"
#include "engine/net/NetworkBehaviour.h"
#include "engine/net/NetworkClass.h"
#include "engine/net/SyncVar.h"
#include "services/BallOwner.h"

namespace engine {
class Material;
class PhysicMaterial;
class Rigidbody;
struct Collision;
}  // namespace engine

namespace bocce {

class BallCharacteristics;

// One bocce ball of the match scene: the little target ball or one of the eight regular balls.
// The host owns its physics and its rules; the statics keep the bookkeeping of the round.
//
// Networked as class "Ball": the host owns the three synchronised variables, and the steps that
// must happen on both devices travel as host-to-client calls without arguments. Without a
// running replication layer (a bare court in tests and tools) the ball plays on its own.
class Ball : public engine::NetworkBehaviour {
 public:
  static constexpr std::uint32_t kRpcPrepareForThrow = 0x92C3D4CF;
  static constexpr std::uint32_t kRpcPrepare = 0x0FC7E312;
  static constexpr std::uint32_t kRpcResetPosition = 0xEC023D63;
  static constexpr std::uint32_t kRpcUpdatePosition = 0x84BEB4A7;
  static constexpr std::uint32_t kRpcCollectPoints = 0xADCF8478;
  static constexpr std::uint32_t kRpcHide = 0x0226BB17;
  // Dirty bits of the synchronised variables.
  static constexpr std::uint32_t kOwnerBit = 1;
  static constexpr std::uint32_t kDrawLobValidLineBit = 2;
  static constexpr std::uint32_t kStandPositionBit = 4;

  static void RegisterNetwork(engine::NetworkClass<Ball>& net);

  // Where the ball goes when it is taken for a throw: the same spot for both sides (the court
  // is turned instead).
  static constexpr glm::vec3 kThrowingSpot{0.0f, 0.2f, 6.7f};
  // Aim points are raised by the ball's radius so that the destination is the ball's centre.
  static constexpr float kRegularRadius = 0.05f;
  static constexpr float kLittleRadius = 0.02f;

  explicit Ball(bool isLittleBall = false) : isLittleBall_(isLittleBall) {}

  // Synchronised state, set by the host (owner and stand position at spawn).
  BallOwner Owner() const { return owner_.Get(); }
  void SetOwner(BallOwner owner) { owner_.Set(owner); }
  const glm::vec3& StandPosition() const { return standPosition_.Get(); }
  void SetStandPosition(const glm::vec3& p) { standPosition_.Set(p); }
  bool DrawLobValidLine() const { return drawLobValidLine_.Get(); }

  bool IsLittleBall() const { return isLittleBall_; }
  const BallCharacteristics* Characteristics() const { return characteristics_; }
  bool LobThrow() const { return lobThrow_; }
  bool BackSpin() const { return backSpin_; }
  bool IsMoving() const { return isMoving_; }
  bool IsOut() const { return isOut_; }
  float LobThrowHitDistance() const { return lobThrowHitDistance_; }
  const glm::vec3& InitialPosition() const { return initialPosition_; }
  const glm::vec3& ThrowDestination() const { return throwDestination_; }
  bool WasCollisionDetected() const { return wasCollisionDetected_; }
  bool SlowMotionHitCamRequired() const { return slowMotionHitCamRequired_; }
  // The stopped check sets it for a lob; tests set boundary distances with it directly.
  void SetLobThrowHitDistance(float distance) { lobThrowHitDistance_ = distance; }

  // Inside the legal bounds of the court and not frozen.
  bool InPlayGround() const;
  // Distance from the saved position to where the ball is now.
  float MovedDistance() const;
  // The ball belongs to the local side.
  bool IsMyBall() const;
  glm::vec3 Position() const;
  engine::Rigidbody* Body() const;
  // The ball's scene object (Owner() is the side it belongs to).
  engine::SceneObject& Object() const { return engine::Component::Owner(); }
  // The surface of the ball's collider, its own (not shared with other balls): the bounciness of
  // the side's ball set goes on it before each throw.
  const std::shared_ptr<engine::PhysicMaterial>& BallMaterial() const { return physicMaterial_; }

  // Round bookkeeping.
  static Ball* Last();
  static Ball* LittleBall();
  static Ball* SlowMotionHittedBall();
  // A fresh list of the regular balls taken this round and not hidden.
  static std::vector<Ball*> PlayBalls();
  static std::vector<Ball*> WaitingBalls();
  // Empties the waiting and play lists before a round's balls are spawned.
  static void ResetVars();
  // Everything static back to the start of the process, the throw's pending callback and the
  // notifications' subscribers included. For tests, which start a fresh runtime per case.
  static void ResetForTesting();

  // Host: picks the next ball (the little ball, or the first waiting ball of `owner`, or any
  // waiting ball) and puts it on the throwing spot.
  static Ball* Prepare(bool littleBall, BallOwner owner);
  // Host: throws Last; `stopped` runs once when every ball has come to rest.
  void Throw(glm::vec3 aimPosition, bool lobThrow, bool backSpin, std::function<void()> stopped);
  void ResetPosition();
  void UpdatePosition();
  void Hide();
  void SetDrawLobValidLine(bool draw);

  // Paints a ball model with a ball set; the local side's balls glow. A ball of a side in a
  // match also carries its side's pattern (SidePattern); previews pass no side.
  static void AdjustRenderer(engine::Material& material, const BallCharacteristics& characteristics,
                             bool drawMyBallMark, BallOwner side = BallOwner::None);
  // What tells the sides apart whatever their sets' colours: "stripes" for the host's side,
  // "dots" for the other; empty for no side. The set's texture path followed by "_" and the
  // pattern is the patterned texture (the normal map is the set's own).
  static std::string SidePattern(BallOwner side);

  // The internal steps that the host-to-client calls run on every device.
  void InternalPrepare();
  void InternalPrepareForThrow();
  void InternalResetPosition();
  void InternalUpdatePosition();
  void InternalCollectPoints();
  void InternalHide();
  void OnDrawLobValidLine(bool draw);

  // Notifications for the presentation (HUD, camera, audio, aiming), which subscribe when they
  // exist; with nobody listening, a ball plays on its own.
  struct Events {
    engine::Signal<Ball&> prepared;                            // became the current ball
    engine::Signal<Ball&, const engine::Collision&> collided;  // touched something (its tag in the collision)
    engine::Signal<Ball&> celebrate;           // a throw of the local side ended near the little ball
    engine::Signal<Ball&> slowMotionHit;       // a lob is about to hit the aimed-at ball
    engine::Signal<Ball&, bool> lobValidLine;  // show or hide the ball's lob valid line
  };
  static Events& Notifications();

  void Start() override;
  void OnStartServer() override;
  void OnStartClient() override;
  void Update() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnDestroy() override;

 private:
  void StartOnce();
  void Initialize();
  void PrepareForThrow();
  void CollectPoints();
  // In networked play, the host sends the call that repeats a step on every device.
  void Mirror(std::uint32_t rpc);
  void DetectSlowMotionHitCamRequired();
  void UpdatePresentation();
  void StartMoving(double now);
  void DetectStop();
  void StoppedCheck();
  void Freeze(bool frozen);
  void EndSlowMotion();
  // A lob's first touch of the ground: it digs in (see kLobLandingKeep).
  void LandInSand(engine::Rigidbody& body, const glm::vec3& groundNormal);

  engine::SyncVar<BallOwner> owner_{BallOwner::None};
  engine::SyncVar<bool> drawLobValidLine_{false};
  engine::SyncVar<glm::vec3> standPosition_{glm::vec3(0.0f)};
  bool isLittleBall_ = false;
  bool started_ = false;
  const BallCharacteristics* characteristics_ = nullptr;
  engine::Ref<engine::Rigidbody> rigidbodyBall_;
  std::shared_ptr<engine::PhysicMaterial> physicMaterial_;
  glm::vec3 initialPosition_{0.0f};
  glm::vec3 throwDestination_{0.0f};
  bool wasCollisionDetected_ = false;
  bool slowMotionHitCamRequired_ = false;
  bool lobThrow_ = false;
  bool backSpin_ = false;
  bool isMoving_ = false;
  // A steered toss reached its destination: the steering is over.
  bool tossArrived_ = false;
  // A lob touched the ground for the first time (and dug in there).
  bool lobLanded_ = false;
  // Game time at which the last throw set this ball moving.
  double movingSince_ = 0.0;
  bool isOut_ = false;
  float lobThrowHitDistance_ = 0.0f;
  // This ball slowed the game down and has not yet set it back.
  bool slowMotionActive_ = false;
};

}  // namespace bocce
