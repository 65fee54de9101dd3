/*
 * Joins one host end and its client ends through a shared table of inboxes. Connecting, sending
 * and hanging up push events straight into the receiver's inbox, and Poll takes them from the
 * front, one per call. The set of linked clients decides whether a send goes through. No step
 * takes a lock, so the ends of one link need a single thread or locking by the caller.
 */
#include "engine/net/InProcessLink.h"

#include <deque>
#include <map>
#include <set>

namespace engine {

// The link and its ends hold this jointly, so an end keeps working after the InProcessLink is
// destroyed.
struct InProcessLink::Shared {
  static constexpr NetPeerId kHostIndex = 0;
  // A client's only peer, the host, is peer 1 to it; client k is peer k to the host.
  static constexpr NetPeerId kHostPeer = 1;

  struct End {
    bool open = true;
    std::deque<NetTransportEvent> inbox;
  };
  std::map<NetPeerId, End> ends;  // the host at kHostIndex, client k at k
  std::set<NetPeerId> linked;     // clients whose link to the host is up
  NetPeerId lastClient = 0;

  void Deliver(NetPeerId to, NetTransportEvent event) {
    // An event for an unknown or closed end is dropped, so a closed inbox stays empty.
    const auto it = ends.find(to);
    if (it != ends.end() && it->second.open)
      it->second.inbox.push_back(std::move(event));
  }

  void NotifyDisconnected(NetPeerId to, NetPeerId about, std::uint32_t code) {
    NetTransportEvent e;
    e.type = NetTransportEvent::Type::Disconnected;
    e.peer = about;
    e.code = code;
    Deliver(to, std::move(e));
  }
};

namespace {

class InProcessEnd final : public NetTransport {
 public:
  InProcessEnd(std::shared_ptr<InProcessLink::Shared> shared, NetPeerId self)
      : shared_(std::move(shared)), self_(self) {}

  // Gone without a word: the other side sees a lost connection (code 0).
  ~InProcessEnd() override { Close(0); }

  bool Poll(NetTransportEvent& event) override {
    auto& inbox = shared_->ends[self_].inbox;
    if (inbox.empty())
      return false;
    event = std::move(inbox.front());
    inbox.pop_front();
    return true;
  }

  bool Send(NetPeerId peer, NetChannel channel, std::span<const std::uint8_t> bytes) override {
    // Links are keyed by client number on both sides; a client end ignores the peer it is given.
    const NetPeerId client = ClientOf(peer);
    if (!shared_->linked.contains(client))
      return false;
    NetTransportEvent e;
    e.type = NetTransportEvent::Type::Received;
    // The receiver's view of the sender: client 3 sending puts an event from peer 3 into inbox 0,
    // the host sending to client 3 puts one from peer 1 into inbox 3.
    e.peer = IsHost() ? InProcessLink::Shared::kHostPeer : self_;
    e.channel = channel;
    e.data.assign(bytes.begin(), bytes.end());
    shared_->Deliver(IsHost() ? client : InProcessLink::Shared::kHostIndex, std::move(e));
    return true;
  }

  void Disconnect(NetPeerId peer, std::uint32_t code) override {
    const NetPeerId client = ClientOf(peer);
    // Erasing first means a second hang-up, from either side, queues no second pair of notices.
    if (!shared_->linked.erase(client))
      return;
    // What was sent before is already in the other inbox, so the notice arrives after it.
    if (IsHost()) {
      shared_->NotifyDisconnected(client, InProcessLink::Shared::kHostPeer, code);
      shared_->NotifyDisconnected(self_, client, 0);
    } else {
      shared_->NotifyDisconnected(InProcessLink::Shared::kHostIndex, self_, code);
      shared_->NotifyDisconnected(self_, InProcessLink::Shared::kHostPeer, 0);
    }
  }

  void Flush() override {}

  void Close(std::uint32_t code) override {
    auto& me = shared_->ends[self_];
    // The destructor closes again with code 0; after an explicit Close it stops here, so the other
    // side sees just the first code.
    if (!me.open)
      return;
    if (IsHost()) {
      for (const NetPeerId client : shared_->linked)
        shared_->NotifyDisconnected(client, InProcessLink::Shared::kHostPeer, code);
      shared_->linked.clear();
    } else if (shared_->linked.erase(self_)) {
      shared_->NotifyDisconnected(InProcessLink::Shared::kHostIndex, self_, code);
    }
    me.open = false;
    me.inbox.clear();
  }

  std::string PeerAddress(NetPeerId peer) const override {
    return IsHost() ? "local client " + std::to_string(peer) : "local host";
  }

 private:
  bool IsHost() const { return self_ == InProcessLink::Shared::kHostIndex; }
  NetPeerId ClientOf(NetPeerId peer) const { return IsHost() ? peer : self_; }

  std::shared_ptr<InProcessLink::Shared> shared_;
  NetPeerId self_;
};

}  // namespace

InProcessLink::InProcessLink() : shared_(std::make_shared<Shared>()) {
  // The host's inbox exists before HostEnd is called, so clients may connect first and their
  // events wait there.
  shared_->ends[Shared::kHostIndex];
}

InProcessLink::~InProcessLink() = default;

std::unique_ptr<NetTransport> InProcessLink::HostEnd() {
  if (hostTaken_)
    return nullptr;
  hostTaken_ = true;
  return std::make_unique<InProcessEnd>(shared_, Shared::kHostIndex);
}

std::unique_ptr<NetTransport> InProcessLink::ConnectClient() {
  // Counting starts at 1, which leaves 0 to the host.
  const NetPeerId id = ++shared_->lastClient;
  shared_->ends[id];
  NetTransportEvent event;
  if (!shared_->ends[Shared::kHostIndex].open) {
    // With the host closed the caller still gets an end, whose first Poll reports Disconnected.
    shared_->NotifyDisconnected(id, Shared::kHostPeer, 0);
  } else {
    shared_->linked.insert(id);
    event.type = NetTransportEvent::Type::Connected;
    event.peer = id;
    shared_->Deliver(Shared::kHostIndex, event);
    event.peer = Shared::kHostPeer;
    shared_->Deliver(id, event);
  }
  return std::make_unique<InProcessEnd>(shared_, id);
}

}  // namespace engine
