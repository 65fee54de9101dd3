/*
 * Runs one network session for a runtime, as a host, as a host without a socket, or as a client. A
 * frame hook calls Update, which takes in messages through links_ and, on a host, then sends
 * changed variables and poses. Each message goes through HandleMessage, which decodes it, picks a
 * Handle overload and gives the result to Judge. A peer passes from handshake to scene load to
 * MakeReady, which sends it the existing objects. spawned_ maps network ids to objects on both
 * sides, and a connection's observed set records which of them that peer was sent. Shutdown
 * returns all of this to the stopped state.
 */
#include "engine/net/NetworkManager.h"

#include <cstdio>
#include <exception>
#include <typeindex>

#include "engine/core/Guarded.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/net/EnetTransport.h"
#include "engine/net/NetCallInfo.h"
#include "engine/net/NetHandshake.h"
#include "engine/net/NetworkBehaviour.h"
#include "engine/net/NetworkClassInfo.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/net/NetworkTransform.h"

namespace engine {

namespace {

// The text needs 11 bytes, for "0x", eight digits and the terminator, so 16 are enough for every
// 32-bit value; 255 becomes 0x000000FF.
std::string Hex(std::uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", v);
  return text;
}

}  // namespace

NetworkManager& NetworkManager::Install(Runtime& runtime) {
  return runtime.AddSystem<NetworkManager>(runtime);
}

NetworkManager* NetworkManager::Of(const Runtime& runtime) {
  return runtime.GetSystem<NetworkManager>();
}

// The handlers given to links_ capture this, so the manager must stay at one address while they
// exist. Refused input found by the connection layer goes to Judge as well, so it counts against
// the peer just as a refused message does.
NetworkManager::NetworkManager(Runtime& runtime)
    : runtime_(runtime),
      links_(NetConnections::Handlers{
                 [this](NetConnection& c) { OnOpened(c); },
                 [this](std::unique_ptr<NetConnection> c, DisconnectReason r) { OnClosed(std::move(c), r); },
                 [this](ConnectionId from, NetChannel channel, std::span<const std::uint8_t> bytes) {
                   HandleMessage(from, channel, bytes);
                 },
                 [this](ConnectionId from, const std::string& why) { Judge(from, Refuse(why)); }},
             // A handshake is timed by the wall clock, as a slow scene load is: an unpaced host
             // (a headless run) lives through many seconds of its own time while a guest under
             // load sends its first message.
             [this] { return WallNow(); }) {
  // The id of the hook is kept because the destructor has to take the hook off again; the callback
  // would otherwise outlive the manager it points to.
  hook_ = runtime_.AddHook(FramePhase::NetworkReceive, [this] { Update(); });
  sceneChanged_ = ScopedConnection<const Scene&, const Scene&>(
      runtime_.Scenes().ActiveSceneChanged(),
      [this](const Scene&, const Scene& to) { OnActiveSceneChanged(to); });
}

// The session ends first, while members and runtime are still whole, because Shutdown destroys
// objects through the runtime.
NetworkManager::~NetworkManager() {
  Stop();
  runtime_.RemoveHook(hook_);
}

// Runtime time, used for sync intervals, strike counting and the artificial scene delay. Limits on
// how long a peer may take use WallNow instead, so the two must not be mixed in one subtraction.
double NetworkManager::Now() const {
  return runtime_.Clock().RealTime();
}

double NetworkManager::WallNow() const {
  return runtime_.WallClock().Now();
}

// ---- Starting and stopping ----

bool NetworkManager::StartHost(const NetHostOptions& options) {
  // Tested before the socket is opened, so that a second start does not take a port for nothing.
  // StartHostWith tests again because the other ways of hosting reach it directly.
  if (IsActive()) {
    Log::Error("The network is already running; stop it before hosting.");
    return false;
  }
  // The host's own player takes one of the places: maxPlayers 4 leaves 3 remote places with a
  // local player and 4 without. The lower bound keeps maxPlayers 0 from giving -1, which would
  // turn into a huge size in the cast below.
  const int remote = std::max(0, options.maxPlayers - (options.localPlayer ? 1 : 0));
  std::string error;
  // Places for the match's players, one more so that a client who comes too late hears why, and
  // room for peers still in the handshake: they hold no player's place (the handshake counts
  // players), so peers that connect and never finish it cannot keep a real client out.
  auto transport = EnetTransport::Listen(options.bindAddress, options.port,
                                         static_cast<std::size_t>(remote) + 1 + kHandshakePlaces, error);
  if (!transport) {
    Log::Error("Could not start hosting: " + error + ".");
    return false;
  }
  // Read before the move below, after which the pointer is empty.
  const std::uint16_t port = transport->LocalPort();
  if (!StartHostWith(std::move(transport), options))
    return false;
  Log::Info("Hosting on " + options.bindAddress + ":" + std::to_string(port) + ".");
  return true;
}

bool NetworkManager::StartHost(std::unique_ptr<NetTransport> transport, const NetHostOptions& options) {
  if (!transport) {
    Log::Error("Could not start hosting: no transport was given.");
    return false;
  }
  return StartHostWith(std::move(transport), options);
}

// With one player who is local, the number of remote places comes to 0. The null transport goes
// straight to StartHostWith, since the public overload that takes a transport refuses null.
bool NetworkManager::StartSingleDeviceHost() {
  NetHostOptions options;
  options.maxPlayers = 1;
  options.localPlayer = true;
  if (!StartHostWith(nullptr, options))
    return false;
  Log::Info("Hosting a match on this device only (no socket).");
  return true;
}

// The common end of every way to host. Mode and localPlayer_ are set before MakeReady, because
// that may spawn the host's player, and Spawn needs a running server and copies localPlayer_ into
// the object's client flag.
bool NetworkManager::StartHostWith(std::unique_ptr<NetTransport> transport, const NetHostOptions& options) {
  if (IsActive()) {
    Log::Error("The network is already running; stop it before hosting.");
    return false;
  }
  mode_ = Mode::Host;
  localPlayer_ = options.localPlayer;
  maxRemote_ = std::max(0, options.maxPlayers - (options.localPlayer ? 1 : 0));
  links_.Open(std::move(transport), false);
  // Locked until Shutdown. Spawn records name a class by its index in this table, so an index has
  // to keep its meaning for the whole session.
  classes_.SetLocked(true);
  localConnection_ = localPlayer_ ? kHostConnection : kNoConnection;
  if (localPlayer_) {
    links_.AddLocal();
    // No network scene exists yet, so the local player has nothing to wait for. With a player
    // template set, the host's player is spawned before the start call returns.
    MakeReady(kHostConnection);
  }
  return true;
}

bool NetworkManager::StartClient(const std::string& address, std::uint16_t port) {
  if (IsActive()) {
    Log::Error("The network is already running; stop it before joining a host.");
    return false;
  }
  std::string error;
  auto transport = EnetTransport::Connect(address, port, error);
  if (!transport) {
    Log::Error("Could not join " + address + ":" + std::to_string(port) + ": " + error + ".");
    return false;
  }
  if (!StartClient(std::move(transport)))
    return false;
  Log::Info("Connecting to " + address + ":" + std::to_string(port) + ".");
  return true;
}

bool NetworkManager::StartClient(std::unique_ptr<NetTransport> transport) {
  if (IsActive()) {
    Log::Error("The network is already running; stop it before joining a host.");
    return false;
  }
  if (!transport) {
    Log::Error("Could not join a host: no transport was given.");
    return false;
  }
  mode_ = Mode::Client;
  links_.Open(std::move(transport), true);
  classes_.SetLocked(true);
  // The device has no number of its own until the host's Welcome brings one; being in client mode
  // does not yet mean being connected.
  localConnection_ = kNoConnection;
  return true;
}

// Does nothing when no session runs, so it may be called at any time, also twice.
void NetworkManager::Stop() {
  if (!IsActive())
    return;
  Log::Info(mode_ == Mode::Host ? "Stopped hosting." : "Left the host.");
  Shutdown();
}

// Used both when this device stops and when a client loses its host. It emits no signals itself;
// OnClosed does that afterwards.
void NetworkManager::Shutdown() {
  links_.CloseAll(DisconnectReason::Closed);
  mode_ = Mode::Stopped;
  localPlayer_ = false;
  classes_.SetLocked(false);
  // This device's networked objects end with the session; they would mean nothing in the next.
  auto objects = std::move(spawned_);
  // The map is emptied before any object is destroyed. An identity that reports its end during the
  // loop finds no entry, so it neither changes the map being walked nor sends a Destroy message.
  // The clear is there because a moved-from container has no promised content.
  spawned_.clear();
  for (auto& [id, ref] : objects) {
    if (NetworkIdentity* identity = ref.Get()) {
      // Cut before the object is destroyed, so that the identity no longer points to a session
      // that has ended.
      identity->manager_ = nullptr;
      runtime_.Destroy(identity->Owner());
    }
  }
  networkScene_.clear();
  // Scene orders and network ids count afresh in the next session, so neither may be kept or
  // compared across sessions.
  sceneSequence_ = 0;
  localAwaitingScene_ = false;
  awaitingScene_.reset();
  localConnection_ = kNoConnection;
  lastNetId_ = kNoNetId;
}

// A host counts as connected from the moment it starts, even with no client. A client does so
// after it accepts the host's Welcome, and stops as soon as the link begins to close.
bool NetworkManager::IsConnected() const {
  if (mode_ == Mode::Host)
    return true;
  const NetConnection* host = HostConnection();
  return mode_ == Mode::Client && host && host->handshaken && !host->closing;
}

std::uint16_t NetworkManager::Port() const {
  return links_.Port();
}

ConnectionId NetworkManager::LocalConnection() const {
  return localConnection_;
}

// ---- Objects ----

SceneObject* NetworkManager::Spawn(const std::string& templateName, const glm::vec3& position,
                                   const glm::quat& rotation, ConnectionId owner) {
  // Tested before the template is built, so that a client does not end up with a local copy that
  // has no network id.
  if (!IsServer()) {
    Log::Error("Only the host spawns networked objects; '" + templateName + "' was not spawned.");
    return nullptr;
  }
  SceneObject* object = runtime_.Instantiate(templateName, position, rotation);
  if (!object)
    return nullptr;
  if (!Spawn(*object, owner)) {
    // The caller gets no pointer to the object after a failure, so the instance has to be removed
    // here.
    runtime_.Destroy(*object);
    return nullptr;
  }
  // Start callbacks run inside Spawn and may destroy the object. The spawn itself has then worked,
  // but the caller gets null and no pointer to a dead object.
  return object->IsAlive() ? object : nullptr;
}

// All checks come before the identity is wired up. A refused object therefore keeps its state,
// apart from an empty template name being filled in, and can be spawned later once the cause is
// gone.
bool NetworkManager::Spawn(SceneObject& object, ConnectionId owner) {
  const std::string name = "'" + object.Name() + "'";
  if (!IsServer()) {
    Log::Error("Only the host spawns networked objects; " + name + " was not spawned.");
    return false;
  }
  if (!object.IsAlive())
    return false;
  auto* identity = object.GetComponent<NetworkIdentity>();
  if (!identity) {
    Log::Error(name + " has no NetworkIdentity and cannot be spawned.");
    return false;
  }
  if (identity->IsSpawned()) {
    Log::Error(name + " is spawned already.");
    return false;
  }
  if (object.Parent()) {
    Log::Error(name + " is not a root object; only root objects can be spawned.");
    return false;
  }
  // An object placed by hand has no template name, so its own name is tried. An object named
  // "Crate" can be spawned if a template "Crate" is registered, since clients build their copy
  // from that.
  if (identity->templateName_.empty())
    identity->templateName_ = object.Name();
  if (!runtime_.TemplateRegistry().Has(identity->templateName_)) {
    Log::Error(name + " cannot be spawned: clients build it from template '" + identity->templateName_ +
               "', which is not registered.");
    return false;
  }
  // A connection still in its handshake cannot own anything. kNoConnection is allowed and means
  // that nobody owns the object; Commands for it are then refused.
  if (owner != kNoConnection) {
    const NetConnection* c = FindConnection(owner);
    if (!c || !c->handshaken) {
      Log::Error(name + " cannot be spawned for connection " + std::to_string(owner) +
                 ", which does not exist.");
      return false;
    }
  }
  // The position in this list becomes the component index used in calls and change records. The
  // client numbers its own list in the same way, so the template must give the same components in
  // the same order on both sides.
  const std::vector<NetworkBehaviour*> behaviours = object.GetComponents<NetworkBehaviour>();
  if (behaviours.size() > NetMessage::kMaxComponents) {
    Log::Error(name + " has more than " + std::to_string(NetMessage::kMaxComponents) +
               " networked components.");
    return false;
  }
  std::vector<const NetworkClassInfo*> infos;
  for (NetworkBehaviour* b : behaviours) {
    // typeid on the object gives its dynamic type, so a class derived from a registered one needs
    // an entry of its own.
    const NetworkClassInfo* info = classes_.Find(std::type_index(typeid(*b)));
    if (!info) {
      Log::Error(name + " cannot be spawned: its component " + DemangledTypeName(typeid(*b)) +
                 " is not a registered networked class.");
      return false;
    }
    infos.push_back(info);
  }

  const double now = Now();
  identity->manager_ = this;
  // Ids count upwards and are not reused within a session, so a late message for a destroyed
  // object cannot hit a newer one.
  identity->netId_ = ++lastNetId_;
  identity->isServer_ = true;
  identity->isClient_ = localPlayer_;
  identity->owner_ = owner;
  // This marks everything the host's own connection owns, not just the object built from the
  // player template.
  identity->isLocalPlayer_ = localPlayer_ && owner == kHostConnection;
  identity->behaviours_.clear();
  for (std::size_t i = 0; i < behaviours.size(); ++i) {
    NetworkBehaviour* b = behaviours[i];
    b->identity_ = identity;
    b->class_ = infos[i];
    b->index_ = static_cast<std::uint32_t>(i);
    // Earlier changes need no record of their own: the spawn message carries the full state.
    b->dirtyBits_ = 0;
    // A time far in the past makes the first change due at once. At time 2 with an interval of
    // 0.1, about a billion seconds seem to have passed.
    b->lastSync_ = -1.0e9;
    infos[i]->Bind(*b);
    identity->behaviours_.emplace_back(b);
  }
  identity->transform_ = object.GetComponent<NetworkTransform>();
  if (NetworkTransform* transform = identity->transform_.Get())
    transform->Reset(now, runtime_.Clock().FixedTime());
  const NetId id = identity->netId_;
  // Registered before the start callbacks run, so that they can already find the object by its id.
  spawned_[id] = identity;

  // The clients first, so that whatever the object does as it starts reaches them after it.
  for (auto& [cid, c] : links_.All()) {
    // A client that is still loading is passed over here. MakeReady sends it every object it has
    // not observed once it reports its scene.
    if (!c->local && c->handshaken && c->ready && !c->closing)
      SendSpawn(*c, *identity);
  }
  // Any callback may destroy the object or one of its components, so both are tested again before
  // each call. For one component the order is server, client, local player; then the next
  // component follows.
  const Ref<NetworkIdentity> alive(identity);
  for (NetworkBehaviour* b : behaviours) {
    const std::string what = "Starting " + name;
    if (alive && b->IsAlive())
      RunGuarded(what, [&] { b->OnStartServer(); });
    if (alive && b->IsAlive() && identity->isClient_)
      RunGuarded(what, [&] { b->OnStartClient(); });
    if (alive && b->IsAlive() && identity->isLocalPlayer_)
      RunGuarded(what, [&] { b->OnStartLocalPlayer(); });
  }
  return true;
}

// Sends the object as it is at this moment: current pose and the full state of each component, in
// component order. The receiver checks number and order of the records against its own template.
void NetworkManager::SendSpawn(NetConnection& to, NetworkIdentity& identity) {
  NetMessage::Spawn m;
  m.netId = identity.netId_;
  m.templateName = identity.templateName_;
  m.owner = identity.owner_;
  m.position = identity.Owner().Position();
  m.rotation = identity.Owner().Rotation();
  // Sized once and kept until the message is sent, because the message refers to the bytes in
  // these writers. Growing the vector in the loop could move them.
  std::vector<NetWriter> records(identity.behaviours_.size());
  for (std::size_t i = 0; i < identity.behaviours_.size(); ++i) {
    const NetworkBehaviour* b = identity.behaviours_[i].Get();
    if (!b)
      continue;
    b->class_->WriteFullState(*b, records[i]);
    m.records.push_back({static_cast<std::uint32_t>(classes_.IndexOf(*b->class_)), records[i].View()});
  }
  SendMessage(to, NetChannel::Reliable, m);
  // From here on the client gets this object's changes, poses and Destroy. Without the entry it
  // would hear nothing more of it, and MakeReady would send a second spawn.
  to.observed.insert(m.netId);
}

// The raw pointer is compared because the weak reference may already read as empty while the
// object dies. An identity that is not the one registered under its id changes nothing.
void NetworkManager::OnIdentityDestroyed(NetworkIdentity& identity) {
  const NetId id = identity.netId_;
  const auto it = spawned_.find(id);
  if (it == spawned_.end() || it->second.Raw() != &identity)
    return;
  spawned_.erase(it);
  identity.manager_ = nullptr;
  TellDestroyed(id);
}

// Erasing from observed is also the test: it gives 1 for a client that was sent the spawn and 0
// otherwise. A client therefore gets no Destroy for an object it never had, nor a second one for
// the same id.
void NetworkManager::TellDestroyed(NetId id) {
  if (mode_ != Mode::Host)
    return;
  for (auto& [cid, c] : links_.All()) {
    if (!c->local && c->observed.erase(id) && !c->closing)
      SendMessage(*c, NetChannel::Reliable, NetMessage::Destroy{id});
  }
}

void NetworkManager::SweepDestroyed() {
  // Objects destroyed before they ever woke get no OnDestroy; their entries go here.
  for (auto it = spawned_.begin(); it != spawned_.end();) {
    if (it->second) {
      ++it;
      continue;
    }
    // Copied first, since erasing the entry makes the iterator and its key unusable.
    const NetId id = it->first;
    it = spawned_.erase(it);
    TellDestroyed(id);
  }
}

// Gives null both for an unknown id and for an entry whose object has died but has not been swept
// yet.
NetworkIdentity* NetworkManager::Find(NetId id) const {
  const auto it = spawned_.find(id);
  return it == spawned_.end() ? nullptr : it->second.Get();
}

std::vector<NetworkIdentity*> NetworkManager::SpawnedObjects() const {
  std::vector<NetworkIdentity*> out;
  for (const auto& [id, ref] : spawned_) {
    if (NetworkIdentity* identity = ref.Get())
      out.push_back(identity);
  }
  return out;
}

NetworkIdentity* NetworkManager::LocalPlayer() const {
  for (const auto& [id, ref] : spawned_) {
    if (NetworkIdentity* identity = ref.Get(); identity && identity->isLocalPlayer_)
      return identity;
  }
  return nullptr;
}

// The host keeps the player in the connection record. A client has no records of the other
// players, so it looks for an object with that owner and the player template's name; its own
// playerTemplate_ must therefore match the host's.
NetworkIdentity* NetworkManager::PlayerOf(ConnectionId connection) const {
  if (mode_ == Mode::Host) {
    const NetConnection* c = FindConnection(connection);
    return c ? c->player.Get() : nullptr;
  }
  for (const auto& [id, ref] : spawned_) {
    NetworkIdentity* identity = ref.Get();
    if (identity && identity->owner_ == connection && identity->templateName_ == playerTemplate_)
      return identity;
  }
  return nullptr;
}

// ---- Scenes and readiness ----

bool NetworkManager::ChangeScene(const std::string& sceneName) {
  if (!IsServer()) {
    Log::Error("Only the host changes the network scene; '" + sceneName + "' was not loaded.");
    return false;
  }
  // Tested before anything changes, so that a wrong name leaves the clients ready and the current
  // scene in force.
  if (!runtime_.Scenes().Has(sceneName)) {
    Log::Error("Scene '" + sceneName + "' is not registered; the network scene stays '" + networkScene_ +
               "'.");
    return false;
  }
  networkScene_ = sceneName;
  // The number tells one load from the next, even for the same scene. If orders 1 and 2 go out
  // quickly, a client's report for 1 is dropped while 2 is awaited.
  ++sceneSequence_;
  for (auto& [id, c] : links_.All()) {
    // This covers the local connection too. Everyone has to pass through MakeReady again, and
    // until then new spawns are not sent to them.
    c->ready = false;
    if (!c->local && c->handshaken && !c->closing) {
      // Calls held while it loaded the scene being replaced: it is still going through that
      // scene, and they come before the order that ends it.
      SendHeldCalls(*c);
      SendMessage(*c, NetChannel::Reliable, NetMessage::SceneChange{sceneSequence_, sceneName, false});
      c->sceneOrderedAt = WallNow();
    }
  }
  // Set before the load starts, so that the scene change is recognised however soon it comes. A
  // host without a local player waits for nothing.
  localAwaitingScene_ = localPlayer_;
  runtime_.Scenes().LoadScene(sceneName);
  Log::Info("The host loads scene '" + sceneName + "' on every device.");
  return true;
}

// Both sides compare names, so a scene change that has nothing to do with the network order leaves
// readiness alone.
void NetworkManager::OnActiveSceneChanged(const Scene& to) {
  if (mode_ == Mode::Host && localAwaitingScene_ && to.name == networkScene_) {
    localAwaitingScene_ = false;
    MakeReady(kHostConnection);
  } else if (mode_ == Mode::Client && awaitingScene_ && to.name == awaitingSceneName_) {
    ReportSceneReady();
  }
}

// Sends back the number of the order it answers, so the host can tell which load has finished.
// Clearing it afterwards keeps a later local scene change from being reported as well.
void NetworkManager::ReportSceneReady() {
  NetConnection* host = HostConnection();
  if (host && awaitingScene_)
    SendMessage(*host, NetChannel::Reliable, NetMessage::SceneReady{*awaitingScene_});
  awaitingScene_.reset();
}

// Brings one connection into the running match. The order matters: spawns first, since held calls
// need their objects; then the held calls, then corrected poses, then the player, and last the
// signal. Calling it for a ready or unknown connection does nothing.
void NetworkManager::MakeReady(ConnectionId id) {
  NetConnection* c = FindConnection(id);
  if (!c || c->ready)
    return;
  // Set before the player is spawned, because Spawn sends new objects to ready clients and this
  // client must receive its own player.
  c->ready = true;
  if (!c->local) {
    for (auto& [netId, ref] : spawned_) {
      // An object that outlived the scene change is still in observed and still exists on the
      // client, which would refuse a second spawn with the same id.
      if (NetworkIdentity* identity = ref.Get(); identity && !c->observed.contains(netId))
        SendSpawn(*c, *identity);
    }
  }
  if (!c->local && SendHeldCalls(*c) > 0)
    ResendPoses(*c);
  // A player that survived the scene change is kept. If it was destroyed with the old scene, the
  // reference is empty and a new one is spawned.
  if (!playerTemplate_.empty() && !c->player) {
    SceneObject* player = Spawn(playerTemplate_, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), id);
    // Looked up again because start callbacks ran inside Spawn and may have ended the connection,
    // which would leave the old pointer dangling.
    c = FindConnection(id);
    if (c && player)
      c->player = player->GetComponent<NetworkIdentity>();
  }
  clientReady_.Emit(id);
}

// Keeps a call for a client that cannot run it yet. The bytes are copied, since the caller's
// buffer need not live until the load ends.
void NetworkManager::HoldCall(NetConnection& c, NetId netId, NetChannel channel,
                              std::span<const std::uint8_t> message) {
  if (c.closing)
    return;
  if (c.held.size() >= kMaxHeldCalls) {
    // A lost call leaves the device in a state the host no longer knows: the match could wait
    // for ever on what the call would have started. Better to end the connection.
    Log::Error("Disconnecting " + c.Describe() + ": it holds " + std::to_string(kMaxHeldCalls) +
               " calls while it loads its scene, and more cannot be kept.");
    CloseConnection(c, DisconnectReason::Lost);
    return;
  }
  c.held.push_back(NetConnection::HeldCall{netId, channel, {message.begin(), message.end()}});
}

// Sends held calls in their original order and returns how many went out; MakeReady resends poses
// if there were any.
std::size_t NetworkManager::SendHeldCalls(NetConnection& c) {
  // Moved into a local list because calls that must go on waiting are put back into c.held during
  // the loop.
  std::vector<NetConnection::HeldCall> held = std::move(c.held);
  c.held.clear();
  std::size_t sent = 0;
  for (NetConnection::HeldCall& call : held) {
    if (c.closing)
      return sent;
    // The client has been sent this object, and the spawn went out earlier, so the call can follow
    // it.
    if (c.observed.contains(call.netId)) {
      links_.Send(c, call.channel, call.message);
      ++sent;
    } else if (Find(call.netId)) {
      // Spawned while the device loaded and not sent yet (another scene order came first): the
      // call waits for the spawn, after the next load.
      c.held.push_back(std::move(call));
    }
    // Otherwise the object is gone, and its calls go with it.
  }
  return sent;
}

void NetworkManager::ResendPoses(NetConnection& c) {
  // The held calls ran on the device after the spawns, which carry the poses of now: a call
  // that placed an object (a ball set on the throwing spot before it was thrown) has put it
  // back where it was then. The poses of now come last.
  if (c.closing)
    return;
  NetWriter message;
  for (auto& [id, ref] : spawned_) {
    NetworkIdentity* identity = ref.Get();
    NetworkTransform* transform = identity ? identity->transform_.Get() : nullptr;
    if (!transform || !c.observed.contains(id))
      continue;
    // A new number makes the client take this pose as newer than the one it has; it drops poses
    // that are older than one applied.
    ++transform->sequence_;
    message.Clear();
    NetMessage::Encode(NetMessage::TransformExact{{id, transform->Sequence(), identity->Owner().Position(),
                                                   identity->Owner().Rotation()}},
                       message);
    links_.Send(c, NetChannel::Reliable, message.View());
  }
}

// Lists remote players who finished the handshake, whether or not their scene is loaded. The Hello
// handler compares the length of this list with the number of remote places.
std::vector<ConnectionId> NetworkManager::Connections() const {
  std::vector<ConnectionId> out;
  for (const auto& [id, c] : links_.All()) {
    if (!c->local && c->handshaken && !c->closing)
      out.push_back(id);
  }
  return out;
}

bool NetworkManager::IsReady(ConnectionId connection) const {
  const NetConnection* c = FindConnection(connection);
  return c && c->ready;
}

void NetworkManager::Disconnect(ConnectionId connection) {
  if (NetConnection* c = FindConnection(connection))
    CloseConnection(*c, DisconnectReason::Closed);
}

void NetworkManager::CloseConnection(NetConnection& connection, DisconnectReason reason) {
  links_.Hangup(connection, reason);
}

// ---- The frame ----

void NetworkManager::ActivateDelayedScene() {
  // Held scene loads are let go here at the start of an update. Dropping the handle afterwards
  // makes sure it happens once.
  if (delayedLoad_ && Now() >= delayedUntil_) {
    delayedLoad_->SetAllowSceneActivation(true);
    delayedLoad_.reset();
  }
}

// One network step. Input comes before output, so that changes made by incoming calls leave in the
// same frame, and the flush comes last so that it covers everything sent during the step.
void NetworkManager::Update() {
  if (mode_ == Mode::Stopped)
    return;
  ActivateDelayedScene();
  if (mode_ == Mode::Host)
    ProcessLocalQueue();
  links_.Poll();
  // The mode is read again because a handler run by the queue or by Poll may have stopped the
  // session.
  if (mode_ == Mode::Host) {
    const double now = Now();
    links_.DropUnfinishedHandshakes(kHandshakeSeconds);
    DropSlowLoaders(WallNow());
    // Before the two sends, so that clients hear of dead objects in this frame.
    SweepDestroyed();
    SendSyncVars(now, false);
    SendTransforms(now);
  }
  links_.Flush();
}

// Ends connections that were given a scene and did not report it in time. Without a network scene
// no order was sent, so sceneOrderedAt would mean nothing.
void NetworkManager::DropSlowLoaders(double now) {
  for (auto& [id, c] : links_.All()) {
    if (c->local || !c->handshaken || c->ready || c->closing || networkScene_.empty())
      continue;
    if (now - c->sceneOrderedAt <= kSceneLoadSeconds)
      continue;
    Log::Error("Disconnecting " + c->Describe() + ": it has not reported scene '" + networkScene_ +
               "' loaded in " + std::to_string(static_cast<int>(kSceneLoadSeconds)) + " s.");
    CloseConnection(*c, DisconnectReason::Lost);
  }
}

void NetworkManager::ProcessLocalQueue() {
  // Only what was queued before this update: copies sent while these run wait for the next one.
  for (const NetConnections::LocalMessage& m : links_.TakeLocalQueue()) {
    // A message handled in this loop may stop the host, and the rest of the queue belongs to the
    // session that ended.
    if (mode_ != Mode::Host || !HostConnection())
      break;
    HandleMessage(kHostConnection, m.channel, m.bytes);
  }
}

// The client speaks first. The host sends nothing when a link opens and waits for the Hello.
void NetworkManager::OnOpened(NetConnection& c) {
  if (mode_ == Mode::Client) {
    Log::Info("Reached the host at " + c.address + "; checking that both run the same game.");
    SendMessage(c, NetChannel::Reliable, NetHandshake::MakeHello(classes_, protocolVersion_));
    return;
  }
  Log::Info("Connection " + std::to_string(c.id) + " from " + c.address + " opened.");
}

// Takes ownership of the connection, which stays readable here until the function returns, also
// after Shutdown.
void NetworkManager::OnClosed(std::unique_ptr<NetConnection> c, DisconnectReason reason) {
  const ConnectionId id = c->id;
  const std::string why(DisconnectReasonName(reason));
  if (mode_ == Mode::Client) {
    const bool expected = reason == DisconnectReason::Closed;
    (expected ? Log::Info
              : Log::Warning)("The connection to the host at " + c->address + " ended (" + why + ").");
    // The session is fully stopped before the signals go out, so a listener sees a stopped manager
    // and may start another session from its callback.
    Shutdown();
    disconnected_.Emit(id, reason);
    if (reason == DisconnectReason::Lost)
      connectionLost_.Emit(id);
    return;
  }
  Log::Info(c->Describe() + " ended (" + why + ").");
  // Its player, and whatever else it owned, go with it.
  std::vector<SceneObject*> owned;
  // Gathered first and destroyed afterwards, because destroying an object can remove its entry
  // from spawned_ and so upset this loop.
  for (auto& [netId, ref] : spawned_) {
    if (NetworkIdentity* identity = ref.Get(); identity && identity->owner_ == id)
      owned.push_back(&identity->Owner());
  }
  for (SceneObject* object : owned)
    runtime_.Destroy(*object);
  // A peer that never finished the handshake was not announced as connected, so its end is not
  // announced either.
  if (c->handshaken) {
    disconnected_.Emit(id, reason);
    if (reason == DisconnectReason::Lost)
      connectionLost_.Emit(id);
  }
}

// ---- Incoming messages ----

void NetworkManager::HandleMessage(ConnectionId from, NetChannel channel,
                                   std::span<const std::uint8_t> bytes) {
  // The connection may have been closed by an earlier message of the same batch; whatever it sent
  // after that is ignored without being counted.
  NetConnection* c = FindConnection(from);
  if (!c || c->closing)
    return;
  const NetMessage::Decoded decoded = NetMessage::Decode(bytes);
  if (!decoded.Ok()) {
    Judge(from, Refuse("unreadable message (" + decoded.error + ")"));
    return;
  }
  using Type = NetMessage::Type;
  const Type type = NetMessage::TypeOf(*decoded.body);
  const std::string typeName(NetMessage::TypeName(type));
  // On a host, the local connection stands for the host itself, so its own copies of host messages
  // pass the sender checks below.
  const bool fromHost = mode_ == Mode::Client || c->local;
  if (!c->handshaken && type != Type::Hello && type != Type::Welcome && type != Type::Refuse) {
    // A peer that does not open with the handshake does not speak this protocol.
    Log::Warning("Dropped " + c->Describe() + ": it sent " + typeName + " before the handshake.");
    ++links_.Stats().refused;
    CloseConnection(*c, DisconnectReason::Refused);
    return;
  }
  // Starts out as accepted. The checks run from general to particular, and a handler is called if
  // none of them refused the message.
  Outcome outcome;
  if (!NetMessage::AllowedOn(type, channel)) {
    outcome = Refuse(typeName + " on the wrong channel");
  } else if ((type == Type::Hello || type == Type::Welcome) && c->handshaken) {
    outcome = Refuse("a second " + typeName);
  } else if (type != Type::Command && type != Type::Rpc) {
    // Misdirected calls have log texts of their own, in their handlers.
    const NetMessage::Sender sender = NetMessage::SenderOf(type);
    if (sender == NetMessage::Sender::Host && !fromHost)
      outcome = Refuse("only the host sends " + typeName);
    if (sender == NetMessage::Sender::Client && fromHost)
      outcome = Refuse("only a client sends " + typeName);
  }
  if (outcome.kind == Outcome::Kind::Accepted) {
    // The type held in the body selects the matching Handle overload at compile time, so a new
    // message type does not build until it has one.
    outcome = std::visit([&](const auto& m) { return Handle(*c, channel, m); }, *decoded.body);
  }
  // The handler may have ended the connection, so its id is passed on and not the reference.
  Judge(from, outcome);
}

// Decides what a message costs its sender. An accepted one is noted with the strikes, a dropped
// one is counted and has no further effect, and a refused one is counted, logged as a warning and
// may end the connection. Use Drop for what honest timing can cause and Refuse for what a correct
// peer does not send.
void NetworkManager::Judge(ConnectionId from, const Outcome& outcome) {
  NetConnection* c = FindConnection(from);
  switch (outcome.kind) {
    case Outcome::Kind::Accepted:
      if (c)
        c->strikes.Accepted();
      return;
    case Outcome::Kind::Dropped:
      ++links_.Stats().dropped;
      Log::Debug("Dropped a message from connection " + std::to_string(from) + ": " + outcome.reason + ".");
      return;
    case Outcome::Kind::Refused:
      break;
  }
  ++links_.Stats().refused;
  if (outcome.verbatim) {
    Log::Warning(outcome.reason);
  } else {
    const std::string who = mode_ == Mode::Client ? "the host" : "connection " + std::to_string(from);
    Log::Warning("Refused a message from " + who + ": " + outcome.reason + ".");
  }
  // The host's own connection gathers no strikes, since ending it would take the local player out
  // of the match.
  if (!c || c->local || c->closing)
    return;
  if (c->strikes.Refused(Now())) {
    Log::Error("Disconnecting " + (mode_ == Mode::Client ? "from the host" : c->Describe()) +
               ": it keeps sending messages that are refused.");
    CloseConnection(*c, DisconnectReason::BadMessages);
  }
}

NetworkManager::Outcome NetworkManager::Handle(NetConnection& from, NetChannel, const NetMessage::Hello& m) {
  if (const std::string why = NetHandshake::CheckHello(m, classes_, protocolVersion_); !why.empty()) {
    Log::Error("Refused " + from.Describe() + ": " + why + ".");
    SendMessage(from, NetChannel::Reliable,
                NetMessage::Refuse{"The host refused the connection: " + why + "."});
    CloseConnection(from, DisconnectReason::Refused);
    // The refusal has been logged and the connection is closing, so Accept is returned here to
    // keep Judge from counting the same thing again.
    return Accept();
  }
  // The newcomer is not in the count, because its handshaken flag is still false. With 3 remote
  // places, it gets in when 2 others have joined and is turned away when 3 have.
  if (static_cast<int>(Connections().size()) >= maxRemote_) {
    Log::Warning("Refused " + from.Describe() + ": the match is full.");
    SendMessage(from, NetChannel::Reliable, NetMessage::Refuse{"The host has no room for another player."});
    CloseConnection(from, DisconnectReason::Full);
    return Accept();
  }
  from.handshaken = true;
  SendMessage(from, NetChannel::Reliable, NetHandshake::MakeWelcome(classes_, protocolVersion_, from.id));
  Log::Info(from.Describe() + " joined.");
  // Listeners may end this connection or the whole session, so the id is copied and everything is
  // tested again before the client is sent a scene.
  const ConnectionId id = from.id;
  connected_.Emit(id);
  NetConnection* c = FindConnection(id);
  if (!c || c->closing || mode_ != Mode::Host)
    return Accept();
  if (networkScene_.empty()) {
    MakeReady(id);
  } else {
    // Marked as initial, so that a client which already stands in this scene can report ready
    // without loading it again.
    SendMessage(*c, NetChannel::Reliable, NetMessage::SceneChange{sceneSequence_, networkScene_, true});
    c->sceneOrderedAt = WallNow();
  }
  return Accept();
}

NetworkManager::Outcome NetworkManager::Handle(NetConnection& from, NetChannel,
                                               const NetMessage::Welcome& m) {
  if (const std::string why = NetHandshake::CheckWelcome(m, classes_, protocolVersion_); !why.empty()) {
    Log::Error("Refused the host at " + from.address + ": " + why + ".");
    SendMessage(from, NetChannel::Reliable, NetMessage::Refuse{"The client refused the host: " + why + "."});
    CloseConnection(from, DisconnectReason::Refused);
    return Accept();
  }
  from.handshaken = true;
  // The host chose this number. Spawn messages name owners by it, and comparing the two tells this
  // device which objects are its own.
  localConnection_ = m.connection;
  Log::Info("Joined the host at " + from.address + " as connection " + std::to_string(m.connection) + ".");
  // Listeners get the id of the peer, which is the host, and not this device's own number.
  connected_.Emit(kHostConnection);
  return Accept();
}

NetworkManager::Outcome NetworkManager::Handle(NetConnection& from, NetChannel, const NetMessage::Refuse& m) {
  if (mode_ == Mode::Client) {
    // The host hangs up right after, with the reason's code.
    Log::Error("The host refused this device: " + m.reason);
  } else {
    Log::Error(from.Describe() + " refused this host: " + m.reason);
    CloseConnection(from, DisconnectReason::Refused);
  }
  return Accept();
}

NetworkManager::Outcome NetworkManager::Handle(NetConnection&, NetChannel, const NetMessage::SceneChange& m) {
  if (!runtime_.Scenes().Has(m.scene))
    return Refuse("it orders scene '" + m.scene + "', which this game does not have");
  // Stored before any load begins, because OnActiveSceneChanged compares with these to know when
  // to report. A newer order overwrites them, so just the latest one is answered.
  awaitingScene_ = m.sequence;
  awaitingSceneName_ = m.scene;
  const SceneManager& scenes = runtime_.Scenes();
  // This shortcut is for the order sent on joining. A later order for the same scene is a real
  // reload and must go through a load.
  if (m.initial && scenes.ActiveScene().name == m.scene && !scenes.IsLoadPending()) {
    ReportSceneReady();
  } else if (sceneLoadDelay_ > 0.0) {
    // A newer order replaces a scene still held back.
    delayedLoad_ = runtime_.Scenes().LoadSceneAsync(m.scene);
    if (delayedLoad_) {
      // The scene loads but may not become active until ActivateDelayedScene allows it, so the
      // ready report waits as well.
      delayedLoad_->SetAllowSceneActivation(false);
      delayedUntil_ = Now() + sceneLoadDelay_;
    }
  } else {
    runtime_.Scenes().LoadScene(m.scene);
  }
  return Accept();
}

NetworkManager::Outcome NetworkManager::Handle(NetConnection& from, NetChannel,
                                               const NetMessage::SceneReady& m) {
  // A client may still report a load that a newer order has replaced. That is ordinary timing, so
  // it costs no strike.
  if (m.sequence != sceneSequence_)
    return Drop("ready for an earlier scene");
  if (from.ready)
    return Drop("ready twice");
  MakeReady(from.id);
  return Accept();
}

// Builds this device's copy of a host object. The message is checked first, then the built
// template is compared with it, and the object is registered and woken only after both agree.
NetworkManager::Outcome NetworkManager::Handle(NetConnection&, NetChannel, const NetMessage::Spawn& m) {
  const std::string what = "object " + std::to_string(m.netId);
  if (spawned_.contains(m.netId))
    return Refuse("a second spawn of " + what);
  // Every record is read before anything is built.
  std::vector<const NetworkClassInfo*> infos;
  std::vector<std::vector<NetValue>> states(m.records.size());
  for (std::size_t i = 0; i < m.records.size(); ++i) {
    // The index comes from the host's class table, which the handshake has compared with this one.
    // An index outside the table gives null and refuses the spawn.
    const NetworkClassInfo* info = classes_.At(m.records[i].classIndex);
    if (!info)
      return Refuse("the spawn of " + what + " names class " + std::to_string(m.records[i].classIndex));
    NetReader r(m.records[i].bytes);
    if (!info->ReadFullState(r, states[i])) {
      return Refuse("the full state of '" + info->Name() + "' in the spawn of " + what + " (" + r.Error() +
                    ")");
    }
    infos.push_back(info);
  }
  if (!runtime_.TemplateRegistry().Has(m.templateName)) {
    return Refuse("the spawn of " + what + " names template '" + m.templateName +
                  "', which is not registered here");
  }
  // Built without waking, so that the full state is in place when its components wake.
  SceneObject* root = nullptr;
  {
    Runtime::BuildScope scope(runtime_);
    root = runtime_.Instantiate(m.templateName, m.position, m.rotation);
  }
  if (!root)
    return Refuse("template '" + m.templateName + "' failed to build");
  auto* identity = root->GetComponent<NetworkIdentity>();
  const std::vector<NetworkBehaviour*> behaviours = root->GetComponents<NetworkBehaviour>();
  std::string mismatch;
  if (!identity) {
    mismatch = "it has no NetworkIdentity";
  } else if (behaviours.size() != infos.size()) {
    mismatch = "it has " + std::to_string(behaviours.size()) + " networked components, the host's " +
               std::to_string(infos.size());
  } else {
    // Classes are compared place by place, not just by number. Two components in swapped order
    // would otherwise receive each other's state and calls.
    for (std::size_t i = 0; i < behaviours.size() && mismatch.empty(); ++i) {
      const NetworkBehaviour& b = *behaviours[i];
      if (classes_.Find(std::type_index(typeid(b))) != infos[i]) {
        mismatch = "its component " + std::to_string(i) + " is not a '" + infos[i]->Name() + "'";
      }
    }
  }
  if (!mismatch.empty()) {
    // The copy is built by now, so it has to be removed along with the refusal.
    runtime_.Destroy(*root);
    return Refuse("template '" + m.templateName + "' here is not the host's: " + mismatch);
  }
  identity->manager_ = this;
  identity->netId_ = m.netId;
  identity->isServer_ = false;
  identity->isClient_ = true;
  identity->owner_ = m.owner;
  // The first test matters while localConnection_ is still kNoConnection: an object that nobody
  // owns would otherwise match and be taken for this device's own.
  identity->isLocalPlayer_ = m.owner != kNoConnection && m.owner == localConnection_;
  identity->templateName_ = m.templateName;
  identity->behaviours_.clear();
  for (std::size_t i = 0; i < behaviours.size(); ++i) {
    NetworkBehaviour* b = behaviours[i];
    b->identity_ = identity;
    b->class_ = infos[i];
    b->index_ = static_cast<std::uint32_t>(i);
    infos[i]->ApplyFullState(*b, states[i]);
    identity->behaviours_.emplace_back(b);
  }
  // Registered before waking, so that a component can find its own object by id as it wakes.
  spawned_[m.netId] = identity;
  // Waking and the start callbacks run game code that may destroy the object, hence the tests
  // before each callback.
  const Ref<SceneObject> alive(root);
  runtime_.Wake(*root);
  const std::string starting = "Starting '" + m.templateName + "'";
  for (NetworkBehaviour* b : behaviours) {
    if (alive && b->IsAlive())
      RunGuarded(starting, [&] { b->OnStartClient(); });
    if (alive && b->IsAlive() && identity->isLocalPlayer_)
      RunGuarded(starting, [&] { b->OnStartLocalPlayer(); });
  }
  return Accept();
}

NetworkManager::Outcome NetworkManager::Handle(NetConnection&, NetChannel, const NetMessage::Destroy& m) {
  // Unknown is no fault: this device's own scene load may have destroyed it first.
  NetworkIdentity* identity = Find(m.netId);
  if (!identity)
    return Drop("destroy of object " + std::to_string(m.netId) + ", which is gone already");
  runtime_.Destroy(identity->Owner());
  return Accept();
}

// Finds a readable name for log texts. Where the object, the component or the call is unknown, it
// gives the number in hexadecimal, so it can be used for messages that failed every check.
std::string NetworkManager::CallName(const NetMessage::CallFields& m) const {
  if (const NetworkIdentity* identity = Find(m.netId);
      identity && m.component < identity->behaviours_.size()) {
    if (const NetworkBehaviour* b = identity->behaviours_[m.component].Get(); b && b->class_) {
      if (const NetCallInfo* call = b->class_->FindCall(m.callId))
        return call->name;
    }
  }
  return Hex(m.callId);
}

// Finds the component and the call that a message names. An empty result means success, and just
// then are both output pointers to be used; otherwise the text says why it failed. With 2
// components, indexes 0 and 1 pass and 2 is refused.
std::string NetworkManager::ResolveCall(const NetMessage::CallFields& m, NetCallKind kind, NetChannel channel,
                                        NetworkBehaviour*& behaviour, const NetCallInfo*& call) const {
  const NetworkIdentity* identity = Find(m.netId);
  if (!identity)
    return "a call " + Hex(m.callId) + " for object " + std::to_string(m.netId) + ", which does not exist";
  if (m.component >= identity->behaviours_.size() || !identity->behaviours_[m.component]) {
    return "a call " + Hex(m.callId) + " for component " + std::to_string(m.component) + " of object " +
           std::to_string(m.netId) + ", which has no such component";
  }
  behaviour = identity->behaviours_[m.component].Get();
  call = behaviour->class_->FindCall(m.callId);
  if (!call)
    return "'" + behaviour->class_->Name() + "' declares no call " + Hex(m.callId);
  if (call->kind != kind) {
    return call->name + (call->kind == NetCallKind::Rpc ? " is an rpc" : " is a command") + " but came as " +
           (kind == NetCallKind::Rpc ? "an rpc" : "a command");
  }
  // Each class has one channel for its calls and change records, so a call that comes on the other
  // one does not fit the class declaration.
  if (channel != behaviour->class_->Channel())
    return call->name + " came on the wrong channel";
  return {};
}

// All arguments are read before the call runs, so a damaged message cannot start it with half its
// values.
NetworkManager::Outcome NetworkManager::RunCall(NetworkBehaviour& behaviour, const NetCallInfo& call,
                                                std::span<const std::uint8_t> arguments) {
  std::vector<NetValue> values;
  NetReader r(arguments);
  if (!NetworkClassInfo::ReadArguments(call.arguments, r, values)) {
    return Refuse("the arguments of " + call.name + " (" + r.Error() + ")");
  }
  RunGuarded(call.name + " on '" + behaviour.Owner().Name() + "'", [&] { call.invoke(behaviour, values); });
  return Accept();
}

NetworkManager::Outcome NetworkManager::Handle(NetConnection& from, NetChannel channel,
                                               const NetMessage::Command& m) {
  if (mode_ != Mode::Host)
    return RefuseVerbatim("Command " + CallName(m) + " called on client.");
  NetworkBehaviour* behaviour = nullptr;
  const NetCallInfo* call = nullptr;
  if (std::string why = ResolveCall(m, NetCallKind::Command, channel, behaviour, call); !why.empty()) {
    return Refuse(why);
  }
  const ConnectionId owner = behaviour->OwnerConnection();
  // Ownership is what permits a command. The rule holds for the host's local player too, and an
  // object without an owner takes commands from nobody.
  if (owner != from.id) {
    return Refuse(call->name + " for object " + std::to_string(m.netId) + ", which " +
                  (owner == kNoConnection ? std::string("nobody owns")
                                          : "connection " + std::to_string(owner) + " owns"));
  }
  return RunCall(*behaviour, *call, m.arguments);
}

NetworkManager::Outcome NetworkManager::Handle(NetConnection& from, NetChannel channel,
                                               const NetMessage::Rpc& m) {
  const bool fromHost = mode_ == Mode::Client || from.local;
  // A host without a local player is no client and runs no rpcs. One with a local player runs the
  // copies that come through its own queue.
  if (!IsClient() || !fromHost)
    return RefuseVerbatim("RPC " + CallName(m) + " called on server.");
  // The host's own copy may find its object destroyed since it was sent; that is no fault.
  if (from.local && !Find(m.netId))
    return Drop("rpc for object " + std::to_string(m.netId) + ", which is gone");
  NetworkBehaviour* behaviour = nullptr;
  const NetCallInfo* call = nullptr;
  if (std::string why = ResolveCall(m, NetCallKind::Rpc, channel, behaviour, call); !why.empty())
    return Refuse(why);
  return RunCall(*behaviour, *call, m.arguments);
}

// Checks object, component and channel, then reads the whole record before it changes anything, so
// a record that breaks off halfway leaves the component as it was.
NetworkManager::Outcome NetworkManager::Handle(NetConnection&, NetChannel channel,
                                               const NetMessage::SyncVars& m) {
  const NetworkIdentity* identity = Find(m.netId);
  if (!identity)
    return Refuse("a change record for object " + std::to_string(m.netId) + ", which does not exist");
  if (m.component >= identity->behaviours_.size() || !identity->behaviours_[m.component]) {
    return Refuse("a change record for component " + std::to_string(m.component) + " of object " +
                  std::to_string(m.netId) + ", which has no such component");
  }
  NetworkBehaviour& behaviour = *identity->behaviours_[m.component].Get();
  const NetworkClassInfo& info = *behaviour.class_;
  if (channel != info.Channel())
    return Refuse("a change record of '" + info.Name() + "' on the wrong channel");
  std::uint32_t mask = 0;
  std::vector<NetValue> values;
  NetReader r(m.record);
  if (!info.ReadChanges(r, mask, values))
    return Refuse("a change record of '" + info.Name() + "' (" + r.Error() + ")");
  RunGuarded("Applying the sync vars of '" + behaviour.Owner().Name() + "'",
             [&] { info.ApplyChanges(behaviour, mask, values); });
  return Accept();
}

// Handles both kinds of pose message, the unreliable one and the exact one. They share one row of
// sequence numbers, so an old unreliable packet that arrives late cannot undo a newer exact pose.
NetworkManager::Outcome NetworkManager::Handle(NetConnection&, NetChannel, const NetMessage::PoseFields& m) {
  // Unknown is no fault: an update may still be on its way when this device's scene load
  // destroys the object.
  NetworkIdentity* identity = Find(m.netId);
  if (!identity)
    return Drop("a pose for object " + std::to_string(m.netId) + ", which is gone");
  auto* transform = identity->Owner().GetComponent<NetworkTransform>();
  if (!transform)
    return Refuse("a pose for object " + std::to_string(m.netId) + ", which has no NetworkTransform");
  if (!transform->Apply(m.sequence, m.position, m.rotation))
    return Drop("a pose older than one applied");
  return Accept();
}

// ---- Outgoing ----

void NetworkManager::SendRawMessage(ConnectionId to, NetChannel channel,
                                    std::span<const std::uint8_t> message) {
  if (NetConnection* c = FindConnection(to))
    links_.Send(*c, channel, message);
}

// Readiness is not asked for: a client in the middle of a scene load still gets updates for
// objects it was sent before, which keeps its copies current.
void NetworkManager::SendToObservers(NetId id, NetChannel channel, std::span<const std::uint8_t> message) {
  for (auto& [cid, c] : links_.All()) {
    if (!c->local && c->handshaken && !c->closing && c->observed.contains(id))
      links_.Send(*c, channel, message);
  }
}

// Sends each component's changed variables as one record, encoded once for all observers. With
// ignoreInterval set, changes go out even if the component's interval has not passed.
void NetworkManager::SendSyncVars(double now, bool ignoreInterval) {
  NetWriter record;
  NetWriter message;
  for (auto& [id, ref] : spawned_) {
    NetworkIdentity* identity = ref.Get();
    if (!identity)
      continue;
    for (auto& behaviourRef : identity->behaviours_) {
      NetworkBehaviour* b = behaviourRef.Get();
      if (!b || !b->class_)
        continue;
      const std::uint32_t mask = b->dirtyBits_ & b->class_->SyncVarMask();
      // Bits that stand for no variable of the class are cleared here, so they do not linger.
      if (mask == 0) {
        b->dirtyBits_ = 0;
        continue;
      }
      // Bits stay set while the interval runs, so several changes go out together with their
      // latest values. The small tolerance absorbs rounding: with an interval of 0.1, an elapsed
      // 0.0999999995 counts as due and does not slip by a frame.
      if (!ignoreInterval && now - b->lastSync_ < b->syncInterval_ - 1e-9)
        continue;
      record.Clear();
      b->class_->WriteChanges(*b, mask, record);
      message.Clear();
      NetMessage::Encode(NetMessage::SyncVars{id, b->index_, record.View()}, message);
      SendToObservers(id, b->class_->Channel(), message.View());
      // Cleared even if nobody observes the object. A client that comes later gets the current
      // values with the spawn.
      b->dirtyBits_ = 0;
      b->lastSync_ = now;
    }
  }
}

void NetworkManager::SendTransforms(double now) {
  const double fixedTime = runtime_.Clock().FixedTime();
  NetWriter message;
  for (auto& [id, ref] : spawned_) {
    NetworkIdentity* identity = ref.Get();
    if (!identity)
      continue;
    NetworkTransform* transform = identity->transform_.Get();
    if (!transform)
      continue;
    // Take decides whether a pose is due and of which kind. The sequence number is read after it,
    // so that the message carries the number belonging to this sample.
    const NetworkTransform::Sample sample = transform->Take(now, fixedTime);
    if (sample == NetworkTransform::Sample::Nothing)
      continue;
    NetMessage::PoseFields pose{id, transform->Sequence(), identity->Owner().Position(),
                                identity->Owner().Rotation()};
    message.Clear();
    // A pose in motion may get lost, since another follows. Any other sample is sent reliably,
    // because no later one may come to correct it.
    if (sample == NetworkTransform::Sample::Moved) {
      NetMessage::Encode(NetMessage::Transform{pose}, message);
      SendToObservers(id, NetChannel::Unreliable, message.View());
    } else {
      NetMessage::Encode(NetMessage::TransformExact{pose}, message);
      SendToObservers(id, NetChannel::Reliable, message.View());
    }
  }
}

// Sends the exact poses that TakeExact reports as due, without looking at the time. They go
// reliably to the clients that observe the object.
void NetworkManager::SendExactPoses() {
  NetWriter message;
  for (auto& [id, ref] : spawned_) {
    NetworkIdentity* identity = ref.Get();
    if (!identity)
      continue;
    NetworkTransform* transform = identity->transform_.Get();
    if (!transform || !transform->TakeExact())
      continue;
    message.Clear();
    NetMessage::Encode(NetMessage::TransformExact{{id, transform->Sequence(), identity->Owner().Position(),
                                                   identity->Owner().Rotation()}},
                       message);
    SendToObservers(id, NetChannel::Reliable, message.View());
  }
}

}  // namespace engine
