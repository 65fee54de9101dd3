#pragma once

#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "engine/core/Signal.h"
#include "engine/net/NetworkBehaviour.h"
#include "engine/net/NetworkClass.h"
#include "engine/net/PackedUInt.h"
#include "match/MatchPause.h"
#include "match/ReplayRecord.h"
#include "services/BallOwner.h"
#include "services/SceneNames.h"

namespace engine {
class Camera;
class Collider;
class SceneObject;
}  // namespace engine

namespace bocce {

class Ball;
class PanelEndOfGame;
class PanelMessage;

// A device's side of a networked match: one per connection, created by the replication layer
// and kept across scene loads. Commands are sent by the device for its own player and carried
// out on the host; the host-to-client calls are sent by the host and carried out on every
// device, the host included (one network update after the send there). Single-device modes are
// a one-player host whose player also drives the computer's side.
//
// The local player sets the match up each time the match scene becomes active (the first entry
// of a match, and the reload that starts every later round); the host's player then runs the
// ball-by-ball loop: it asks the referee for the next ball, prepares it, lets the computer throw
// in its turn, and at the end of a round scores it, swaps the ends and reloads the scene.
class Player : public engine::NetworkBehaviour {
 public:
  static constexpr const char* kMatchScene = SceneNames::kMatch;
  static constexpr const char* kMainMenuScene = SceneNames::kMainMenu;
  // Seconds of game time between the end of a round and the reload that starts the next.
  static constexpr double kNextRoundDelay = 2.5;
  // The opening countdown, and its length in the tutorial.
  static constexpr int kIntroSeconds = 17;
  static constexpr int kTutorialIntroSeconds = 1;
  // The second press of a 2D aim.
  static constexpr int kSecondAimSeconds = 15;
  // Time to aim with the 3D aim and with the 2D aim.
  static constexpr int kAim3DSeconds = 30;
  static constexpr int kAim2DSeconds = 15;
  // Where the little ball is aimed before anyone chose a point: the middle of its area.
  static constexpr glm::vec3 kLittleBallAimStart{0.0f, 0.0f, -8.75f};
  // A drag moves the aim as the finger's point this many metres in front of the aim camera
  // moves, smoothed: each frame the aim's point closes this many times the frame's game seconds
  // of its gap to the finger's (a tenth per hundredth of a second, at most all of it).
  static constexpr float kAimPointDepth = 3.0f;
  static constexpr float kAimDragCatchUp = 10.0f;
  // The arrow keys move the aim point this many metres a second across the court (with Shift a
  // fifth of it, for the last centimetres); A and D move the ball this many metres sideways on
  // the throwing line, as a tap beside it would.
  static constexpr float kKeyAimMetresPerSecond = 1.2f;
  static constexpr float kKeyAimFineFactor = 0.2f;
  static constexpr float kKeyBallStep = 0.1f;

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
  static constexpr std::uint32_t kRpcRestart = 0x3E2A71C9;
  static constexpr std::uint32_t kRpcShowCloseCall = 0xC1D5EA11;
  // Game seconds the measuring view of a close call shows before the round's score is given.
  static constexpr double kCloseCallSeconds = 3.0;

  static void RegisterNetwork(engine::NetworkClass<Player>& net);

  // This device's own player: the local player of the replication layer of the runtime that is
  // running now (null when there is none).
  static Player* Local();
  // Whether `owner` is this device's side; the same answer as LocalPlayerRole::IsMe.
  static bool IsMe(BallOwner owner);

  // With 2D aim: the first press of the throw button was made and the second sweep runs.
  static bool aim2DSecond;
  // The panels of the loaded match scene, found when it is set up.
  static PanelEndOfGame* EndOfGamePanel();
  static PanelMessage* MessagePanel();

  // What a computer throw is made of.
  struct ComputerThrow {
    glm::vec3 forcePosition{0.0f};
    bool lobThrow = false;
    bool backSpin = false;
  };

  // A round as every device learns it (host terms), and the running score after it (host terms).
  struct RoundReport {
    int round = 0;
    int pointsServer = 0;
    int pointsClient = 0;
    int totalServer = 0;
    int totalClient = 0;
    BallOwner winner = BallOwner::None;
  };
  // Process-wide observers of the match, for the command line's report and tests.
  struct MatchEvents {
    engine::Signal<const RoundReport&> roundScored;
    // The computer is about to throw (host): its wait in seconds and the throw.
    engine::Signal<int, const ComputerThrow&> computerThrowScheduled;
    // The local player chose to leave the match (raised before the connection is closed).
    engine::Signal<> left;
    // The match starts again on this device (the host's restart).
    engine::Signal<> restarted;
    // This device has learnt both sides' ball sets: both are ready (once per match).
    engine::Signal<> bothReady;
    // A round ended in a close call: its measuring view shows, with the distances in metres of
    // the nearest ball of the host's side and of the other side.
    engine::Signal<float, float> closeCallShown;
  };
  static MatchEvents& Events();

  // The provisional score of the round as this device last showed it (local side first).
  static int CurrentScoreMe();
  static int CurrentScoreEnemy();
  // Rounds scored since the match began (on this device).
  static int RoundsPlayed();

  // The point this player aims at.
  glm::vec3 aimPosition{0.0f};
  // Templates of the round's balls.
  std::string ballTemplate;
  std::string ballLittleTemplate;
  // The scene in which this player last set a match up; tells a first entry from a reload.
  const std::string& PrevSceneName() const { return prevSceneName_; }

  // Turn flow.
  void PrepareNextBall();
  void ThrowBall();
  // The throw button's work with the aim point given instead of the court's aim marker: what a
  // player that picks its point exactly (the computer's level playing this side) throws with.
  void ThrowBallAt(const glm::vec3& aim);
  // A replay's throw in place of the person's or the computer's: the ball is put where it stood
  // and thrown with the recorded aim point, kind and perks, by the side that threw it then.
  void ThrowRecorded(const ReplayRecord::Throw& recorded);
  // A ball became the current ball: the local side's starts aiming.
  void StartAim();
  // Shows or hides the lob valid lines of this side's opponent's balls.
  void ShowLobValidLines(bool show);
  // One frame of the court's 3D or 2D aim around `hitPoint`, with the HUD's lob, focus-aim and
  // steady-aim toggles.
  void Show3DAim(const glm::vec3& hitPoint);
  void Show2DAim(const glm::vec3& hitPoint, bool secondPhase);

  // Set-up and exit.
  void OnSceneActivated(const engine::Scene& oldScene, const engine::Scene& newScene);
  void SpawnScene();
  void SetReady();
  void SetPlayerName(const std::string& name);
  // The ball objects of a round in spawn order: the server's, the client's, the little ball.
  std::vector<engine::SceneObject*> InternalSpawnBalls(BallOwner littleBallOwner);
  void AskToExit();
  void Restart();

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
  // The measuring view of a close call, before the round's score (distances in micrometres: the
  // replication layer carries no floats but positions).
  void RpcShowCloseCall(std::int32_t serverMicrometres, std::int32_t clientMicrometres);
  // The other device starts the match again (the host has already, before it sent this).
  void RpcRestart();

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

  // Everything static back to the start of the process. For tests.
  static void ResetForTesting();

  void Awake() override;
  void OnDestroy() override;

 private:
  // The local player, and the host's end of the connection.
  bool IsLocalPlayer() const;
  bool OnHost() const;
  static bool IsNetworkedMatch();
  void FirstEntry(const std::string& sceneName);
  void BeginRecording();
  void FindPanels();
  void WireHud();
  void StartIntro();
  static void ShowBallSetButton(bool show);
  // The ball-set drop-down closed and its button hidden, once both sides have their sets.
  static void CloseBallPicker();
  void WaitUntilBothReady();
  void IntroFinished();
  // What a restart clears on each device: the ready flags, the round's balls, the score and the
  // rounds counted, and the host's pending computer throw and next-round reload.
  void InternalRestart();
  void ScheduleComputerThrow(int scoreHuman);
  void SpendPerks(bool lobThrow);
  // Host, at the end of a round: back to the throwing camera, and the round's score to everyone.
  void GiveRoundScore(int scoreServer, int scoreClient);
  static void SpendPerkUses(bool lobThrow, bool focusAim, bool steadyAim, bool backSpin);
  void ShowEndOfGame(BallOwner winner);
  void ReportLevelEvent(std::string_view event, bool withScore, bool withWin, BallOwner winner) const;
  void OnExitAnswered(int button);
  // The exit question is open from the exit button until it is answered, across the round's
  // reload; a single-device match stands still meanwhile.
  void CloseExitQuestion();
  void FadeMusic(float volume);
  // Each frame: a tap in the thrower's area moves the ball sideways, a drag moves the chosen
  // point, and the chosen point goes to the court's 3D or 2D aim, which adds the ball set's aim
  // error. Stopped by name ("Aim") when the ball is thrown.
  engine::Routine Aim();
  // Host: a tap that began this frame on the court inside the throwing bounds, not over the UI,
  // puts the current ball at the tapped x on every device.
  void MoveBallOnTap(const engine::Collider* court, glm::vec2 screenPosition);
  // The drag step; `pointPrev` is the smoothed finger point of the last frame, zero when no drag
  // is under way.
  void DragAim(const engine::Camera* aimCamera, glm::vec2 screenPosition, glm::vec3& pointPrev);
  // The keyboard's aim step, while the HUD gives the arrows to the aim (see KeyboardShortcuts).
  void KeyAim(const engine::Camera* aimCamera);
  void ShowAim();

  std::string prevSceneName_;
  engine::ScopedConnection<const engine::Scene&, const engine::Scene&> sceneChanged_;
  engine::RoutineHandle computerThrow_;
  bool exitQuestionOpen_ = false;
  MatchPause exitPause_;
};

}  // namespace bocce
