/*
 * Turns replication messages into bytes and back. Encode writes the type byte and then calls the
 * message's Write; Decode checks the size, reads the type byte and lets ReadBody find the matching
 * alternative, whose Read must use up the input exactly. A Read takes the fields in the order its
 * Write put them, so the two have to change together. Reading stops at the first failure, and its
 * text ends up in Decoded::error. Decode does not apply SenderOf or AllowedOn; the caller has to
 * ask them.
 */
#include "engine/net/NetMessage.h"

#include <utility>

namespace engine {

void NetMessage::Hello::Write(NetWriter& w) const {
  w.WritePackedUInt(protocolVersion);
  w.WriteUInt32(tableHash);
  w.WritePackedUInt(static_cast<std::uint32_t>(classes.size()));
  for (const auto& c : classes) {
    w.WriteString(c.name);
    w.WriteUInt32(c.hash);
  }
}

bool NetMessage::Hello::Read(NetReader& r) {
  std::uint32_t count = 0;
  if (!r.ReadPackedUInt(protocolVersion) || !r.ReadUInt32(tableHash) || !r.ReadPackedUInt(count))
    return false;
  // The count is checked before the resize, so a few bytes claiming billions of classes cannot
  // force a huge allocation. 256 passes, 257 is refused.
  if (count > kMaxClasses)
    return r.Fail("class count " + std::to_string(count) + " is above " + std::to_string(kMaxClasses));
  classes.resize(count);
  for (auto& c : classes) {
    if (!r.ReadString(c.name, kMaxNameBytes) || !r.ReadUInt32(c.hash))
      return false;
  }
  return true;
}

void NetMessage::Welcome::Write(NetWriter& w) const {
  w.WritePackedUInt(protocolVersion);
  w.WriteUInt32(tableHash);
  w.WritePackedUInt(connection);
}

bool NetMessage::Welcome::Read(NetReader& r) {
  if (!r.ReadPackedUInt(protocolVersion) || !r.ReadUInt32(tableHash) || !r.ReadPackedUInt(connection))
    return false;
  // Ids 0 (no connection) and 1 (the host's own side) are refused; 2 is the lowest a client can
  // have.
  if (connection <= kHostConnection)
    return r.Fail("connection id " + std::to_string(connection) + " is not a client's");
  return true;
}

void NetMessage::Refuse::Write(NetWriter& w) const {
  w.WriteString(reason);
}

bool NetMessage::Refuse::Read(NetReader& r) {
  // The reason is free text and not a name, so kMaxNameBytes is not applied.
  return r.ReadString(reason);
}

void NetMessage::SceneChange::Write(NetWriter& w) const {
  w.WritePackedUInt(sequence);
  w.WriteString(scene);
  w.WriteBool(initial);
}

bool NetMessage::SceneChange::Read(NetReader& r) {
  if (!r.ReadPackedUInt(sequence) || !r.ReadString(scene, kMaxNameBytes) || !r.ReadBool(initial))
    return false;
  if (scene.empty())
    return r.Fail("scene name is empty");
  return true;
}

void NetMessage::SceneReady::Write(NetWriter& w) const {
  // Repeats the number of the scene change it answers, so that an answer to an earlier one can be
  // told apart.
  w.WritePackedUInt(sequence);
}

bool NetMessage::SceneReady::Read(NetReader& r) {
  return r.ReadPackedUInt(sequence);
}

void NetMessage::Spawn::Write(NetWriter& w) const {
  w.WritePackedUInt(netId);
  w.WriteString(templateName);
  w.WritePackedUInt(owner);
  w.WriteVector3(position);
  w.WriteQuaternion(rotation);
  w.WritePackedUInt(static_cast<std::uint32_t>(records.size()));
  for (const auto& record : records) {
    w.WritePackedUInt(record.classIndex);
    // The length lets the reader cut out each record without knowing its class. The bytes are only
    // a view, so their source must live until this has run.
    w.WritePackedUInt(static_cast<std::uint32_t>(record.bytes.size()));
    w.WriteBytes(record.bytes);
  }
}

bool NetMessage::Spawn::Read(NetReader& r) {
  std::uint32_t count = 0;
  if (!r.ReadPackedUInt(netId) || !r.ReadString(templateName, kMaxNameBytes) || !r.ReadPackedUInt(owner) ||
      !r.ReadVector3(position) || !r.ReadQuaternion(rotation) || !r.ReadPackedUInt(count)) {
    return false;
  }
  if (netId == kNoNetId)
    return r.Fail("net id 0 is not an object");
  if (templateName.empty())
    return r.Fail("template name is empty");
  if (count > kMaxComponents) {
    return r.Fail("record count " + std::to_string(count) + " is above " + std::to_string(kMaxComponents));
  }
  records.resize(count);
  for (auto& record : records) {
    std::uint32_t length = 0;
    if (!r.ReadPackedUInt(record.classIndex) || !r.ReadPackedUInt(length) ||
        !r.ReadBytes(length, record.bytes)) {
      return false;
    }
    // Only the protocol's limit is checked here; whether this device has such a class is for the
    // code with the class tables to find out.
    if (record.classIndex >= kMaxClasses)
      return r.Fail("class index " + std::to_string(record.classIndex) + " is out of range");
  }
  return true;
}

void NetMessage::Destroy::Write(NetWriter& w) const {
  w.WritePackedUInt(netId);
}

bool NetMessage::Destroy::Read(NetReader& r) {
  if (!r.ReadPackedUInt(netId))
    return false;
  if (netId == kNoNetId)
    return r.Fail("net id 0 is not an object");
  return true;
}

void NetMessage::CallFields::Write(NetWriter& w) const {
  w.WritePackedUInt(netId);
  w.WritePackedUInt(component);
  w.WriteUInt32(callId);
  // The arguments have no length of their own and run to the end of the message, so they must stay
  // the last field.
  w.WriteBytes(arguments);
}

bool NetMessage::CallFields::Read(NetReader& r) {
  if (!r.ReadPackedUInt(netId) || !r.ReadPackedUInt(component) || !r.ReadUInt32(callId))
    return false;
  if (netId == kNoNetId)
    return r.Fail("net id 0 is not an object");
  if (component >= kMaxComponents)
    return r.Fail("component index " + std::to_string(component) + " is out of range");
  // Taking all that is left also lets the end check in ReadBody pass. An empty rest is valid: it
  // is a call without arguments.
  arguments = r.ReadRest();
  return true;
}

void NetMessage::SyncVars::Write(NetWriter& w) const {
  w.WritePackedUInt(netId);
  w.WritePackedUInt(component);
  w.WriteBytes(record);
}

bool NetMessage::SyncVars::Read(NetReader& r) {
  if (!r.ReadPackedUInt(netId) || !r.ReadPackedUInt(component))
    return false;
  if (netId == kNoNetId)
    return r.Fail("net id 0 is not an object");
  if (component >= kMaxComponents)
    return r.Fail("component index " + std::to_string(component) + " is out of range");
  record = r.ReadRest();
  // A change record holds at least its dirty mask.
  if (record.empty())
    return r.Fail("change record is empty");
  return true;
}

// Transform and TransformExact share this layout; only the type byte tells them apart.
void NetMessage::PoseFields::Write(NetWriter& w) const {
  w.WritePackedUInt(netId);
  w.WritePackedUInt(sequence);
  w.WriteVector3(position);
  w.WriteQuaternion(rotation);
}

bool NetMessage::PoseFields::Read(NetReader& r) {
  if (!r.ReadPackedUInt(netId) || !r.ReadPackedUInt(sequence) || !r.ReadVector3(position) ||
      !r.ReadQuaternion(rotation)) {
    return false;
  }
  if (netId == kNoNetId)
    return r.Fail("net id 0 is not an object");
  return true;
}

void NetMessage::Encode(const Body& message, NetWriter& w) {
  // Here `m` has its concrete type, so the call goes to the template overload in the header, which
  // matches exactly, and not back to this function.
  std::visit([&](const auto& m) { Encode(m, w); }, message);
}

namespace {

// Finds the alternative of Body whose kType is `type` and reads it.
template <std::size_t I = 0>
bool ReadBody(NetMessage::Type type, NetReader& r, std::optional<NetMessage::Body>& out) {
  // `I` walks through the alternatives: type 3 passes Hello and Welcome and matches Refuse at
  // index 2, while 0 or 13 passes all of them and fails below. The test must be `if constexpr`,
  // since naming an alternative past the last one would not compile.
  if constexpr (I < std::variant_size_v<NetMessage::Body>) {
    using M = std::variant_alternative_t<I, NetMessage::Body>;
    if (M::kType == type) {
      M message;
      if (!message.Read(r) || !r.ExpectEnd())
        return false;
      // Filled only after a complete read, so a half-read message never gets out.
      out.emplace(std::in_place_index<I>, std::move(message));
      return true;
    }
    return ReadBody<I + 1>(type, r, out);
  } else {
    return r.Fail("unknown message type " + std::to_string(static_cast<int>(type)));
  }
}

}  // namespace

NetMessage::Decoded NetMessage::Decode(std::span<const std::uint8_t> bytes) {
  Decoded result;
  if (bytes.size() > kMaxBytes) {
    result.error =
        "message of " + std::to_string(bytes.size()) + " bytes is larger than " + std::to_string(kMaxBytes);
    return result;
  }
  NetReader r(bytes);
  std::uint8_t type = 0;
  // The cast is valid for any byte because the enum has a fixed underlying type; ReadBody then
  // refuses the numbers no message uses. Empty input already fails at ReadByte.
  if (!r.ReadByte(type) || !ReadBody(static_cast<Type>(type), r, result.body)) {
    result.body.reset();
    result.error = r.Error();
  }
  return result;
}

NetMessage::Type NetMessage::TypeOf(const Body& message) {
  // The visitor sees a const reference, and decay_t strips that so kType can be named.
  return std::visit([](const auto& m) { return std::decay_t<decltype(m)>::kType; }, message);
}

std::string_view NetMessage::TypeName(Type type) {
  switch (type) {
    case Type::Hello:
      return "Hello";
    case Type::Welcome:
      return "Welcome";
    case Type::Refuse:
      return "Refuse";
    case Type::SceneChange:
      return "SceneChange";
    case Type::SceneReady:
      return "SceneReady";
    case Type::Spawn:
      return "Spawn";
    case Type::Destroy:
      return "Destroy";
    case Type::Command:
      return "Command";
    case Type::Rpc:
      return "Rpc";
    case Type::SyncVars:
      return "SyncVars";
    case Type::Transform:
      return "Transform";
    case Type::TransformExact:
      return "TransformExact";
  }
  // Reached for numbers outside the enum, such as a raw type byte cast before it was checked.
  return "unknown";
}

NetMessage::Sender NetMessage::SenderOf(Type type) {
  switch (type) {
    case Type::Hello:
    case Type::SceneReady:
    case Type::Command:
      return Sender::Client;
    case Type::Refuse:
      return Sender::Either;  // either side may explain why it hangs up
    // A new kind that clients send must be listed above, or it counts as the host's. Numbers
    // outside the enum land here too.
    default:
      return Sender::Host;
  }
}

bool NetMessage::AllowedOn(Type type, NetChannel channel) {
  switch (type) {
    case Type::Transform:
      return channel == NetChannel::Unreliable;
    case Type::Command:
    case Type::Rpc:
    case Type::SyncVars:
      // Either channel passes at this point, because the right one depends on the target's class,
      // which the type alone does not tell.
      return true;
    default:
      // These kinds rely on arriving once and in order; a lost Spawn, for example, would not be
      // sent again on the unreliable channel. TransformExact belongs here, unlike Transform.
      return channel == NetChannel::Reliable;
  }
}

}  // namespace engine
