#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/net/NetCallInfo.h"
#include "engine/net/NetChannel.h"
#include "engine/net/NetReader.h"
#include "engine/net/NetSyncVarInfo.h"
#include "engine/net/NetWriter.h"

namespace engine {

// The table of one networked class: its registered name, the channel its calls and records
// travel on, its commands and rpcs by call id, and its synchronised variables by dirty bit.
// Filled in by NetworkClass<T> when the class is registered; read by the layer.
//
// State records of a component of this class:
//   full state  every variable in bit order, no mask; stored as it arrives, no hooks run
//   change      the dirty mask as a packed uint, then each variable whose bit is set, in bit
//               order; a mask of 0 is the whole record and means nothing changed. Stored as it
//               arrives, then the variable's change hook (if any) runs with the new value.
// Reading a record only parses and checks it; nothing is stored until the whole record is known
// to be good.
class NetworkClassInfo {
 public:
  static constexpr std::size_t kMaxArguments = 16;

  NetworkClassInfo(std::string name, NetChannel channel, std::type_index type)
      : name_(std::move(name)), channel_(channel), type_(type) {}

  const std::string& Name() const { return name_; }
  NetChannel Channel() const { return channel_; }
  std::type_index Type() const { return type_; }
  const std::vector<NetCallInfo>& Calls() const { return calls_; }
  const std::vector<NetSyncVarInfo>& SyncVars() const { return syncVars_; }
  const NetCallInfo* FindCall(std::uint32_t id) const;
  // Every declared dirty bit.
  std::uint32_t SyncVarMask() const { return mask_; }

  // A description of everything both devices must agree on, and its 32-bit FNV-1a hash.
  std::string Describe() const;
  std::uint32_t Hash() const;

  // Declaration. A second call with the same id, a bit that is not a single unused bit, or too
  // many arguments is a programming mistake: logged as an error and left out.
  void AddCall(NetCallInfo call);
  void AddSyncVar(NetSyncVarInfo var);

  void WriteFullState(const NetworkBehaviour& behaviour, NetWriter& w) const;
  void WriteChanges(const NetworkBehaviour& behaviour, std::uint32_t mask, NetWriter& w) const;
  // Parse a whole record (the reader must end with it); values come out in bit order.
  bool ReadFullState(NetReader& r, std::vector<NetValue>& values) const;
  bool ReadChanges(NetReader& r, std::uint32_t& mask, std::vector<NetValue>& values) const;
  void ApplyFullState(NetworkBehaviour& behaviour, std::vector<NetValue>& values) const;
  void ApplyChanges(NetworkBehaviour& behaviour, std::uint32_t mask, std::vector<NetValue>& values) const;
  // Points each sync var of the component at the component's dirty mask.
  void Bind(NetworkBehaviour& behaviour) const;

  // Reads one value of each kind, in order, then expects the end.
  static bool ReadArguments(std::span<const NetArgKind> kinds, NetReader& r, std::vector<NetValue>& values);

 private:
  std::string name_;
  NetChannel channel_;
  std::type_index type_;
  std::vector<NetCallInfo> calls_;
  std::vector<NetSyncVarInfo> syncVars_;  // in bit order
  std::uint32_t mask_ = 0;
};

}  // namespace engine
