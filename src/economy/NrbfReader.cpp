/*
 * Turns the bytes of a saved profile into a ProfileRecord or a reason for refusing them. Read has
 * NrbfRecordParser build an object graph, has the graph check its references, and then lets
 * ProfileMapper walk from the root to the ball-info list, its storage array and its entries. The
 * mapper finds members by name and checks each value's type as it converts it, so the member order
 * in the stream does not matter. A fault travels as an exception up to Read, which turns it into
 * the Error text.
 */
#include "economy/NrbfReader.h"

#include <algorithm>
#include <exception>
#include <new>
#include <stdexcept>
#include <string_view>

#include "economy/NrbfFormat.h"
#include "economy/NrbfInput.h"
#include "economy/NrbfObjectGraph.h"
#include "economy/NrbfRecordParser.h"

namespace bocce {
namespace {

using Graph = NrbfObjectGraph;
using Value = NrbfObjectGraph::Value;
using ValueKind = NrbfObjectGraph::ValueKind;

// Marked noreturn because callers dereference a pointer, or reach the end of a value-returning
// function, right after calling it.
[[noreturn]] void Refuse(const std::string& message) {
  throw std::runtime_error(message);
}

// Gives meaning to the objects of a parsed stream, starting from the root.
class ProfileMapper {
 public:
  // Keeps only a reference, so the graph must outlive the mapper; Read holds it in a local for the
  // whole call.
  explicit ProfileMapper(const Graph& graph) : graph_(graph) {}

  ProfileRecord Map() const {
    const Graph::Object& root = ClassObject(graph_.RootId(), nrbf::kSaveDataClass, "the root");
    const auto member = [&](std::string_view name) { return MemberOf(root, name); };
    // Names are settled before any value is converted. A new field has to be added both to
    // kSaveDataMembers and below: with only the lookup, MemberOf or this check refuses the stream,
    // and with only the layout entry, the value is demanded but dropped.
    CheckMembers(root, nrbf::kSaveDataMembers);
    ProfileRecord record;
    record.PlayerName = OptionalString(member("PlayerName"), "PlayerName");
    record.IsPlayerFemale = Bool(member("IsPlayerFemale"), "IsPlayerFemale");
    record.Aim3DEnabled = Bool(member("Aim3DEnabled"), "Aim3DEnabled");
    record.PlaySound = Bool(member("PlaySound"), "PlaySound");
    record.PlayMusic = Bool(member("PlayMusic"), "PlayMusic");
    record.GamesWon = Int32(member("GamesWon"), "GamesWon");
    record.GamesLost = Int32(member("GamesLost"), "GamesLost");
    record.AdsCoinsLastCollectedTime =
        DateTime(member("AdsCoinsLastCollectedTime"), "AdsCoinsLastCollectedTime");
    record.AdsLastWatchedTime = DateTime(member("AdsLastWatchedTime"), "AdsLastWatchedTime");
    record.DailyLoginRewardLastCollectedTime =
        DateTime(member("DailyLoginRewardLastCollectedTime"), "DailyLoginRewardLastCollectedTime");
    record.GraphicsQuality = OptionalString(member("GraphicsQuality"), "GraphicsQuality");
    record.UserRatedApp = Bool(member("UserRatedApp"), "UserRatedApp");
    record.UserRatedLastAsked = DateTime(member("UserRatedLastAsked"), "UserRatedLastAsked");
    record.TutorialCompleted = Bool(member("TutorialCompleted"), "TutorialCompleted");
    record.BallInfos = BallInfos(member("BallInfos"));
    record.Points = Int32(member("Points"), "Points");
    record.Coins = Int32(member("Coins"), "Coins");
    record.pointsToSync = Int32(member("pointsToSync"), "pointsToSync");
    record.coinsToSync = Int32(member("coinsToSync"), "coinsToSync");
    return record;
  }

 private:
  const Graph::Object& ClassObject(std::int32_t id, std::string_view className,
                                   const std::string& what) const {
    const Graph::Object* object = graph_.Find(id);
    if (object == nullptr) {
      Refuse(what + " (object " + std::to_string(id) + ") is not in the stream");
    }
    // ClassIndex has a meaning only for class objects, so the kind is tested first and the
    // short-circuit skips the lookup for strings and arrays.
    if (object->Kind != Graph::ObjectKind::Class || graph_.Classes()[object->ClassIndex].Name != className) {
      Refuse(what + " (object " + std::to_string(id) + ") is not a " + std::string(className));
    }
    return *object;
  }

  // Compares names only; the types are checked when the values are converted. With "Id" and
  // "Unlocked" expected, a class that has just "Id" passes the first loop, but 1 differs from 2,
  // and MemberOf then refuses it, naming "Unlocked".
  template <std::size_t N>
  void CheckMembers(const Graph::Object& object, const std::array<nrbf::MemberLayout, N>& expected) const {
    const Graph::ClassInfo& info = graph_.Classes()[object.ClassIndex];
    for (const std::string& name : info.MemberNames) {
      bool known = false;
      for (const nrbf::MemberLayout& layout : expected) {
        known = known || layout.Name == name;
      }
      if (!known) {
        Refuse(info.Name + " has an unknown member " + NrbfInput::Quoted(name));
      }
    }
    // Names are unique (the parser checks), so with none unknown the counts tell whether one is missing.
    if (info.MemberNames.size() != expected.size()) {
      for (const nrbf::MemberLayout& layout : expected) {
        MemberOf(object, layout.Name);
      }
    }
  }

  // The parser adds one value per member name, so a name's position is also its value's position.
  // The result refers into the graph and is not a copy.
  const Value& MemberOf(const Graph::Object& object, std::string_view name) const {
    const Graph::ClassInfo& info = graph_.Classes()[object.ClassIndex];
    for (std::size_t i = 0; i < info.MemberNames.size(); ++i) {
      if (info.MemberNames[i] == name) {
        return object.Members[i];
      }
    }
    Refuse(info.Name + " lacks the member '" + std::string(name) + "'");
  }

  // Demands the exact type and does no widening: an Int16 holding 5 is refused where an Int32 is
  // expected. Null and reference slots are refused the same way.
  static const Value& Primitive(const Value& value, NrbfPrimitiveType type, std::string_view typeName,
                                std::string_view field) {
    if (value.Kind != ValueKind::Primitive || value.Primitive != type) {
      Refuse(std::string(field) + " is not of type " + std::string(typeName));
    }
    return value;
  }

  static bool Bool(const Value& value, std::string_view field) {
    const std::uint64_t bits = Primitive(value, NrbfPrimitiveType::Boolean, "Boolean", field).Bits;
    if (bits > 1) {
      Refuse(std::string(field) + " holds the Boolean byte " + std::to_string(bits) + ", not 0 or 1");
    }
    return bits == 1;
  }

  // Bits arrive zero-extended, so the sign returns only by narrowing to 32 bits: 0xFFFFFFFF
  // becomes -1, not 4294967295.
  static std::int32_t Int32(const Value& value, std::string_view field) {
    const std::uint64_t bits = Primitive(value, NrbfPrimitiveType::Int32, "Int32", field).Bits;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
  }

  static DateTimeValue DateTime(const Value& value, std::string_view field) {
    const std::uint64_t bits = Primitive(value, NrbfPrimitiveType::DateTime, "DateTime", field).Bits;
    // One 64-bit word carries both the ticks and, above them, the kind. They are split before the
    // range checks, since a kind left in the high bits would make an ordinary date look far past
    // MaxTicks.
    const std::uint64_t ticks = bits & nrbf::kTicksMask;
    const std::uint64_t kind = bits >> nrbf::kKindShift;
    if (kind > static_cast<std::uint64_t>(DateTimeKind::Local)) {
      Refuse(std::string(field) + " has date-time kind " + std::to_string(kind));
    }
    if (ticks > static_cast<std::uint64_t>(DateTimeValue::MaxTicks)) {
      Refuse(std::string(field) + " has " + std::to_string(ticks) + " ticks, past the last date-time");
    }
    return {static_cast<std::int64_t>(ticks), static_cast<DateTimeKind>(kind)};
  }

  // A null slot gives nullopt, while an empty string gives a value that is present but empty.
  // Inline strings arrive as references too, because the parser stores them under their own ids; a
  // primitive value ends in the refusal through the nullptr.
  std::optional<std::string> OptionalString(const Value& value, std::string_view field) const {
    if (value.Kind == ValueKind::Null) {
      return std::nullopt;
    }
    const Graph::Object* object = value.Kind == ValueKind::Reference ? graph_.Find(value.Id) : nullptr;
    if (object == nullptr || object->Kind != Graph::ObjectKind::String) {
      Refuse(std::string(field) + " is not a string");
    }
    return object->Text;
  }

  std::optional<std::vector<ProfileRecord::BallInfo>> BallInfos(const Value& value) const {
    if (value.Kind == ValueKind::Null) {
      return std::nullopt;
    }
    if (value.Kind != ValueKind::Reference) {
      Refuse("BallInfos is not a list");
    }
    // The parser admits only the one list class under a system class name.
    const Graph::Object* list = graph_.Find(value.Id);
    if (list == nullptr || list->Kind != Graph::ObjectKind::Class ||
        !graph_.Classes()[list->ClassIndex].IsSystemClass) {
      Refuse("BallInfos is not a list");
    }
    CheckMembers(*list, nrbf::kListMembers);
    const std::int32_t size = Int32(MemberOf(*list, "_size"), "the list's _size");
    // The record has no place for _version, so the call is there only for its type check.
    Int32(MemberOf(*list, "_version"), "the list's _version");
    const Value& items = MemberOf(*list, "_items");
    const Graph::Object* array = items.Kind == ValueKind::Reference ? graph_.Find(items.Id) : nullptr;
    if (array == nullptr || array->Kind != Graph::ObjectKind::Array) {
      Refuse("the list's _items is not an array");
    }
    // The array may be longer than the list but not shorter. Ruling out a negative size here also
    // keeps the casts to size_t below from turning it into a huge number.
    if (size < 0 || size > array->Length) {
      Refuse("the list's _size " + std::to_string(size) + " does not fit its array of " +
             std::to_string(array->Length));
    }
    std::vector<ProfileRecord::BallInfo> entries;
    // The size may be huge while the array holds few objects: reserve only what exists.
    entries.reserve(std::min(static_cast<std::size_t>(size), array->Elements.size()));
    for (const auto& [index, element] : array->Elements) {
      // Slots past the size are ignored, but they must still hold ball infos.
      const std::string what = "list entry " + std::to_string(index);
      if (element.Kind != ValueKind::Reference) {
        Refuse(what + " is not an object");
      }
      const Graph::Object& entry = ClassObject(element.Id, nrbf::kBallInfoClass, what);
      // Its class has been checked by now, but the members of an entry past the size are not
      // looked at.
      if (index >= size) {
        continue;
      }
      // Elements holds only non-null slots in ascending order, so a gap shows as an index ahead of
      // the count. With size 3 and elements at 0 and 2, index 2 arrives while entries holds 1, and
      // entry 1 is reported as null.
      if (static_cast<std::size_t>(index) != entries.size()) {
        Refuse("list entry " + std::to_string(entries.size()) + " is null");
      }
      CheckMembers(entry, nrbf::kBallInfoMembers);
      ProfileRecord::BallInfo info;
      info.Id = OptionalString(MemberOf(entry, "Id"), what + " Id");
      info.Unlocked = Bool(MemberOf(entry, "Unlocked"), what + " Unlocked");
      entries.push_back(std::move(info));
    }
    // Nulls after the last element never reach the loop and show only in the count: size 3 with
    // elements at 0 and 1 leaves 2 entries, so entry 2 is reported.
    if (entries.size() != static_cast<std::size_t>(size)) {
      Refuse("list entry " + std::to_string(entries.size()) + " is null");
    }
    return entries;
  }

  const Graph& graph_;
};

}  // namespace

NrbfReader::Result NrbfReader::Read(std::span<const std::uint8_t> bytes) {
  Result result;
  try {
    const Graph graph = NrbfRecordParser::Parse(bytes);
    // Mapping visits only what the profile needs, so an object that nothing refers to would go
    // unnoticed without this check.
    if (const auto fault = graph.CheckReferences()) {
      result.Error = "profile stream refused: " + *fault;
      return result;
    }
    // Assigned last: when Map throws, Record stays empty and the handlers below fill in Error.
    result.Record = ProfileMapper(graph).Map();
  } catch (const std::bad_alloc&) {
    result.Error = "profile stream refused: out of memory";
  } catch (const std::exception& error) {
    result.Error = std::string("profile stream refused: ") + error.what();
  }
  return result;
}

}  // namespace bocce
