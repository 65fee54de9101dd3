#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/net/NetChannel.h"
#include "engine/net/NetIds.h"
#include "engine/net/NetReader.h"
#include "engine/net/NetWriter.h"

namespace engine {

// Every message of the replication layer: a type byte, then the fields of that type in the order
// below (written with NetWriter). Each kind is declared once here, with its type number, and its
// writer and reader sit next to each other in NetMessage.cpp. Decode refuses an empty or oversized
// input, an unknown type byte, any field its reader refuses and any byte left over.
//
// Blocks of bytes whose layout depends on the class tables (call arguments, state records) are
// decoded as views into the input; they are read by NetworkClassInfo once the target is known.
//
//   Hello         client -> host  packed protocol version, u32 table hash, packed class count,
//                                 then per class: string name, u32 class hash
//   Welcome       host -> client  packed protocol version, u32 table hash, packed connection id
//   Refuse        either way      string reason (the sender disconnects right after)
//   SceneChange   host -> client  packed scene sequence, string scene name, bool initial
//   SceneReady    client -> host  packed scene sequence
//   Spawn         host -> client  packed net id, string template, packed owner connection,
//                                 vector3 position, quaternion rotation, packed record count,
//                                 then per networked component: packed class index, packed
//                                 byte length, its full-state record
//   Destroy       host -> client  packed net id
//   Command       client -> host  packed net id, packed component index, u32 call id, arguments
//   Rpc           host -> client  packed net id, packed component index, u32 call id, arguments
//   SyncVars      host -> client  packed net id, packed component index, change record
//   Transform     host -> client  packed net id, packed transform sequence, vector3 position,
//                                 quaternion rotation (the only kind sent on the unreliable channel)
//   TransformExact host -> client the same fields, sent reliably: the exact pose an object came to
//                                 rest at, or had when an rpc was sent (see NetworkTransform)
class NetMessage {
 public:
  // Larger inputs are refused before they are read.
  static constexpr std::size_t kMaxBytes = 64 * 1024;
  // Template, scene and class names.
  static constexpr std::size_t kMaxNameBytes = 256;
  static constexpr std::size_t kMaxClasses = 256;
  static constexpr std::size_t kMaxComponents = 32;

  enum class Type : std::uint8_t {
    Hello = 1,
    Welcome = 2,
    Refuse = 3,
    SceneChange = 4,
    SceneReady = 5,
    Spawn = 6,
    Destroy = 7,
    Command = 8,
    Rpc = 9,
    SyncVars = 10,
    Transform = 11,
    TransformExact = 12,
  };

  struct ClassSummary {
    std::string name;
    std::uint32_t hash = 0;
    friend bool operator==(const ClassSummary&, const ClassSummary&) = default;
  };

  struct Hello {
    static constexpr Type kType = Type::Hello;
    std::uint32_t protocolVersion = 0;
    std::uint32_t tableHash = 0;
    std::vector<ClassSummary> classes;
    void Write(NetWriter& w) const;
    bool Read(NetReader& r);
  };

  struct Welcome {
    static constexpr Type kType = Type::Welcome;
    std::uint32_t protocolVersion = 0;
    std::uint32_t tableHash = 0;
    ConnectionId connection = kNoConnection;
    void Write(NetWriter& w) const;
    bool Read(NetReader& r);
  };

  struct Refuse {
    static constexpr Type kType = Type::Refuse;
    std::string reason;
    void Write(NetWriter& w) const;
    bool Read(NetReader& r);
  };

  struct SceneChange {
    static constexpr Type kType = Type::SceneChange;
    std::uint32_t sequence = 0;
    std::string scene;
    // Sent when a client joins: a client already showing that scene keeps it instead of
    // reloading it.
    bool initial = false;
    void Write(NetWriter& w) const;
    bool Read(NetReader& r);
  };

  struct SceneReady {
    static constexpr Type kType = Type::SceneReady;
    std::uint32_t sequence = 0;
    void Write(NetWriter& w) const;
    bool Read(NetReader& r);
  };

  struct StateRecord {
    std::uint32_t classIndex = 0;
    std::span<const std::uint8_t> bytes;
  };

  struct Spawn {
    static constexpr Type kType = Type::Spawn;
    NetId netId = kNoNetId;
    std::string templateName;
    ConnectionId owner = kNoConnection;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    std::vector<StateRecord> records;
    void Write(NetWriter& w) const;
    bool Read(NetReader& r);
  };

  struct Destroy {
    static constexpr Type kType = Type::Destroy;
    NetId netId = kNoNetId;
    void Write(NetWriter& w) const;
    bool Read(NetReader& r);
  };

  // The common layout of commands and rpcs.
  struct CallFields {
    NetId netId = kNoNetId;
    std::uint32_t component = 0;
    std::uint32_t callId = 0;
    std::span<const std::uint8_t> arguments;
    void Write(NetWriter& w) const;
    bool Read(NetReader& r);
  };
  struct Command : CallFields {
    static constexpr Type kType = Type::Command;
  };
  struct Rpc : CallFields {
    static constexpr Type kType = Type::Rpc;
  };

  struct SyncVars {
    static constexpr Type kType = Type::SyncVars;
    NetId netId = kNoNetId;
    std::uint32_t component = 0;
    std::span<const std::uint8_t> record;
    void Write(NetWriter& w) const;
    bool Read(NetReader& r);
  };

  struct PoseFields {
    NetId netId = kNoNetId;
    std::uint32_t sequence = 0;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    void Write(NetWriter& w) const;
    bool Read(NetReader& r);
  };
  struct Transform : PoseFields {
    static constexpr Type kType = Type::Transform;
  };
  struct TransformExact : PoseFields {
    static constexpr Type kType = Type::TransformExact;
  };

  using Body = std::variant<Hello, Welcome, Refuse, SceneChange, SceneReady, Spawn, Destroy, Command, Rpc,
                            SyncVars, Transform, TransformExact>;

  struct Decoded {
    std::optional<Body> body;  // views in it point into the decoded input
    std::string error;
    bool Ok() const { return body.has_value(); }
  };

  template <class M>
  static void Encode(const M& message, NetWriter& w) {
    w.WriteByte(static_cast<std::uint8_t>(M::kType));
    message.Write(w);
  }
  static void Encode(const Body& message, NetWriter& w);
  static Decoded Decode(std::span<const std::uint8_t> bytes);

  static Type TypeOf(const Body& message);
  static std::string_view TypeName(Type type);
  // Which side may send a kind.
  enum class Sender { Host, Client, Either };
  static Sender SenderOf(Type type);
  // True for the kinds that may arrive on `channel`. Calls and records travel on the channel of
  // their class, which the receiver checks once it knows the class.
  static bool AllowedOn(Type type, NetChannel channel);
};

}  // namespace engine
