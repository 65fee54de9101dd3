/*
 * Builds the call and variable tables of a networked class, and turns a component's variables into
 * records and back. AddCall and AddSyncVar fill the tables; the other methods only read them. On
 * the sending side WriteFullState or WriteChanges produces a record. On the receiving side the
 * Read method parses it into a vector of values, and once that has succeeded the matching Apply
 * method moves the values into the component. Records carry no names, so the shared order of
 * syncVars_ is what ties a value to its variable.
 */
#include "engine/net/NetworkClassInfo.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/StdCompat.h"

namespace engine {

namespace {

std::string Hex(std::uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", v);
  return text;
}

}  // namespace

// The result points into calls_, so a later AddCall may leave it dangling. AddCall admits an id
// once, so the first match is the only one.
const NetCallInfo* NetworkClassInfo::FindCall(std::uint32_t id) const {
  for (const auto& call : calls_) {
    if (call.id == id)
      return &call;
  }
  return nullptr;
}

std::string NetworkClassInfo::Describe() const {
  // Calls by id, so that the order of declaration does not matter; variables by bit, which is
  // the order of the records.
  std::vector<const NetCallInfo*> calls;
  for (const auto& call : calls_)
    calls.push_back(&call);
  std::sort(calls.begin(), calls.end(), [](auto* a, auto* b) { return a->id < b->id; });
  std::string text = name_ + " channel " + std::to_string(static_cast<int>(channel_)) + ";";
  for (const auto* call : calls) {
    text += call->kind == NetCallKind::Command ? " command " : " rpc ";
    text += Hex(call->id) + " " + call->name + "(";
    for (std::size_t i = 0; i < call->arguments.size(); ++i) {
      if (i)
        text += ", ";
      text += NetArgKindName(call->arguments[i]);
    }
    text += ");";
  }
  for (const auto& var : syncVars_) {
    text += " var " + std::to_string(var.bit) + " " + var.name + " " + std::string(NetArgKindName(var.kind)) +
            (var.hasHook ? " hook;" : ";");
  }
  return text;
}

// Hashes the text of Describe, so renaming a call or a variable, or adding a hook, changes the
// result even when ids, kinds and bits stay the same.
std::uint32_t NetworkClassInfo::Hash() const {
  std::uint32_t h = 2166136261u;
  for (const char c : Describe()) {
    h ^= static_cast<std::uint8_t>(c);
    h *= 16777619u;
  }
  return h;
}

void NetworkClassInfo::AddCall(NetCallInfo call) {
  if (FindCall(call.id)) {
    Log::Error("Networked class '" + name_ + "' declares call id " + Hex(call.id) + " twice; " + call.name +
               " is left out.");
    return;
  }
  if (call.arguments.size() > kMaxArguments) {
    Log::Error("Networked call " + call.name + " has more than " + std::to_string(kMaxArguments) +
               " arguments; it is left out.");
    return;
  }
  calls_.push_back(std::move(call));
}

void NetworkClassInfo::AddSyncVar(NetSyncVarInfo var) {
  // A bit of 0 fails has_single_bit just as 3 does. With mask_ at 5, bit 4 is refused as taken
  // while bit 2 passes.
  if (!std::has_single_bit(var.bit) || (mask_ & var.bit) != 0) {
    Log::Error("Sync var " + var.name + " of '" + name_ + "' needs a single dirty bit of its own, not " +
               std::to_string(var.bit) + "; it is left out.");
    return;
  }
  mask_ |= var.bit;
  // Inserting before the first larger bit keeps the vector sorted whatever the order of
  // declaration: with 1 and 4 present, 2 lands between them.
  const auto at =
      std::find_if(syncVars_.begin(), syncVars_.end(), [&](const auto& v) { return v.bit > var.bit; });
  syncVars_.insert(at, std::move(var));
}

void NetworkClassInfo::WriteFullState(const NetworkBehaviour& behaviour, NetWriter& w) const {
  for (const auto& var : syncVars_)
    w.WriteValue(var.get(behaviour));
}

void NetworkClassInfo::WriteChanges(const NetworkBehaviour& behaviour, std::uint32_t mask,
                                    NetWriter& w) const {
  // Undeclared bits must go before the mask is written: no value would follow for them, and
  // ReadChanges refuses a mask that has them.
  mask &= mask_;
  w.WritePackedUInt(mask);
  for (const auto& var : syncVars_) {
    if (mask & var.bit)
      w.WriteValue(var.get(behaviour));
  }
}

// When this returns false, values may be partly filled and must not be applied.
bool NetworkClassInfo::ReadFullState(NetReader& r, std::vector<NetValue>& values) const {
  values.clear();
  values.resize(syncVars_.size());
  for (std::size_t i = 0; i < syncVars_.size(); ++i) {
    if (!r.ReadValue(syncVars_[i].kind, values[i]))
      return false;
  }
  return r.ExpectEnd();
}

bool NetworkClassInfo::ReadChanges(NetReader& r, std::uint32_t& mask, std::vector<NetValue>& values) const {
  values.clear();
  if (!r.ReadPackedUInt(mask))
    return false;
  // The kind of an undeclared variable is unknown, so its value could not be parsed. With bits 1
  // and 2 declared, a mask of 5 leaves 4 over and fails.
  if ((mask & ~mask_) != 0) {
    return r.Fail("dirty mask " + std::to_string(mask) + " has bits that '" + name_ + "' does not declare");
  }
  for (const auto& var : syncVars_) {
    if ((mask & var.bit) == 0)
      continue;
    values.emplace_back();
    if (!r.ReadValue(var.kind, values.back()))
      return false;
  }
  return r.ExpectEnd();
}

void NetworkClassInfo::ApplyFullState(NetworkBehaviour& behaviour, std::vector<NetValue>& values) const {
  for (std::size_t i = 0; i < syncVars_.size() && i < values.size(); ++i)
    syncVars_[i].store(behaviour, std::move(values[i]));
}

void NetworkClassInfo::ApplyChanges(NetworkBehaviour& behaviour, std::uint32_t mask,
                                    std::vector<NetValue>& values) const {
  // values holds the changed variables only, so it needs an index of its own. With bits 1, 2 and 4
  // declared and a mask of 5, values[0] goes to bit 1 and values[1] to bit 4.
  std::size_t next = 0;
  for (const auto& var : syncVars_) {
    if ((mask & var.bit) == 0 || next >= values.size())
      continue;
    NetValue& value = values[next++];
    if (var.hasHook) {
      // store takes the value as an rvalue and may consume it, so the hook gets a copy made
      // beforehand. While the hook runs, variables with higher bits in this record still have
      // their old values.
      const NetValue copy = value;
      var.store(behaviour, std::move(value));
      var.hook(behaviour, copy);
    } else {
      var.store(behaviour, std::move(value));
    }
  }
}

void NetworkClassInfo::Bind(NetworkBehaviour& behaviour) const {
  for (const auto& var : syncVars_)
    var.bind(behaviour);
}

bool NetworkClassInfo::ReadArguments(std::span<const NetArgKind> kinds, NetReader& r,
                                     std::vector<NetValue>& values) {
  values.clear();
  values.resize(kinds.size());
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    if (!r.ReadValue(kinds[i], values[i]))
      return false;
  }
  return r.ExpectEnd();
}

}  // namespace engine
