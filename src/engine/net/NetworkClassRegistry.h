#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/net/NetChannel.h"
#include "engine/net/NetMessage.h"
#include "engine/net/NetworkClass.h"
#include "engine/net/NetworkClassInfo.h"

namespace engine {

// The networked classes a device runs, by name. Both devices of a match must register the same
// classes with the same tables; the handshake compares them. Registration is refused while the
// layer is running, since the peer has already agreed to the tables as they were.
//
//   network.Classes().Register<Ball>("Ball");     // runs Ball::RegisterNetwork
class NetworkClassRegistry {
 public:
  template <class T>
  const NetworkClassInfo* Register(std::string name, NetChannel channel = NetChannel::Reliable) {
    return Register<T>(
        std::move(name), [](NetworkClass<T>& net) { T::RegisterNetwork(net); }, channel);
  }
  // With a declaring function of its own (tests build variants of a table this way).
  template <class T, class Declare>
  const NetworkClassInfo* Register(std::string name, Declare&& declare,
                                   NetChannel channel = NetChannel::Reliable) {
    auto info = std::make_unique<NetworkClassInfo>(std::move(name), channel, std::type_index(typeid(T)));
    NetworkClass<T> builder(*info);
    declare(builder);
    return Add(std::move(info));
  }

  const NetworkClassInfo* Find(std::type_index type) const;
  const NetworkClassInfo* Find(const std::string& name) const;
  // Classes in name order; the index is what spawn messages carry.
  std::size_t Count() const { return classes_.size(); }
  const NetworkClassInfo* At(std::size_t index) const {
    return index < classes_.size() ? classes_[index].get() : nullptr;
  }
  std::size_t IndexOf(const NetworkClassInfo& info) const;

  std::vector<NetMessage::ClassSummary> Summary() const;
  std::uint32_t Hash(std::uint32_t protocolVersion) const;
  // Empty when `remote` lists exactly the classes of this registry; otherwise what differs, for
  // the log, naming the two sides as given: "class 'Ball' differs, class 'Extra' is missing on
  // the host".
  std::string Difference(const std::vector<NetMessage::ClassSummary>& remote, const std::string& localSide,
                         const std::string& remoteSide) const;

  void SetLocked(bool locked) { locked_ = locked; }
  bool Locked() const { return locked_; }

 private:
  const NetworkClassInfo* Add(std::unique_ptr<NetworkClassInfo> info);

  std::vector<std::unique_ptr<NetworkClassInfo>> classes_;  // by name
  bool locked_ = false;
};

}  // namespace engine
