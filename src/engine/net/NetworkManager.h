#pragma once

#include <cstdint>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/AsyncSceneLoad.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/core/Signal.h"
#include "engine/core/System.h"
#include "engine/net/DisconnectReason.h"
#include "engine/net/NetChannel.h"
#include "engine/net/NetConnection.h"
#include "engine/net/NetConnections.h"
#include "engine/net/NetHostOptions.h"
#include "engine/net/NetIds.h"
#include "engine/net/NetMessage.h"
#include "engine/net/NetStats.h"
#include "engine/net/NetTransport.h"
#include "engine/net/NetworkClassRegistry.h"

namespace engine {

struct NetCallInfo;
class NetworkBehaviour;
class NetworkIdentity;
class NetworkTransform;

// The replication layer of a runtime: the host's or the client's end of a match, its
// connections, its networked objects and their traffic.
//
// Roles. A host decides everything: it spawns networked objects, changes scenes, owns the sync
// vars and runs commands. Unless started without a player of its own, the host is a client too,
// through an in-process local connection (kHostConnection) that has its own player object; a
// one-player host (StartSingleDeviceHost) has only that connection and opens no socket. A client
// connects to a host, keeps copies of its objects and sends commands for its own player.
//
// Set-up, before starting: register the networked classes (Classes().Register<T>(name)) and the
// templates of every networked object with the runtime, and name the player template.
//
// Each frame, in the runtime's NetworkReceive phase, Update():
//   1. on the host, runs the rpcs the host sent itself during the previous update;
//   2. takes every waiting transport event (connections, hang-ups, messages; never waits);
//   3. on the host: drops connections that never finished the handshake, sends the change
//      records of dirty sync vars (each component at most every SyncInterval()), samples the
//      NetworkTransforms;
//   4. flushes the transport.
//
// Every incoming message is checked before anything acts on it (see Update's handlers): it must
// decode, be of a kind that side may send on that channel, name a known object, component and
// call of the right kind, carry arguments of the declared kinds (finite floats, strings within
// NetReader::kMaxStringBytes), and a command must come from the connection that owns the object.
// A refused message is logged and dropped and the match goes on; a peer whose refusals pass
// BadMessageLimiter's limits is disconnected.
class NetworkManager final : public System {
 public:
  static constexpr std::uint32_t kProtocolVersion = 1;
  // Wall-clock seconds (Runtime::WallClock) a new connection has to finish the handshake.
  static constexpr double kHandshakeSeconds = 10.0;
  // Places of a host's socket beyond its players' for peers still in the handshake.
  static constexpr std::size_t kHandshakePlaces = 8;

  enum class Mode { Stopped, Host, Client };

  // Adds the manager to the runtime (or returns the one it has).
  static NetworkManager& Install(Runtime& runtime);
  static NetworkManager* Of(const Runtime& runtime);

  explicit NetworkManager(Runtime& runtime);
  ~NetworkManager() override;
  NetworkManager(const NetworkManager&) = delete;
  NetworkManager& operator=(const NetworkManager&) = delete;

  NetworkClassRegistry& Classes() { return classes_; }
  const NetworkClassRegistry& Classes() const { return classes_; }
  // The template built for each connection's player once it is ready ("" for none).
  void SetPlayerTemplate(std::string templateName) { playerTemplate_ = std::move(templateName); }
  const std::string& PlayerTemplate() const { return playerTemplate_; }
  // Both devices must run the same version; only tests (and future versions) change it.
  void SetProtocolVersion(std::uint32_t version) { protocolVersion_ = version; }
  std::uint32_t ProtocolVersion() const { return protocolVersion_; }

  // Starting and stopping. Each start returns false (with an error logged) when the layer is
  // already running or the socket cannot be opened.
  bool StartHost(const NetHostOptions& options);
  bool StartHost(std::unique_ptr<NetTransport> transport, const NetHostOptions& options);
  bool StartSingleDeviceHost();
  bool StartClient(const std::string& address, std::uint16_t port);
  bool StartClient(std::unique_ptr<NetTransport> transport);
  // Hangs up on every peer and destroys every networked object of this device.
  void Stop();

  Mode CurrentMode() const { return mode_; }
  bool IsActive() const { return mode_ != Mode::Stopped; }
  bool IsServer() const { return mode_ == Mode::Host; }
  bool IsClient() const { return mode_ == Mode::Client || (mode_ == Mode::Host && localPlayer_); }
  // A client that finished the handshake (a running host is always connected).
  bool IsConnected() const;
  // The listening port of a host over ENet (0 otherwise).
  std::uint16_t Port() const;
  // This device's connection as the host numbers it: kHostConnection on the host, the number
  // the host gave on a client (kNoConnection before the handshake).
  ConnectionId LocalConnection() const;

  // Host only. Builds the template, spawns it and returns the object (null, with an error
  // logged, when it cannot be spawned).
  SceneObject* Spawn(const std::string& templateName, const glm::vec3& position = glm::vec3(0.0f),
                     const glm::quat& rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                     ConnectionId owner = kNoConnection);
  // Spawns an object built from a template (Runtime::Instantiate) whose sync vars the caller may
  // have set: they go out in the full state. The object starts on the host at once, inside this
  // call (OnStartServer, and OnStartClient and OnStartLocalPlayer where they apply), and every
  // ready client is sent its spawn. The root object must carry a NetworkIdentity and every
  // networked component on it must be of a registered class.
  bool Spawn(SceneObject& object, ConnectionId owner = kNoConnection);
  // Host only: every device loads the scene. Clients stop being ready until they report the
  // scene loaded; until then they get no spawns, and the rpcs made meanwhile are held and sent,
  // in order, right after the spawns once they are ready. Those for objects they already have
  // (objects kept across the load) go before the next scene change if the host orders another
  // first; those for objects spawned meanwhile wait for their spawns. The host's own side is
  // ready again when the scene has loaded here. A client that does not report the scene within
  // kSceneLoadSeconds is ended as lost.
  bool ChangeScene(const std::string& sceneName);
  const std::string& NetworkScene() const { return networkScene_; }

  // Host: the remote connections that finished the handshake. Client: the host's, once connected.
  std::vector<ConnectionId> Connections() const;
  bool IsReady(ConnectionId connection) const;
  // Hangs up on a connection (the host on a client; a client may only hang up on the host).
  void Disconnect(ConnectionId connection);

  NetworkIdentity* Find(NetId id) const;
  std::vector<NetworkIdentity*> SpawnedObjects() const;
  NetworkIdentity* LocalPlayer() const;
  NetworkIdentity* PlayerOf(ConnectionId connection) const;

  // A peer finished the handshake (on a client: the host, kHostConnection).
  Signal<ConnectionId>& Connected() { return connected_; }
  // A connection ended, for any reason; on a client this also stops the layer.
  Signal<ConnectionId, DisconnectReason>& Disconnected() { return disconnected_; }
  // A connection ended without a word from the peer (it crashed, or the network went away):
  // the lobby turns this into the disconnection scene.
  Signal<ConnectionId>& ConnectionLost() { return connectionLost_; }
  // A connection (kHostConnection for the host's own side) has loaded the network scene.
  Signal<ConnectionId>& ClientReady() { return clientReady_; }

  const NetStats& Stats() const { return links_.Stats(); }
  void ResetStats() { links_.Stats() = NetStats{}; }

  // The NetworkReceive hook; see above. Tests may call it to pump without a whole frame.
  void Update();

  // Client, for tests and trials: each scene the host orders is loaded in the background and
  // activated only after this many real seconds, as on a slow device. 0 (the default) loads at
  // once.
  void SetSceneLoadDelay(double realSeconds) { sceneLoadDelay_ = realSeconds; }
  // Calls held for one connection at most; a connection that needs more is ended (as lost, with
  // an error logged): a dropped call could leave the match waiting for ever.
  static constexpr std::size_t kMaxHeldCalls = 512;
  // Seconds of the wall clock a client has to report the scene the host ordered loaded. One that
  // takes longer is ended as lost, with an error logged, rather than keep the match waiting for
  // ever. The wall clock, not the runtime's: a headless host steps its clock as fast as it can
  // run frames, and a slow guest must not be judged by that.
  static constexpr double kSceneLoadSeconds = 60.0;

  // For tests and tools: sends message bytes exactly as given (only the layer's sequence header
  // is added) to a connection, bypassing every check on the sending side.
  void SendRawMessage(ConnectionId to, NetChannel channel, std::span<const std::uint8_t> message);

 private:
  friend class NetworkBehaviour;
  friend class NetworkIdentity;

  // How a handler judged a message.
  struct Outcome {
    enum class Kind { Accepted, Dropped, Refused };
    Kind kind = Kind::Accepted;
    std::string reason;
    bool verbatim = false;  // log the reason as it is (the misdirected-call texts)
  };
  static Outcome Accept() { return {}; }
  static Outcome Drop(std::string reason) { return {Outcome::Kind::Dropped, std::move(reason), false}; }
  static Outcome Refuse(std::string reason) { return {Outcome::Kind::Refused, std::move(reason), false}; }
  static Outcome RefuseVerbatim(std::string text) { return {Outcome::Kind::Refused, std::move(text), true}; }

  void OnIdentityDestroyed(NetworkIdentity& identity);
  // Host: every client that has the object hears it is gone.
  void TellDestroyed(NetId id);

  bool StartHostWith(std::unique_ptr<NetTransport> transport, const NetHostOptions& options);
  void Shutdown();
  double Now() const;
  double WallNow() const;
  NetConnection* FindConnection(ConnectionId id) const { return links_.Find(id); }
  NetConnection* HostConnection() const { return links_.Find(kHostConnection); }

  // Connections opening and closing.
  void OnOpened(NetConnection& connection);
  void OnClosed(std::unique_ptr<NetConnection> connection, DisconnectReason reason);
  void ProcessLocalQueue();

  // Messages.
  void HandleMessage(ConnectionId from, NetChannel channel, std::span<const std::uint8_t> bytes);
  void Judge(ConnectionId from, const Outcome& outcome);
  Outcome Handle(NetConnection& from, NetChannel channel, const NetMessage::Hello& m);
  Outcome Handle(NetConnection& from, NetChannel channel, const NetMessage::Welcome& m);
  Outcome Handle(NetConnection& from, NetChannel channel, const NetMessage::Refuse& m);
  Outcome Handle(NetConnection& from, NetChannel channel, const NetMessage::SceneChange& m);
  Outcome Handle(NetConnection& from, NetChannel channel, const NetMessage::SceneReady& m);
  Outcome Handle(NetConnection& from, NetChannel channel, const NetMessage::Spawn& m);
  Outcome Handle(NetConnection& from, NetChannel channel, const NetMessage::Destroy& m);
  Outcome Handle(NetConnection& from, NetChannel channel, const NetMessage::Command& m);
  Outcome Handle(NetConnection& from, NetChannel channel, const NetMessage::Rpc& m);
  Outcome Handle(NetConnection& from, NetChannel channel, const NetMessage::SyncVars& m);
  // Transform and TransformExact alike.
  Outcome Handle(NetConnection& from, NetChannel channel, const NetMessage::PoseFields& m);
  // Finds the component and call a command or rpc names; an empty reason when all is well.
  std::string ResolveCall(const NetMessage::CallFields& m, NetCallKind kind, NetChannel channel,
                          NetworkBehaviour*& behaviour, const NetCallInfo*& call) const;
  std::string CallName(const NetMessage::CallFields& m) const;
  Outcome RunCall(NetworkBehaviour& behaviour, const NetCallInfo& call,
                  std::span<const std::uint8_t> arguments);

  // Sending.
  template <class M>
  void SendMessage(NetConnection& to, NetChannel channel, const M& message) {
    NetWriter w;
    NetMessage::Encode(message, w);
    links_.Send(to, channel, w.View());
  }
  void SendToObservers(NetId id, NetChannel channel, std::span<const std::uint8_t> message);
  void SendSpawn(NetConnection& to, NetworkIdentity& identity);
  void SendSyncVars(double now, bool ignoreInterval);
  void SendTransforms(double now);
  void SendExactPoses();
  void CloseConnection(NetConnection& connection, DisconnectReason reason);

  // Scenes and readiness.
  void OnActiveSceneChanged(const Scene& to);
  void MakeReady(ConnectionId id);
  void ReportSceneReady();
  void HoldCall(NetConnection& c, NetId netId, NetChannel channel, std::span<const std::uint8_t> message);
  // The number of calls sent.
  std::size_t SendHeldCalls(NetConnection& c);
  void ResendPoses(NetConnection& c);
  void DropSlowLoaders(double now);
  void ActivateDelayedScene();
  void SweepDestroyed();

  Runtime& runtime_;
  Runtime::HookId hook_ = 0;
  ScopedConnection<const Scene&, const Scene&> sceneChanged_;
  NetworkClassRegistry classes_;
  std::string playerTemplate_;
  std::uint32_t protocolVersion_ = kProtocolVersion;

  Mode mode_ = Mode::Stopped;
  bool localPlayer_ = false;
  int maxRemote_ = 0;
  NetConnections links_;
  ConnectionId localConnection_ = kNoConnection;  // a client's own number, from the handshake

  std::map<NetId, Ref<NetworkIdentity>> spawned_;  // by id, so in spawn order
  NetId lastNetId_ = kNoNetId;

  std::string networkScene_;
  std::uint32_t sceneSequence_ = 0;
  bool localAwaitingScene_ = false;             // host: its own side waits for the scene
  std::optional<std::uint32_t> awaitingScene_;  // client: the scene change it is loading
  std::string awaitingSceneName_;
  double sceneLoadDelay_ = 0.0;
  std::shared_ptr<AsyncSceneLoad> delayedLoad_;  // client: the ordered scene, held back
  double delayedUntil_ = 0.0;

  Signal<ConnectionId> connected_;
  Signal<ConnectionId, DisconnectReason> disconnected_;
  Signal<ConnectionId> connectionLost_;
  Signal<ConnectionId> clientReady_;
};

}  // namespace engine
