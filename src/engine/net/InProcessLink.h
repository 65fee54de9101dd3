#pragma once

#include <memory>

#include "engine/net/NetTransport.h"

namespace engine {

// An in-process stand-in for the network: a host end and any number of client ends that hand
// packets to each other through queues, without a socket. Every packet arrives, once and in
// order, at the receiver's next Poll. Used to run a host and its clients in one process (tests,
// tools); wrap an end in a NetSimulator to make the link misbehave.
//
//   InProcessLink link;
//   hostManager.StartHost(link.HostEnd(), options);
//   clientManager.StartClient(link.ConnectClient());
//
// Destroying an end without Close looks to the other side like a lost connection.
class InProcessLink {
 public:
  InProcessLink();
  ~InProcessLink();
  InProcessLink(const InProcessLink&) = delete;
  InProcessLink& operator=(const InProcessLink&) = delete;

  // The host's end; there is one, and this hands it out once (null afterwards).
  std::unique_ptr<NetTransport> HostEnd();
  // A new client end, connected to the host end (both see a Connected event at their next Poll).
  std::unique_ptr<NetTransport> ConnectClient();

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
  bool hostTaken_ = false;
};

}  // namespace engine
