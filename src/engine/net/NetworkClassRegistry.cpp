/*
 * Holds the class tables of a device, sorted by name, and compares them with those of a peer. The
 * sort makes the result independent of the order of registration, so an index or a combined hash
 * means the same on both sides when their classes agree. Hash gives one number for a quick
 * comparison, while Summary and Difference work class by class to say what does not match.
 */
#include "engine/net/NetworkClassRegistry.h"

#include <algorithm>
#include <map>

#include "engine/core/Log.h"

namespace engine {

// A refused table is destroyed on return. An accepted one keeps its address when later classes are
// inserted, since the vector holds pointers, but its index can shift until registration ends.
const NetworkClassInfo* NetworkClassRegistry::Add(std::unique_ptr<NetworkClassInfo> info) {
  if (locked_) {
    Log::Error("Networked class '" + info->Name() +
               "' was registered while the network runs; it is ignored.");
    return nullptr;
  }
  if (info->Name().empty() || info->Name().size() > NetMessage::kMaxNameBytes) {
    Log::Error("A networked class needs a name of 1 to " + std::to_string(NetMessage::kMaxNameBytes) +
               " bytes.");
    return nullptr;
  }
  if (classes_.size() >= NetMessage::kMaxClasses) {
    Log::Error("Too many networked classes; '" + info->Name() + "' is ignored.");
    return nullptr;
  }
  // Both must be unique: Find by type and Find by name each return the first match.
  for (const auto& c : classes_) {
    if (c->Name() == info->Name() || c->Type() == info->Type()) {
      Log::Error("Networked class '" + info->Name() + "' is registered twice (or its type is already '" +
                 c->Name() + "'); the second registration is ignored.");
      return nullptr;
    }
  }
  const auto at =
      std::find_if(classes_.begin(), classes_.end(), [&](const auto& c) { return c->Name() > info->Name(); });
  return classes_.insert(at, std::move(info))->get();
}

const NetworkClassInfo* NetworkClassRegistry::Find(std::type_index type) const {
  for (const auto& c : classes_) {
    if (c->Type() == type)
      return c.get();
  }
  return nullptr;
}

const NetworkClassInfo* NetworkClassRegistry::Find(const std::string& name) const {
  for (const auto& c : classes_) {
    if (c->Name() == name)
      return c.get();
  }
  return nullptr;
}

// Compares addresses, not names, so a table from another registry is not found. The result is then
// Count(), for which At returns null.
std::size_t NetworkClassRegistry::IndexOf(const NetworkClassInfo& info) const {
  for (std::size_t i = 0; i < classes_.size(); ++i) {
    if (classes_[i].get() == &info)
      return i;
  }
  return classes_.size();
}

std::vector<NetMessage::ClassSummary> NetworkClassRegistry::Summary() const {
  std::vector<NetMessage::ClassSummary> out;
  for (const auto& c : classes_)
    out.push_back({c->Name(), c->Hash()});
  return out;
}

std::uint32_t NetworkClassRegistry::Hash(std::uint32_t protocolVersion) const {
  std::uint32_t h = 2166136261u ^ protocolVersion;
  h *= 16777619u;
  for (const auto& c : classes_) {
    const std::uint32_t ch = c->Hash();
    // Feeds the class hash in byte by byte, low byte first: 0x11223344 goes in as 44, 33, 22, 11.
    // The shifts make this the same on machines of either byte order.
    for (int shift = 0; shift < 32; shift += 8) {
      h ^= (ch >> shift) & 0xFFu;
      h *= 16777619u;
    }
  }
  return h;
}

// Compares names and hashes only. The protocol version enters Hash alone, so the text can be empty
// while the combined hashes differ.
std::string NetworkClassRegistry::Difference(const std::vector<NetMessage::ClassSummary>& remote,
                                             const std::string& localSide,
                                             const std::string& remoteSide) const {
  std::map<std::string, std::uint32_t> theirs;
  for (const auto& c : remote)
    theirs[c.name] = c.hash;
  std::vector<std::string> problems;
  for (const auto& c : classes_) {
    const auto it = theirs.find(c->Name());
    if (it == theirs.end()) {
      problems.push_back("class '" + c->Name() + "' is missing on " + remoteSide);
    } else if (it->second != c->Hash()) {
      problems.push_back("class '" + c->Name() + "' differs");
    }
    // A class that differs is removed as well, or it would be reported a second time as missing.
    // What remains in theirs is known to the remote side only.
    if (it != theirs.end())
      theirs.erase(it);
  }
  for (const auto& [name, hash] : theirs)
    problems.push_back("class '" + name + "' is missing on " + localSide);
  std::string text;
  for (const auto& p : problems)
    text += (text.empty() ? "" : ", ") + p;
  return text;
}

}  // namespace engine
