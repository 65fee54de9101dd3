/*
 * Runs the match on each device, from the scene's activation through intro, turns and scoring to
 * the next round or the end panel. The host decides and tells every device through rpcs; a guest
 * sends commands. Once both sides are ready, the host spawns the balls and enters a loop:
 * PrepareNextBall puts a ball up, a person, the computer or a replay throws it through
 * CmdThrowBall, and the throw's callback leads back to PrepareNextBall. The scene is reloaded for
 * every round, so what must last longer sits in statics or in the player object.
 */
#include "match/Player.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>
#include <utility>

#include "economy/BallCharacteristics.h"
#include "economy/Settings.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/net/NetworkManager.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Ray.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/services/Analytics.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Extensions.h"
#include "engine/ui/InputHelper.h"
#include "engine/ui/Toggle.h"
#include "match/Ball.h"
#include "match/CloseCall.h"
#include "match/ComputerAi.h"
#include "match/CourtTemplate.h"
#include "match/MatchAnalytics.h"
#include "match/MatchRecorder.h"
#include "match/PlayGround.h"
#include "match/Referee.h"
#include "match/hud/ButtonReward.h"
#include "match/hud/CameraPlayStateController.h"
#include "match/hud/CloseCallView.h"
#include "match/hud/CountDown.h"
#include "match/hud/DropDownControl.h"
#include "match/hud/HUD.h"
#include "match/hud/MatchCameraBuilder.h"
#include "match/hud/PanelEndOfGame.h"
#include "match/hud/PanelMessage.h"
#include "match/hud/PlayerNames.h"
#include "net/GameNetworkLobbyManager.h"
#include "services/AudioManager.h"
#include "services/AudioManagerMusic.h"
#include "services/ClickEvent.h"
#include "services/GameManager.h"
#include "services/LocalPlayerRole.h"
#include "services/Localization.h"

namespace bocce {
namespace {

using CameraState = CameraPlayStateController::State;

int ToScore(engine::PackedUInt score) {
  return static_cast<int>(score.value);
}
// A negative score is sent as 0; cast straight to unsigned, -1 would arrive as 4294967295.
engine::PackedUInt ToWire(int score) {
  return engine::PackedUInt{static_cast<std::uint32_t>(std::max(0, score))};
}

// The match's statics that outlive the scene: the panels of the loaded scene and what the HUD
// last showed.
struct MatchState {
  engine::Ref<PanelEndOfGame> panelEndOfGame;
  engine::Ref<PanelMessage> panelMessage;
  int currentScoreMe = 0;
  int currentScoreEnemy = 0;
  int rounds = 0;
};

MatchState& State() {
  static MatchState state;
  return state;
}

void ChangeCamera(CameraState state, bool force) {
  if (CameraPlayStateController* camera = CameraPlayStateController::Instance())
    camera->ChangeState(state, force);
}

// The music's volume while it plays, and how long the mute toggle fades it.
constexpr float kMusicVolume = 0.3f;
constexpr float kMusicFadeSeconds = 1.0f;

// What one run of the aiming loop works with: the court's surface (the object tagged
// "PlayGround"), hit by rays from the main camera, and the aim camera ("AimCamera" below
// "Camera"), through which finger positions become points in front of it.
struct AimRig {
  engine::Ref<engine::Collider> court;
  engine::Ref<engine::Camera> aimCamera;
};

// A root with the right name but no camera below it does not end the search; later roots are still
// tried.
engine::Camera* FindAimCamera(const engine::Runtime& world) {
  for (engine::SceneObject* root : world.RootObjects()) {
    if (root->Name() != MatchCameraBuilder::kAimCameraParentName)
      continue;
    if (engine::SceneObject* object =
            engine::Extensions::FindObject(root, MatchCameraBuilder::kAimCameraName)) {
      if (auto* camera = object->GetComponent<engine::Camera>())
        return camera;
    }
  }
  return nullptr;
}

// A missing part is logged once per aiming run and left empty. MoveBallOnTap, DragAim and KeyAim
// each check for it, so the other ways to aim keep working.
AimRig FindAimRig(const engine::Runtime& world) {
  AimRig rig;
  if (engine::SceneObject* ground = world.FindWithTag("PlayGround"))
    rig.court = engine::Ref<engine::Collider>(ground->GetComponent<engine::Collider>());
  rig.aimCamera = engine::Ref<engine::Camera>(FindAimCamera(world));
  if (!rig.court)
    engine::Log::Warning("Player: the court has no collider tagged 'PlayGround'; taps do not move the ball.");
  if (!rig.aimCamera)
    engine::Log::Warning("Player: the scene has no 'Camera/AimCamera'; drags do not move the aim.");
  return rig;
}

// The HUD's aim switches as they stand in one frame. Without a HUD, or for a toggle it lacks, the
// value is off.
struct AimToggles {
  bool lob = false;
  bool focus = false;
  bool steady = false;
};

AimToggles ReadAimToggles() {
  const HUD* hud = HUD::Instance();
  if (!hud)
    return {};
  auto on = [](const engine::Toggle* toggle) { return toggle && toggle->IsOn(); };
  return {on(hud->ToggleLob()), on(hud->ToggleFocusAim()), on(hud->ToggleSteadyAim())};
}

// Without a winner of the last round, the little ball goes to the server side.
BallOwner OrServer(BallOwner owner) {
  return owner == BallOwner::None ? BallOwner::Server : owner;
}

// The wait before the computer throws, whole seconds of game time, both ends included: the
// computer seems to think, longer when it pretends to be a person online.
int ComputerWaitSeconds(bool lobThrow) {
  const GameManager* gm = GameManager::Instance();
  const bool fake = gm && gm->IsFakeMp();
  if (!fake)
    return engine::Random::Range(1, 5);
  return lobThrow ? engine::Random::Range(7, 20) : engine::Random::Range(3, 15);
}

}  // namespace

bool Player::aim2DSecond = false;

// Ties each call's id to its name and handler, so both devices must register the same ids.
// Commands ask the host for something; rpcs carry its decision to the devices, the host's own copy
// included, and that copy arrives later rather than within SendRpc.
void Player::RegisterNetwork(engine::NetworkClass<Player>& net) {
  net.RegisterCommand(kCmdSetClientBallCharacteristics, "CmdSetClientBallCharacteristics",
                      &Player::CmdSetClientBallCharacteristics);
  net.RegisterCommand(kCmdSetPlayerName, "CmdSetPlayerName", &Player::CmdSetPlayerName);
  net.RegisterCommand(kCmdSpawnBalls, "CmdSpawnBalls", &Player::CmdSpawnBalls);
  net.RegisterCommand(kCmdThrowBall, "CmdThrowBall", &Player::CmdThrowBall);
  net.RegisterCommand(kCmdShowBallLobValidLines, "CmdShowBallLobValidLines",
                      &Player::CmdShowBallLobValidLines);

  net.RegisterRpc(kRpcSetClientBallCharacteristics, "RpcSetClientBallCharacteristics",
                  &Player::RpcSetClientBallCharacteristics);
  net.RegisterRpc(kRpcSetPlayerName, "RpcSetPlayerName", &Player::RpcSetPlayerName);
  net.RegisterRpc(kRpcSetThrowPosition, "RpcSetThrowPosition", &Player::RpcSetThrowPosition);
  net.RegisterRpc(kRpcSetBallThrown, "RpcSetBallThrown", &Player::RpcSetBallThrown);
  net.RegisterRpc(kRpcHandleScore, "RpcHandleScore", &Player::RpcHandleScore);
  net.RegisterRpc(kRpcHandleCurrentScore, "RpcHandleCurrentScore", &Player::RpcHandleCurrentScore);
  net.RegisterRpc(kRpcFlipPlaygroundSides, "RpcFlipPlaygroundSides", &Player::RpcFlipPlaygroundSides);
  net.RegisterRpc(kRpcRestart, "RpcRestart", &Player::RpcRestart);
  net.RegisterRpc(kRpcShowCloseCall, "RpcShowCloseCall", &Player::RpcShowCloseCall);
}

// Null at any missing link: no runtime, no network manager, or no local player yet. Callers must
// expect that early in start-up and after a shutdown.
Player* Player::Local() {
  const engine::Runtime* runtime = engine::Runtime::Current();
  const engine::NetworkManager* manager = runtime ? engine::NetworkManager::Of(*runtime) : nullptr;
  const engine::NetworkIdentity* identity = manager ? manager->LocalPlayer() : nullptr;
  return identity ? identity->Owner().GetComponent<Player>() : nullptr;
}

bool Player::IsMe(BallOwner owner) {
  return LocalPlayerRole::IsMe(owner);
}

PanelEndOfGame* Player::EndOfGamePanel() {
  return State().panelEndOfGame.Get();
}
PanelMessage* Player::MessagePanel() {
  return State().panelMessage.Get();
}

Player::MatchEvents& Player::Events() {
  static MatchEvents events;
  return events;
}

int Player::CurrentScoreMe() {
  return State().currentScoreMe;
}
int Player::CurrentScoreEnemy() {
  return State().currentScoreEnemy;
}
int Player::RoundsPlayed() {
  return State().rounds;
}

// Events() is a function static, so handlers connected by one test would otherwise still be called
// in the next.
void Player::ResetForTesting() {
  State() = MatchState{};
  aim2DSecond = false;
  Events().roundScored.DisconnectAll();
  Events().computerThrowScheduled.DisconnectAll();
  Events().left.DisconnectAll();
  Events().restarted.DisconnectAll();
  Events().bothReady.DisconnectAll();
  Events().closeCallShown.DisconnectAll();
}

bool Player::IsLocalPlayer() const {
  return Player::Local() == this;
}

bool Player::OnHost() const {
  return LocalPlayerRole::IsHost();
}

// False for the match that only pretends to be online: RpcSetPlayerName gets past this check
// before it asks for IsFakeMp.
bool Player::IsNetworkedMatch() {
  const GameManager* gm = GameManager::Instance();
  return gm && gm->IsMp();
}

// ---- Set-up ----

void Player::Awake() {
  if (ballTemplate.empty())
    ballTemplate = CourtTemplate::kBall;
  if (ballLittleTemplate.empty())
    ballLittleTemplate = CourtTemplate::kLittleBall;
  // Subscribed as soon as the object exists: a host orders the match scene right after its
  // player is made, before the player's first frame.
  sceneChanged_ = engine::ScopedConnection<const engine::Scene&, const engine::Scene&>(
      World().Scenes().ActiveSceneChanged(),
      [this](const engine::Scene& oldScene, const engine::Scene& newScene) {
        OnSceneActivated(oldScene, newScene);
      });
}

void Player::OnDestroy() {
  // The handler captures `this`, so it is disconnected before the object goes. The question is
  // closed as well, or the clock would stay paused with nobody left to resume it.
  sceneChanged_ = {};
  CloseExitQuestion();
}

// Runs for every load of the match scene, thus once per round. prevSceneName_ tells the cases
// apart: it is empty on arrival from another scene and makes FirstEntry reset everything; on a
// round's reload or a restart it already holds the name. Leaving the match clears it, so the next
// visit counts as new.
void Player::OnSceneActivated(const engine::Scene& /*oldScene*/, const engine::Scene& newScene) {
  if (newScene.name != kMatchScene || !IsLocalPlayer()) {
    prevSceneName_.clear();
    // Left without an answer (a lost partner, the end-of-game panel): nothing stays paused.
    CloseExitQuestion();
    return;
  }
  FindPanels();
  if (prevSceneName_ != newScene.name)
    FirstEntry(newScene.name);
  // Comes after FirstEntry, which may swap the ends back; SpawnScene turns the map by that flag.
  SpawnScene();
  // The HUD belongs to the scene just loaded, so its buttons are connected again for every round.
  WireHud();
  if (HUD* hud = HUD::Instance())
    hud->Hide();
  GameManager* gm = GameManager::Instance();
  // Both flags stay set between rounds, so from the second round on the intro is skipped and the
  // host goes straight on to the balls.
  const bool bothReady = gm->ServerReady() && gm->ClientReady();
  // The ball set is chosen before the match begins, not between its rounds.
  ShowBallSetButton(!bothReady);
  if (!bothReady)
    StartIntro();
  if (OnHost())
    WaitUntilBothReady();
  // The reload built a new panel: the question that was open on the old one is asked again.
  if (exitQuestionOpen_)
    AskToExit();
}

// The old references are dropped first, so a scene without a canvas leaves both panels empty
// instead of pointing into the scene before it.
void Player::FindPanels() {
  MatchState& state = State();
  state.panelEndOfGame = {};
  state.panelMessage = {};
  engine::SceneObject* canvas = World().Find("Canvas");
  if (!canvas) {
    engine::Log::Error("Player: the match scene has no 'Canvas'; no end-of-game or message panel.");
    return;
  }
  if (engine::SceneObject* o = engine::Extensions::FindObject(canvas, "PanelEndOfGame"))
    state.panelEndOfGame = engine::Ref<PanelEndOfGame>(o->GetComponent<PanelEndOfGame>());
  if (engine::SceneObject* o = engine::Extensions::FindObject(canvas, "PanelMessage"))
    state.panelMessage = engine::Ref<PanelMessage>(o->GetComponent<PanelMessage>());
}

// Clears what statics and services still hold from an earlier match. The recording begins here,
// before any side reports ready, because MatchRecorder::NoteSets ignores the ball sets when no
// record exists.
void Player::FirstEntry(const std::string& sceneName) {
  AudioManager::ResetGenderVoice();
  GameManager::Instance()->Reset();
  Referee* referee = Referee::Instance();
  referee->ResetBalls();
  referee->ResetScore(true);
  BallCharacteristics::Reset(true);
  ButtonReward::Reset();
  // The flag is static, and a match with an odd number of finished rounds leaves the ends swapped.
  if (PlayGround::SidesFlipped())
    PlayGround::FlipSides();
  State().rounds = 0;
  prevSceneName_ = sceneName;
  BeginRecording();
  if (HUD* hud = HUD::Instance()) {
    if (DropDownControl* dropDown = hud->DropDownSelectBall())
      dropDown->Show();
    if (engine::Button* skip = hud->ButtonSkipIntro())
      skip->Owner().SetActive(true);
  }
  ReportLevelEvent(engine::Analytics::kLevelStart, false, false, BallOwner::None);
}

// The host's recorder starts on every new match: the first entry and each restart.
void Player::BeginRecording() {
  if (!OnHost())
    return;
  const GameManager* gm = GameManager::Instance();
  MatchRecorder::BeginMatch(gm->CurrentBocceMapTemplate(),
                            std::string(GameManager::DifficultyName(gm->DifficultyLevel())));
}

// Half a turn about y sends (x, y, z) to (-x, y, -z), so the end at z = 8.75 comes to lie at z =
// -8.75. Court coordinates stay fixed, and the bounds in PlayGround hold for both orientations.
void Player::SpawnScene() {
  const std::string& map = GameManager::Instance()->CurrentBocceMapTemplate();
  const glm::quat turn = PlayGround::SidesFlipped()
                             ? glm::angleAxis(glm::pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f))
                             : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  if (!World().Instantiate(map, glm::vec3(0.0f), turn))
    engine::Log::Error("Player: the map template '" + map + "' could not be built.");
}

void Player::WireHud() {
  HUD* hud = HUD::Instance();
  if (!hud) {
    engine::Log::Error("Player: the match scene has no HUD.");
    return;
  }
  if (engine::Button* b = hud->ButtonThrow())
    b->OnClick().Connect([this] { ThrowBall(); });
  if (engine::Toggle* mute = hud->ToggleMuteMusic()) {
    // With music switched off in the settings the toggle shows muted and cannot be changed. It is
    // set without notification, and before the handler is connected, so no fade is started.
    if (!Settings::Data().PlayMusic) {
      mute->SetIsOnWithoutNotify(true);
      mute->SetInteractable(false);
    }
    mute->OnValueChanged().Connect([this](bool muted) { FadeMusic(muted ? 0.0f : kMusicVolume); });
  }
  if (engine::Button* b = hud->ButtonExit())
    b->OnClick().Connect([this] { AskToExit(); });
  if (engine::Button* b = hud->ButtonSkipIntro()) {
    b->OnClick().Connect([this] {
      if (CountDown* countDown = CountDown::Instance())
        countDown->StopCount(false, true);
      engine::Analytics::Event skip{std::string(engine::Analytics::kCutsceneSkip),
                                    {{std::string(engine::Analytics::kCutsceneName), "Intro"}}};
      engine::Analytics::Service().Send(skip);
    });
  }
  if (engine::Button* b = hud->ButtonRestart())
    b->OnClick().Connect([this] { Restart(); });
  if (engine::Toggle* lob = hud->ToggleLob()) {
    // A change of the lob toggle goes to the host, which owns the lines, and to this device's
    // camera, which frames a lob differently from a toss.
    lob->OnValueChanged().Connect([this](bool value) {
      ShowLobValidLines(value);
      if (CameraPlayStateController* camera = CameraPlayStateController::Instance())
        camera->SetThrowType(false, value);
    });
  }
}

void Player::FadeMusic(float volume) {
  if (AudioManagerMusic* music = AudioManagerMusic::Instance())
    music->SetVolume(0.0f, kMusicFadeSeconds, volume);
}

void Player::ShowBallSetButton(bool show) {
  const HUD* hud = HUD::Instance();
  const DropDownControl* dropDown = hud ? hud->DropDownSelectBall() : nullptr;
  if (engine::Button* button = dropDown ? dropDown->button.Get() : nullptr)
    button->Owner().SetActive(show);
}

// Hides the open list and the button that opens it, since the sets are fixed once both sides are
// ready.
void Player::CloseBallPicker() {
  if (HUD* hud = HUD::Instance()) {
    if (DropDownControl* dropDown = hud->DropDownSelectBall())
      dropDown->Hide();
  }
  ShowBallSetButton(false);
}

void Player::StartIntro() {
  ChangeCamera(CameraState::Showmap, true);
  CountDown* countDown = CountDown::Instance();
  const GameManager* gm = GameManager::Instance();
  const int seconds = gm->IsTutorial() ? kTutorialIntroSeconds : kIntroSeconds;
  // Without a countdown nothing would ever call IntroFinished, this side would never be ready, and
  // the match would wait forever; so the intro ends at once.
  if (!countDown) {
    engine::Log::Error("Player: the match scene has no countdown; the intro ends at once.");
    IntroFinished();
    return;
  }
  countDown->StartCount(0, seconds, engine::Guard(this, &Player::IntroFinished));
}

// The name goes out before the ready report, so on the ordered channel it is known by the time the
// match can begin.
void Player::IntroFinished() {
  if (HUD* hud = HUD::Instance()) {
    if (engine::Button* skip = hud->ButtonSkipIntro())
      skip->Owner().SetActive(false);
  }
  SetPlayerName(Settings::Data().PlayerName);
  SetReady();
}

// Only the host arms this, on each load of the scene. The balls must be spawned before
// PrepareNextBall, which picks one of them. CmdSpawnBalls is called directly because the host is
// already where commands run.
void Player::WaitUntilBothReady() {
  GameManager::Instance()->DetectReadyToPlay(engine::Guard(this, [](Player& player) {
    CloseBallPicker();
    player.CmdSpawnBalls(OrServer(Referee::Instance()->LastRoundWinner()));
    player.PrepareNextBall();
  }));
}

// Each side announces its ball set, and that announcement marks it ready. In a match on one device
// the host also chooses for the opponent, either the set from the replay or a random one.
void Player::SetReady() {
  if (OnHost()) {
    if (!IsNetworkedMatch()) {
      if (MatchRecorder::Playing()) {
        // A replay is played with the sets it was recorded with, on both sides.
        BallCharacteristics::SetServer(MatchRecorder::PlaybackRecord().setServer);
        BallCharacteristics::SetClient(MatchRecorder::PlaybackRecord().setClient);
      } else if (const BallCharacteristics* set = BallCharacteristics::GetRandom(false, true)) {
        BallCharacteristics::SetClient(set->Id());
      }
      // The client side is complete before the server's rpc goes out. When that rpc arrives it
      // finds one side ready, makes the other ready, and notes both sets for the recording.
      GameManager::Instance()->SetClientReady();
    }
    const BallCharacteristics* mine = BallCharacteristics::Server();
    SendRpc(kRpcSetClientBallCharacteristics, mine ? mine->Id() : std::string(), true);
  } else {
    // A guest cannot tell the others itself: the command goes to the host, which sends the same id
    // on to every device.
    const BallCharacteristics* mine = BallCharacteristics::Client();
    SendCommand(kCmdSetClientBallCharacteristics, mine ? mine->Id() : std::string(), false);
  }
}

void Player::SetPlayerName(const std::string& name) {
  if (OnHost()) {
    SendRpc(kRpcSetPlayerName, name);
  } else {
    SendCommand(kCmdSetPlayerName, name);
  }
}

// Builds the balls of both sides and the little ball and returns them for the caller to put on the
// network. Each regular ball appears at its spawn stand and remembers a separate stand position.
// The two lists are paired in the order they are found, and each position is used once.
std::vector<engine::SceneObject*> Player::InternalSpawnBalls(BallOwner littleBallOwner) {
  Ball::ResetVars();
  std::vector<engine::SceneObject*> spawned;
  const bool flipped = PlayGround::SidesFlipped();
  auto spawnSide = [&](const std::string& tag, BallOwner owner) {
    // The map carries both kinds of stand under one tag, told apart by a "2" in the name. With the
    // ends swapped the kinds trade roles: a server ball then spawns at "BallStandServer2" and gets
    // the position of "BallStandServer".
    const std::string spawnName = flipped ? tag + "2" : tag;
    const std::string positionName = flipped ? tag : tag + "2";
    std::vector<engine::SceneObject*> spawnStands;
    std::vector<engine::SceneObject*> positions;
    for (engine::SceneObject* stand : World().FindObjectsWithTag(tag)) {
      if (stand->Name() == spawnName)
        spawnStands.push_back(stand);
      if (stand->Name() == positionName)
        positions.push_back(stand);
    }
    for (engine::SceneObject* stand : spawnStands) {
      // Too few positions end this side only; the return leaves the lambda, and the other side and
      // the little ball are still spawned.
      if (positions.empty()) {
        engine::Log::Error("Player: the map has fewer stand positions than spawn stands for " + tag + ".");
        return;
      }
      // Spawned objects are root objects, so the ball starts where its stand is rather than
      // below it.
      engine::SceneObject* object =
          World().Instantiate(ballTemplate, stand->Position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
      Ball* ball = object ? object->GetComponent<Ball>() : nullptr;
      if (!ball) {
        engine::Log::Error("Player: the ball template '" + ballTemplate + "' has no Ball.");
        // Skipping here leaves the position unused, so it goes to the next ball that can be built.
        continue;
      }
      ball->SetOwner(owner);
      ball->SetStandPosition(positions.front()->Position());
      positions.erase(positions.begin());
      spawned.push_back(object);
    }
  };
  spawnSide("BallStandServer", BallOwner::Server);
  spawnSide("BallStandClient", BallOwner::Client);
  if (engine::SceneObject* little = World().Instantiate(ballLittleTemplate)) {
    if (Ball* ball = little->GetComponent<Ball>()) {
      ball->SetOwner(littleBallOwner);
      spawned.push_back(little);
    }
  }
  return spawned;
}

// The open question is remembered in the player, which outlives a reload, so OnSceneActivated can
// ask it again on the new panel. Without a panel the method returns before the clock is paused,
// since no button could resume it.
void Player::AskToExit() {
  PanelMessage* panel = MessagePanel();
  if (!panel) {
    engine::Log::Error("Player: no message panel to ask whether to leave the match.");
    return;
  }
  panel->Show(
      Localization::GetString(Localization::Keys::PanelMessage_Caption_ExitMainMenu).value_or(""),
      Localization::GetString(Localization::Keys::PanelMessage_Text_ExitMainMenuQuestion).value_or(""),
      PanelMessage::Type::YesNo,
      [this](PanelMessage::ButtonType button) { OnExitAnswered(static_cast<int>(button)); });
  exitQuestionOpen_ = true;
  // On two devices the other side plays on; the question then simply waits for its answer.
  if (!IsNetworkedMatch())
    exitPause_.Pause(World().Clock());
}

// Also runs when no question is open, from OnDestroy and whenever another scene becomes active.
void Player::CloseExitQuestion() {
  exitQuestionOpen_ = false;
  exitPause_.Resume(World().Clock());
}

// The clock resumes for either answer, before anything else happens. On Yes the report goes first,
// as it reads the referee's score; listeners of `left` are told while the match still stands, and
// then the network is shut down and the menu loaded.
void Player::OnExitAnswered(int button) {
  CloseExitQuestion();
  if (static_cast<PanelMessage::ButtonType>(button) != PanelMessage::ButtonType::Yes)
    return;
  ReportLevelEvent(engine::Analytics::kLevelQuit, true, false, BallOwner::None);
  GameManager::Instance()->StopTutorial();
  Events().left.Emit();
  GameNetworkLobbyManager::Shutdown();
  World().Scenes().LoadScene(kMainMenuScene);
}

void Player::Restart() {
  if (!OnHost()) {
    engine::Log::Warning("Player: only the host restarts a match.");
    return;
  }
  InternalRestart();
  // The other device clears its own state before the reload reaches it: the call and the scene
  // change travel on the same ordered channel. So there too the intro, the announcements and
  // the wait for both sides run again, and the score starts from nothing.
  if (IsNetworkedMatch())
    SendRpc(kRpcRestart);
  GameNetworkLobbyManager::ReloadSceneEverywhere();
}

// Does by hand what FirstEntry does for a new arrival, because prevSceneName_ already names the
// match scene and the reload will not call FirstEntry again.
void Player::InternalRestart() {
  GameManager::Instance()->Reset();
  Referee* referee = Referee::Instance();
  referee->ResetBalls();
  referee->ResetScore(true);
  State().rounds = 0;
  State().currentScoreMe = 0;
  State().currentScoreEnemy = 0;
  // A computer throw still waiting belongs to the old match; left running, it would throw a ball
  // in the restarted one.
  StopRoutine(computerThrow_);
  // A restart in the wait after a round: that round's reload must not follow this one.
  StopRoutine("NextRound");
  BeginRecording();
  Events().restarted.Emit();
}

void Player::RpcRestart() {
  // The host's own copy arrives a network update later, when its restarted match may already be
  // under way: it has cleared everything before sending.
  if (OnHost())
    return;
  InternalRestart();
}

// The score is written from this device's view, own points first: 7 against 4 reads "7:4".
// `winner` matters only with `withWin`, which is why the start and quit events can pass None.
void Player::ReportLevelEvent(std::string_view event, bool withScore, bool withWin, BallOwner winner) const {
  std::vector<std::pair<std::string, std::string>> extra;
  const Referee* referee = Referee::Instance();
  if (withScore)
    extra.emplace_back("Score",
                       std::to_string(referee->ScoreMe()) + ":" + std::to_string(referee->ScoreEnemy()));
  if (withWin)
    extra.emplace_back("Win", IsMe(winner) ? "True" : "False");
  MatchAnalytics::SendLevelEvent(event, std::move(extra));
}

// ---- Turn flow ----

void Player::PrepareNextBall() {
  // Called while the balls lie where the last throw left them. The rest hash has to be taken
  // before Ball::Prepare below puts the next ball on its spot and changes the positions. The first
  // call of a round follows no throw, and the recorder ignores it.
  MatchRecorder::NoteSettled();
  Referee* referee = Referee::Instance();
  const Referee::NextBall next = referee->GetNextBallData();
  SendRpc(kRpcHandleCurrentScore, ToWire(next.scoreServer), ToWire(next.scoreClient));
  if (next.isEndOfRound) {
    // The ends are swapped as soon as a round is over. The map in view does not turn; the flag is
    // read when the next scene is built.
    SendRpc(kRpcFlipPlaygroundSides);
    // Too close to tell by eye: everyone sees the measure first, and the score after it.
    if (const auto close = CloseCall::Judge(Ball::PlayBalls(), Ball::LittleBall())) {
      // Distances travel as whole micrometres, so every device shows the same number: 0.25 m is
      // sent as 250000.
      SendRpc(kRpcShowCloseCall, static_cast<std::int32_t>(std::lround(close->serverDistance * 1e6f)),
              static_cast<std::int32_t>(std::lround(close->clientDistance * 1e6f)));
      // The lambda captures nothing and gets all it needs as parameters. Parameters are copied
      // into the coroutine's frame, whereas captures would live in a lambda object that is gone by
      // the time the wait ends.
      auto measure = [](Player* self, int scoreServer, int scoreClient) -> engine::Routine {
        co_await engine::WaitSeconds(kCloseCallSeconds);
        self->GiveRoundScore(scoreServer, scoreClient);
      };
      StartRoutine("CloseCall", measure(this, next.scoreServer, next.scoreClient));
      return;
    }
    GiveRoundScore(next.scoreServer, next.scoreClient);
    return;
  }
  // Sent when the ball's turn comes, before it is thrown. The little ball is not reported, as it
  // belongs to neither side's regular balls.
  if (!next.littleBall)
    SendRpc(kRpcSetBallThrown, next.owner);
  // When no ball can be prepared the turn ends here, and no computer throw is planned for it.
  if (!Ball::Prepare(next.littleBall, next.owner))
    return;
  // The fixed-step time of this moment is the zero point from which NoteThrow counts the steps
  // until the throw.
  MatchRecorder::NotePrepared(World().Clock().FixedTime());
  // In a replay the recorded throws come from ReplayDriver.
  if (IsNetworkedMatch() || IsMe(next.owner) || MatchRecorder::Playing())
    return;
  // The host is the human in a match against the computer, so the server's score is the human's
  // score.
  ScheduleComputerThrow(next.scoreServer);
}

// Reached directly or after the close-call measure, so both ways out of a round share one ending.
void Player::GiveRoundScore(int scoreServer, int scoreClient) {
  ChangeCamera(CameraState::Throw, true);
  SendRpc(kRpcHandleScore, ToWire(scoreServer), ToWire(scoreClient));
}

// The plan is made now and carried out later. ComputeForce fills the three fields of `t`, and the
// lob flag then decides how long the pretended thinking lasts, so the wait can only be drawn after
// it.
void Player::ScheduleComputerThrow(int scoreHuman) {
  ComputerThrow t;
  ComputerAi::ComputeForce(scoreHuman, t.forcePosition, t.lobThrow, t.backSpin);
  const int wait = ComputerWaitSeconds(t.lobThrow);
  Events().computerThrowScheduled.Emit(wait, t);
  // `planned` is passed by value and lives in the coroutine's frame, so it survives the return of
  // this method. The handle is kept for InternalRestart to stop.
  auto routine = [](Player* self, int seconds, ComputerThrow planned) -> engine::Routine {
    co_await engine::WaitSeconds(seconds);
    self->CmdThrowBall(planned.forcePosition, planned.lobThrow, planned.backSpin);
  };
  computerThrow_ = StartRoutine("ComputerThrow", routine(this, wait, t));
}

void Player::ShowLobValidLines(bool show) {
  SendCommand(kCmdShowBallLobValidLines, OnHost(), show);
}

// Starts the local side's turn at aiming: picks a starting point, restarts the aiming loop and
// sets the time limit. In a replay it does nothing, since the throws are already known.
void Player::StartAim() {
  const Ball* ball = Ball::Last();
  if (!ball || MatchRecorder::Playing())
    return;
  // A zero vector stands for "no point chosen yet". The little ball opens a round, so the point is
  // forgotten even when the opponent throws it, which is why this comes before the IsMyBall check.
  if (ball->IsLittleBall())
    aimPosition = glm::vec3(0.0f);
  if (!ball->IsMyBall())
    return;
  // The first regular ball aims at the little ball, brought down to the court's level: a little
  // ball at (0.5, 0.04, -9) gives (0.5, 0, -9). Later throws of the round start from the point
  // last used.
  if (aimPosition == glm::vec3(0.0f)) {
    const Ball* little = Ball::LittleBall();
    aimPosition = ball->IsLittleBall() || !little
                      ? kLittleBallAimStart
                      : glm::vec3(little->Position().x, 0.0f, little->Position().z);
  }
  HUD* hud = HUD::Instance();
  // The toggle may have been left on from an earlier turn, in which case no change event would
  // bring the lines up.
  ShowLobValidLines(hud && hud->ToggleLob() && hud->ToggleLob()->IsOn());
  aim2DSecond = false;
  if (hud)
    hud->Enable2DAimToggle(true);
  // Keeps a single loop running; two of them would each apply the same drag and move the point
  // twice.
  StopRoutine("Aim");
  StartRoutine("Aim", Aim());
  // The tutorial has no time limit. Elsewhere the countdown calls ThrowBall by itself, so a player
  // who does nothing cannot hold up the match.
  const GameManager* gm = GameManager::Instance();
  if (gm && gm->IsTutorial())
    return;
  if (CountDown* countDown = CountDown::Instance()) {
    countDown->StartCount(1, Settings::Data().Aim3DEnabled ? kAim3DSeconds : kAim2DSeconds,
                          engine::Guard(this, &Player::ThrowBall));
  }
}

// One pass per frame: input first, then the drawing, so the picture shows this frame's point. The
// loop has no end of its own and runs until the "Aim" routine is stopped. pointPrev lives in the
// coroutine's frame and carries the drag from one frame to the next.
engine::Routine Player::Aim() {
  if (PlayGround* ground = PlayGround::Instance())
    ground->InitAim();
  // Found once per run: the court's surface, and the camera that maps finger positions to it.
  const AimRig rig = FindAimRig(World());
  glm::vec3 pointPrev(0.0f);
  while (true) {
    const glm::vec2 screen = engine::InputHelper::GetMousePosition();
    MoveBallOnTap(rig.court.Get(), screen);
    DragAim(rig.aimCamera.Get(), screen, pointPrev);
    KeyAim(rig.aimCamera.Get());
    ShowAim();
    co_await engine::NextFrame();
  }
}

void Player::MoveBallOnTap(const engine::Collider* court, glm::vec2 screenPosition) {
  // A networked client's ball is placed by the host's calls only.
  if (!court || !OnHost() || !engine::InputHelper::IsMouseMovedDown() ||
      engine::InputHelper::IsMouseOverUIElement())
    return;
  const engine::Camera* camera = ClickEvent::MainCamera(World());
  const Ball* ball = Ball::Last();
  if (!camera || !ball)
    return;
  engine::RaycastHit hit;
  if (!court->Raycast(camera->ScreenPointToRay(screenPosition), engine::PhysicsWorld::kMaxRayDistance, hit))
    return;
  if (!PlayGround::IsInThrowingBounds(hit.point))
    return;
  // Only x follows the tap: with the ball at (0, 0.05, 8.75), a tap at (1.2, 0, 9) moves it to
  // (1.2, 0.05, 8.75). Height and distance from the throwing line stay as they are.
  const glm::vec3 ballPosition = ball->Position();
  SendRpc(kRpcSetThrowPosition, glm::vec3(hit.point.x, ballPosition.y, ballPosition.z));
}

// Moves the aim by the movement of the finger, not to the finger, so a drag may begin anywhere on
// the screen. A zero pointPrev means that no drag is in progress.
void Player::DragAim(const engine::Camera* aimCamera, glm::vec2 screenPosition, glm::vec3& pointPrev) {
  if (!aimCamera)
    return;
  const glm::vec3 finger =
      aimCamera->ScreenToWorldPoint({screenPosition.x, screenPosition.y, kAimPointDepth});
  if (engine::InputHelper::IsMouseMovedUp())
    pointPrev = glm::vec3(0.0f);
  // The smoothed point lags behind the finger; the aim moves by what the smoothed point moved,
  // so a new drag starts without a jump.
  glm::vec3 point = finger;
  glm::vec3 delta(0.0f);
  if (pointPrev != glm::vec3(0.0f)) {
    // The smoothed point covers a share of the remaining gap each frame. With a share of 0.25, a
    // previous x of 1.0 and the finger at 1.4, it moves to 1.1 and the aim shifts by 0.1. The cap
    // at 1 stops a long frame from overshooting the finger.
    point = glm::mix(pointPrev, finger, std::min(1.0f, kAimDragCatchUp * World().Clock().DeltaTime()));
    delta = point - pointPrev;
  }
  if (!engine::InputHelper::IsMouseDown() || engine::InputHelper::IsMouseOverUIElement())
    return;
  // In the second press of the 2D aim the chosen point holds still while the marker sweeps.
  if (Settings::Data().Aim3DEnabled || !aim2DSecond)
    aimPosition = PlayGround::FixAimPosition(aimPosition + delta);
  // Stored even while the second press keeps the aim fixed, so the smoothed point goes on
  // following the finger.
  pointPrev = point;
}

namespace {

// Where a screen point's ray meets the court's level; false when it runs parallel or away.
bool OnCourt(const engine::Camera& camera, glm::vec2 pixel, glm::vec3& point) {
  const engine::Ray ray = camera.ScreenPointToRay(pixel);
  const glm::vec3 direction = glm::normalize(ray.direction);
  // A direction almost level with the court would make the division below explode and put the
  // point far outside it.
  if (direction.y > -1e-4f)
    return false;
  // Solves for height zero: from a height of 5 with a direction y of -0.5, the factor is 10, and
  // the point lies 10 units along the ray.
  point = ray.origin + direction * (-ray.origin.y / direction.y);
  return true;
}

}  // namespace

// Keyboard counterpart of dragging and tapping: arrows move the aim while held, A and D slide the
// ball one step per press. Nothing happens while text is being typed.
void Player::KeyAim(const engine::Camera* camera) {
  const engine::EventSystem* events = World().GetSystem<engine::EventSystem>();
  const engine::Input* input = World().GetSystem<engine::Input>();
  const engine::Screen* screen = World().GetSystem<engine::Screen>();
  if (!camera || !events || !input || !screen || input->TextInputActive())
    return;
  const bool keys = input->GetKey(engine::Key::Left) || input->GetKey(engine::Key::Right) ||
                    input->GetKey(engine::Key::Up) || input->GetKey(engine::Key::Down) ||
                    input->GetKeyDown(engine::Key::A) || input->GetKeyDown(engine::Key::D);
  // Asked only when a key is held: the answer costs a raycast through the UI.
  if (!keys || !events->Navigator().ArrowsTaken())
    return;
  // Opposite arrows held together cancel out.
  glm::vec2 direction(0.0f);
  if (input->GetKey(engine::Key::Left))
    direction.x -= 1.0f;
  if (input->GetKey(engine::Key::Right))
    direction.x += 1.0f;
  if (input->GetKey(engine::Key::Up))
    direction.y += 1.0f;
  if (input->GetKey(engine::Key::Down))
    direction.y -= 1.0f;
  // The arrows move the point as the thrower sees the court through the aim camera (the one a
  // drag goes through, still while the intro's camera flies): Right to the right of the picture,
  // Up away from the thrower.
  const glm::vec2 centre(0.5f * static_cast<float>(screen->Width()),
                         0.5f * static_cast<float>(screen->Height()));
  glm::vec3 at, across, along;
  // Three screen points, the centre and 40 pixels to its right and above it, are projected onto
  // the court. Their differences show which way "right" and "up" run there. As in DragAim, the
  // second press of the 2D aim leaves the chosen point alone.
  if (direction != glm::vec2(0.0f) && (Settings::Data().Aim3DEnabled || !aim2DSecond) &&
      OnCourt(*camera, centre, at) && OnCourt(*camera, centre + glm::vec2(40.0f, 0.0f), across) &&
      OnCourt(*camera, centre + glm::vec2(0.0f, 40.0f), along)) {
    // Both court directions are normalized, so perspective does not make one arrow faster than
    // another; the sum is normalized again below, so a diagonal is no faster either.
    glm::vec3 move = direction.x * glm::normalize(across - at) + direction.y * glm::normalize(along - at);
    move.y = 0.0f;
    const bool fine = input->GetKey(engine::Key::LeftShift) || input->GetKey(engine::Key::RightShift);
    // Scaled by the frame time, so the speed is the same at any frame rate; Shift slows it for
    // fine aiming.
    const float metres = kKeyAimMetresPerSecond * (fine ? kKeyAimFineFactor : 1.0f) *
                         static_cast<float>(World().Clock().DeltaTime());
    // Normalizing a zero vector would give NaN and spoil aimPosition for the rest of the turn.
    if (glm::length(move) > 0.0f)
      aimPosition = PlayGround::FixAimPosition(aimPosition + glm::normalize(move) * metres);
  }
  const int side = (input->GetKeyDown(engine::Key::D) ? 1 : 0) - (input->GetKeyDown(engine::Key::A) ? 1 : 0);
  const Ball* ball = Ball::Last();
  // Only the host may place the ball, as with a tap. A and D pressed in the same frame give 0 and
  // move nothing.
  if (side == 0 || !ball || !OnHost())
    return;
  const glm::vec3 ballPosition = ball->Position();
  const glm::vec3 to = ballPosition + glm::vec3(static_cast<float>(side) * kKeyBallStep, 0.0f, 0.0f);
  // A step that would leave the throwing area is dropped, not shortened.
  if (PlayGround::IsInThrowingBounds(to))
    SendRpc(kRpcSetThrowPosition, to);
}

void Player::ShowAim() {
  if (Settings::Data().Aim3DEnabled) {
    Show3DAim(aimPosition);
  } else {
    Show2DAim(aimPosition, aim2DSecond);
  }
}

void Player::Show3DAim(const glm::vec3& hitPoint) {
  PlayGround* ground = PlayGround::Instance();
  const Ball* ball = Ball::Last();
  if (!ground || !ball)
    return;
  // The toggles are read anew each frame, so switching a perk or the lob changes the aim at once.
  const AimToggles toggles = ReadAimToggles();
  ground->Show3DAim(ball->Position(), hitPoint, toggles.lob, toggles.focus, toggles.steady);
}

void Player::Show2DAim(const glm::vec3& hitPoint, bool secondPhase) {
  PlayGround* ground = PlayGround::Instance();
  const Ball* ball = Ball::Last();
  if (!ground || !ball)
    return;
  const AimToggles toggles = ReadAimToggles();
  ground->Show2DAim(ball->Position(), hitPoint, secondPhase, toggles.lob, toggles.focus, toggles.steady);
}

// Serves the throw button and the countdown alike. The 3D aim throws on the first call. The 2D aim
// needs two: the first fixes the sideways marker and starts the second sweep with its own
// countdown, the second throws. If both countdowns run out, the ball is still thrown.
void Player::ThrowBall() {
  // A replay's throws are all recorded ones.
  if (MatchRecorder::Playing())
    return;
  HUD* hud = HUD::Instance();
  if (CountDown* countDown = CountDown::Instance())
    countDown->StopCount(true, false);
  if (!Settings::Data().Aim3DEnabled && !aim2DSecond) {
    aim2DSecond = true;
    if (hud)
      hud->Enable2DAimToggle(false);
    if (CountDown* countDown = CountDown::Instance())
      countDown->StartCount(1, kSecondAimSeconds, engine::Guard(this, &Player::ThrowBall));
    return;
  }
  const PlayGround* ground = PlayGround::Instance();
  // The court's AimPosition contains the aim error; without a court the point the player chose is
  // used as it is.
  ThrowBallAt(ground ? ground->AimPosition() : aimPosition);
}

// Ends the aiming and sends the throw to the host. It stops the countdown itself, since a caller
// other than ThrowBall may not have done so.
void Player::ThrowBallAt(const glm::vec3& aim) {
  HUD* hud = HUD::Instance();
  if (CountDown* countDown = CountDown::Instance())
    countDown->StopCount(true, false);
  if (hud)
    hud->Spectate(false);
  // The loop is stopped before the aim is hidden; one more pass would show it again.
  StopRoutine("Aim");
  if (PlayGround* ground = PlayGround::Instance())
    ground->HideAim();
  const bool lob = hud && hud->ToggleLob() && hud->ToggleLob()->IsOn();
  const bool backSpin = hud && hud->ToggleBackSpin() && hud->ToggleBackSpin()->IsOn();
  const Ball* current = Ball::Last();
  if (current && !current->IsLittleBall()) {
    auto on = [](const engine::Toggle* toggle) { return toggle && toggle->IsOn(); };
    // The perks are noted before the command goes out, because NoteThrow copies them into the
    // record when the host carries out the throw. The little ball uses no perks and pays for none.
    MatchRecorder::NotePerks(hud && on(hud->ToggleFocusAim()), hud && on(hud->ToggleSteadyAim()));
    SpendPerks(lob);
  }
  SendCommand(kCmdThrowBall, aim, lob, backSpin);
  if (hud)
    hud->RefreshPerks(lob);
}

// Repeats a recorded throw along the route the original took: the opponent's straight through
// CmdThrowBall, as the computer's are, and the local side's with the same clean-up as ThrowBallAt
// followed by a command.
void Player::ThrowRecorded(const ReplayRecord::Throw& recorded) {
  Ball* current = Ball::Last();
  if (!current)
    return;
  // The computer never slides its ball; a person's slide reaches the host before the throw, as
  // it did when it was recorded (both travel on the same ordered channel).
  if (current->Position() != recorded.from)
    SendRpc(kRpcSetThrowPosition, recorded.from);
  if (!IsMe(recorded.side)) {
    CmdThrowBall(recorded.aim, recorded.lob, recorded.backSpin);
    return;
  }
  HUD* hud = HUD::Instance();
  if (CountDown* countDown = CountDown::Instance())
    countDown->StopCount(true, false);
  if (hud)
    hud->Spectate(false);
  StopRoutine("Aim");
  if (PlayGround* ground = PlayGround::Instance())
    ground->HideAim();
  // The perks come from the record and not from the HUD's toggles, which nobody sets during a
  // replay. They are spent all the same, so the remaining uses run down as they did in the match.
  if (!current->IsLittleBall()) {
    MatchRecorder::NotePerks(recorded.focusAim, recorded.steadyAim);
    SpendPerkUses(recorded.lob, recorded.focusAim, recorded.steadyAim, recorded.backSpin);
  }
  SendCommand(kCmdThrowBall, recorded.aim, recorded.lob, recorded.backSpin);
  if (hud)
    hud->RefreshPerks(recorded.lob);
}

void Player::SpendPerks(bool lobThrow) {
  const HUD* hud = HUD::Instance();
  if (!hud)
    return;
  auto on = [](const engine::Toggle* toggle) { return toggle && toggle->IsOn(); };
  SpendPerkUses(lobThrow, on(hud->ToggleFocusAim()), on(hud->ToggleSteadyAim()), on(hud->ToggleBackSpin()));
}

// Lob and toss have separate uses of focus and steady aim. Back spin is charged only on a lob; a
// toss with the back spin toggle on costs nothing for it.
void Player::SpendPerkUses(bool lobThrow, bool focusAim, bool steadyAim, bool backSpin) {
  if (lobThrow) {
    if (focusAim)
      BallCharacteristics::SetFocusLobAimUsed();
    if (steadyAim)
      BallCharacteristics::SetSteadyLobAimUsed();
    if (backSpin)
      BallCharacteristics::SetBackSpinUsed();
  } else {
    if (focusAim)
      BallCharacteristics::SetFocusTossAimUsed();
    if (steadyAim)
      BallCharacteristics::SetSteadyTossAimUsed();
  }
}

// ---- Commands ----

void Player::CmdSetClientBallCharacteristics(std::string characteristicsId, bool server) {
  SendRpc(kRpcSetClientBallCharacteristics, characteristicsId, server);
}

void Player::CmdSetPlayerName(std::string name) {
  SendRpc(kRpcSetPlayerName, name);
}

// The signal is raised for every request, also for one that is then ignored. Only the host's own
// player may spawn, and the balls are handed to the network only when this side is its server.
void Player::CmdSpawnBalls(BallOwner littleBallOwner) {
  SpawnBallsRequested.Emit(littleBallOwner);
  if (!IsLocalPlayer()) {
    engine::Log::Warning("Player: a spawn request from the other device was ignored.");
    return;
  }
  engine::NetworkManager* network = engine::NetworkManager::Of(World());
  for (engine::SceneObject* object : InternalSpawnBalls(littleBallOwner)) {
    if (network && network->IsServer())
      network->Spawn(*object);
  }
}

// Every throw passes through here, whether by a person, the computer or a replay. The computer's
// throws come through the host's own player object, so the check on the other device's turn does
// not stop them.
void Player::CmdThrowBall(glm::vec3 forcePosition, bool lobThrow, bool backSpin) {
  ThrowRequested.Emit(forcePosition, lobThrow, backSpin);
  Ball* ball = Ball::Last();
  if (!ball) {
    engine::Log::Warning("Player: a throw arrived with no ball prepared; it was ignored.");
    return;
  }
  // The other device throws only its own side's balls.
  if (!IsLocalPlayer() && ball->Owner() != BallOwner::Client) {
    engine::Log::Warning("Player: a throw from the other device out of its turn was ignored.");
    return;
  }
  // Must come before Throw: the recorder takes the ball's present position as the place it was
  // thrown from.
  MatchRecorder::NoteThrow(*ball, forcePosition, lobThrow, backSpin, World().Clock().FixedTime());
  // PrepareNextBall is the callback that closes the turn loop; it notes the rest positions and
  // picks the next ball.
  ball->Throw(forcePosition, lobThrow, backSpin, engine::Guard(this, &Player::PrepareNextBall));
}

void Player::CmdShowBallLobValidLines(bool server, bool show) {
  // The lines help the requester lob at its opponent's balls; its own never show them.
  const BallOwner requester = server ? BallOwner::Server : BallOwner::Client;
  for (Ball* ball : Ball::PlayBalls())
    ball->SetDrawLobValidLine(ball->Owner() != requester && show);
}

// ---- Host-to-client calls ----

void Player::RpcSetClientBallCharacteristics(std::string characteristicsId, bool server) {
  GameManager* gm = GameManager::Instance();
  // Taken before either flag changes, so the announcement below happens only on the step from "not
  // both" to "both ready". A set that arrives again afterwards is stored but announces nothing.
  const bool wasReady = gm && gm->ServerReady() && gm->ClientReady();
  if (server) {
    BallCharacteristics::SetServer(characteristicsId);
    if (gm)
      gm->SetServerReady();
  } else {
    BallCharacteristics::SetClient(characteristicsId);
    if (gm)
      gm->SetClientReady();
  }
  if (gm && !wasReady && gm->ServerReady() && gm->ClientReady()) {
    const BallCharacteristics* serverSet = BallCharacteristics::Server();
    const BallCharacteristics* clientSet = BallCharacteristics::Client();
    MatchRecorder::NoteSets(serverSet ? serverSet->Id() : std::string(),
                            clientSet ? clientSet->Id() : std::string());
    // The sets are chosen: the picker closes on every device, the guest's too, where no spawn
    // follows to close it.
    CloseBallPicker();
    Events().bothReady.Emit();
  }
  // The perks on show depend on the ball set, which may just have changed.
  if (HUD* hud = HUD::Instance())
    hud->RefreshPerks(hud->ToggleLob() && hud->ToggleLob()->IsOn());
}

// The same player object is "me" on its own device and the enemy on the other one. On a single
// device there is no second player to send a name, so the opponent's is filled in here: an
// invented one for the pretended online match, otherwise "Computer" in the chosen language.
void Player::RpcSetPlayerName(std::string name) {
  PlayerNameReceived.Emit(name);
  HUD* hud = HUD::Instance();
  if (!hud)
    return;
  if (IsLocalPlayer()) {
    hud->SetNameMe(name);
  } else {
    hud->SetNameEnemy(name);
  }
  if (IsNetworkedMatch())
    return;
  const GameManager* gm = GameManager::Instance();
  if (gm && gm->IsFakeMp()) {
    hud->SetNameEnemy(PlayerNames::GetName());
  } else {
    hud->SetNameEnemy(Localization::GetString(Localization::Keys::BocceScene_Computer).value_or("Computer"));
  }
}

void Player::RpcSetThrowPosition(glm::vec3 position) {
  Ball* ball = Ball::Last();
  if (!ball)
    return;
  if (engine::Rigidbody* body = ball->Body()) {
    body->SetPosition(position);
  } else {
    ball->Object().SetPosition(position);
  }
}

void Player::RpcSetBallThrown(BallOwner owner) {
  if (Referee* referee = Referee::Instance())
    referee->SetBallThrown(owner);
}

void Player::RpcShowCloseCall(std::int32_t serverMicrometres, std::int32_t clientMicrometres) {
  // A distance cannot be negative, so such a message is dropped before the view or a listener sees
  // it.
  if (serverMicrometres < 0 || clientMicrometres < 0) {
    engine::Log::Warning("Player: a close call with distances " + std::to_string(serverMicrometres) +
                         " and " + std::to_string(clientMicrometres) + " um was ignored.");
    return;
  }
  // Back to metres, undoing the scaling in PrepareNextBall: 250000 becomes 0.25.
  const float serverDistance = static_cast<float>(serverMicrometres) * 1e-6f;
  const float clientDistance = static_cast<float>(clientMicrometres) * 1e-6f;
  if (CloseCallView* view = CloseCallView::Instance())
    view->Show(serverDistance, clientDistance);
  Events().closeCallShown.Emit(serverDistance, clientDistance);
}

// Runs on every device at the end of a round: adds the points, reports the round, then either
// shows the end panel or waits for the next round. AddScore sets `winner` once the match is
// decided; until then it stays None.
void Player::RpcHandleScore(engine::PackedUInt scoreServerWire, engine::PackedUInt scoreClientWire) {
  if (CloseCallView* view = CloseCallView::Instance())
    view->Hide();
  const int scoreServer = ToScore(scoreServerWire);
  const int scoreClient = ToScore(scoreClientWire);
  RoundScored.Emit(scoreServer, scoreClient);
  Referee* referee = Referee::Instance();
  BallOwner winner = BallOwner::None;
  referee->AddScore(scoreServer, scoreClient, winner);
  referee->ResetBalls();

  MatchState& state = State();
  // Counted before the report is filled, so the first round is reported as 1, matching the number
  // NoteThrow gave its throws.
  ++state.rounds;
  RoundReport report;
  report.round = state.rounds;
  report.pointsServer = scoreServer;
  report.pointsClient = scoreClient;
  // The referee counts for "me" and "enemy", the report for server and client. On a guest with 3
  // points against 5, totalServer is 5 and totalClient is 3. On a single device the local player
  // is the server.
  const bool localIsServer = LocalPlayerRole::LocalSide() == BallOwner::Server || !IsNetworkedMatch();
  report.totalServer = localIsServer ? referee->ScoreMe() : referee->ScoreEnemy();
  report.totalClient = localIsServer ? referee->ScoreEnemy() : referee->ScoreMe();
  report.winner = winner;
  // The totals are already copied into the report, so the reset in ShowEndOfGame cannot change
  // what is recorded.
  MatchRecorder::NoteRound(report);
  Events().roundScored.Emit(report);

  if (winner != BallOwner::None) {
    ShowEndOfGame(winner);
    return;
  }
  ButtonReward::SetRequired();
  if (HUD* hud = HUD::Instance())
    hud->Spectate(true);
  // One reload serves all devices, so only the host schedules it. The routine's name is what
  // InternalRestart uses to cancel it.
  if (!OnHost())
    return;
  auto reload = []() -> engine::Routine {
    co_await engine::WaitSeconds(kNextRoundDelay);
    GameNetworkLobbyManager::ReloadSceneEverywhere();
  };
  StartRoutine("NextRound", reload());
}

void Player::ShowEndOfGame(BallOwner winner) {
  // Sent first, because it reads the scores that the next line resets.
  ReportLevelEvent(engine::Analytics::kLevelComplete, true, true, winner);
  Referee::Instance()->ResetScore(false);
  BallCharacteristics::Reset(false);
  ButtonReward::Reset();
  PanelEndOfGame* panel = EndOfGamePanel();
  if (!panel) {
    engine::Log::Error("Player: the match is over but the scene has no end-of-game panel.");
    return;
  }
  panel->SetWinner(winner);
  panel->Owner().SetActive(true);
}

void Player::RpcHandleCurrentScore(engine::PackedUInt scoreServerWire, engine::PackedUInt scoreClientWire) {
  int scoreServer = ToScore(scoreServerWire);
  int scoreClient = ToScore(scoreClientWire);
  CurrentScoreReceived.Emit(scoreServer, scoreClient);
  // The message is in server and client order. A guest swaps it to see its own points first: 2 and
  // 1 become 1 for me and 2 for the enemy. CurrentScoreReceived was raised before this and carries
  // the unswapped order.
  if (IsNetworkedMatch() && !OnHost())
    std::swap(scoreServer, scoreClient);
  // Kept in the static state as well, so the figures outlive the HUD that shows them.
  State().currentScoreMe = scoreServer;
  State().currentScoreEnemy = scoreClient;
  if (HUD* hud = HUD::Instance())
    hud->RefreshCurrentScore(scoreServer, scoreClient);
}

void Player::RpcFlipPlaygroundSides() {
  // Each device flips its own static flag, so the call must arrive exactly once per round; a
  // second one would undo the first.
  PlayGround::FlipSides();
}

}  // namespace bocce
