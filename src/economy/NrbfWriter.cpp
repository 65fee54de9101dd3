/*
 * Serialises a profile into an NRBF byte stream, or returns an error and no bytes. Write first
 * repairs a copy of the strings and checks every limit, then emits the header, the library, the
 * root object, and, if the profile has ball infos, the list, its array and the entries. Objects
 * refer to each other by ids handed out from one running counter, often before the object itself
 * is written. The order of the output calls is therefore the format: moving one changes what the
 * bytes after it mean.
 */
#include "economy/NrbfWriter.h"

#include <cstddef>
#include <map>
#include <optional>
#include <utility>

#include "economy/NrbfFormat.h"
#include "engine/core/Utf8.h"

namespace bocce {
namespace {

// The root and the library have fixed ids; list, array, entries and strings take theirs from 3
// upwards as they are met.
constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kLibraryId = 2;
constexpr std::int32_t kFirstFreeId = 3;

class Output {
 public:
  std::vector<std::uint8_t> bytes;

  void Byte(std::uint8_t value) { bytes.push_back(value); }
  void Record(NrbfRecordType type) { Byte(static_cast<std::uint8_t>(type)); }
  void Type(NrbfBinaryType type) { Byte(static_cast<std::uint8_t>(type)); }
  void Type(NrbfPrimitiveType type) { Byte(static_cast<std::uint8_t>(type)); }
  void Bool(bool value) { Byte(value ? 1 : 0); }

  void UInt(std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) {
      Byte(static_cast<std::uint8_t>(value >> (8 * i)));
    }
  }
  void Int32(std::int32_t value) { UInt(static_cast<std::uint32_t>(value), 4); }

  // Length-prefixed: the byte count in 7-bit groups, low group first, high bit set on all but
  // the last.
  void String(std::string_view text) {
    // For 200 bytes this writes C8 01: the low seven bits (0x48) with the high bit set, then the
    // remaining 1.
    auto length = static_cast<std::uint32_t>(text.size());
    while (length >= 0x80) {
      Byte(static_cast<std::uint8_t>(length | 0x80));
      length >>= 7;
    }
    Byte(static_cast<std::uint8_t>(length));
    bytes.insert(bytes.end(), text.begin(), text.end());
  }

  void DateTime(const DateTimeValue& value) {
    // The kind fills the top two bits, so the ticks must be non-negative and below 2^62.
    // CheckDateTime has to pass first, or stray tick bits would alter the kind.
    UInt(static_cast<std::uint64_t>(value.Ticks) |
             (static_cast<std::uint64_t>(value.Kind) << nrbf::kKindShift),
         8);
  }

  // A string member: null, a reference to the string object already written with the same
  // text, or a new string object.
  void StringValue(const std::optional<std::string>& text, std::int32_t& nextId) {
    // Null and empty differ: an empty string is written as a string object of length 0.
    if (!text) {
      Record(NrbfRecordType::ObjectNull);
      return;
    }
    if (auto it = stringIds.find(*text); it != stringIds.end()) {
      Reference(it->second);
      return;
    }
    // The id is used up only when a new object is written. If PlayerName and GraphicsQuality were
    // both "Medium", the first would become object 3 and the second a reference to 3.
    stringIds.emplace(*text, nextId);
    Record(NrbfRecordType::BinaryObjectString);
    Int32(nextId++);
    String(*text);
  }
  std::map<std::string, std::int32_t, std::less<>> stringIds;

  void Reference(std::int32_t id) {
    Record(NrbfRecordType::MemberReference);
    Int32(id);
  }

  template <std::size_t N>
  void MemberNames(const std::array<nrbf::MemberLayout, N>& members) {
    Int32(static_cast<std::int32_t>(N));
    for (const nrbf::MemberLayout& member : members) {
      String(member.Name);
    }
  }
};

std::optional<std::string> Repaired(const std::optional<std::string>& text) {
  if (!text) {
    return std::nullopt;
  }
  return engine::Utf8::Repair(*text);
}

// Why a value cannot be written, or empty.
std::string CheckString(const std::optional<std::string>& text, std::string_view field) {
  // Write passes text that is already repaired, so the size measured here is the size written.
  if (text && text->size() > nrbf::kMaxStringBytes) {
    return std::string(field) + " is " + std::to_string(text->size()) + " bytes long, more than " +
           std::to_string(nrbf::kMaxStringBytes);
  }
  return {};
}

std::string CheckDateTime(const DateTimeValue& value, std::string_view field) {
  if (value.Ticks < 0 || value.Ticks > DateTimeValue::MaxTicks) {
    return std::string(field) + " has ticks " + std::to_string(value.Ticks) + " outside the date-time range";
  }
  // An enum can hold values beyond its named ones, and the reader refuses kind 3, so only the
  // three named kinds pass.
  if (value.Kind != DateTimeKind::Unspecified && value.Kind != DateTimeKind::Utc &&
      value.Kind != DateTimeKind::Local) {
    return std::string(field) + " has date-time kind " + std::to_string(static_cast<int>(value.Kind));
  }
  return {};
}

}  // namespace

NrbfWriter::NrbfWriter(std::string libraryName) : libraryName_(std::move(libraryName)) {}

NrbfWriter::Result NrbfWriter::Write(const ProfileRecord& original) const {
  Result result;
  // Bytes is still empty whenever this runs, so a failed result carries only its message.
  const auto fail = [&](std::string error) {
    result.Error = "profile not written: " + std::move(error);
    return result;
  };
  // The library name is also embedded in the list's class name, which must itself fit the name
  // limit. With a 54-byte prefix and a 2-byte suffix, 4096 leaves 4040 bytes for the library name.
  if (libraryName_.empty() || !engine::Utf8::IsValid(libraryName_) ||
      libraryName_.size() + nrbf::kListClassPrefix.size() + nrbf::kListClassSuffix.size() >
          nrbf::kMaxNameBytes) {
    return fail(
        "the library name must be non-empty UTF-8 of at most " +
        std::to_string(nrbf::kMaxNameBytes - nrbf::kListClassPrefix.size() - nrbf::kListClassSuffix.size()) +
        " bytes");
  }

  ProfileRecord record = original;
  record.PlayerName = Repaired(record.PlayerName);
  record.GraphicsQuality = Repaired(record.GraphicsQuality);
  // Each non-null string counts as an object of its own, though equal texts are later shared. The
  // total is thus an upper bound.
  std::size_t objects = 1 + (record.PlayerName ? 1 : 0) + (record.GraphicsQuality ? 1 : 0);
  std::string error = CheckString(record.PlayerName, "PlayerName");
  if (error.empty()) {
    error = CheckString(record.GraphicsQuality, "GraphicsQuality");
  }
  if (record.BallInfos) {
    // Two for the list and its array, plus one per entry. Ten balls with ids and both profile
    // strings set give 1 + 2 + 2 + 10 + 10 = 25.
    objects += 2 + record.BallInfos->size();
    for (ProfileRecord::BallInfo& info : *record.BallInfos) {
      info.Id = Repaired(info.Id);
      objects += info.Id ? 1 : 0;
      // The first fault found is the one reported; later entries are still repaired and counted.
      if (error.empty()) {
        error = CheckString(info.Id, "a BallInfo Id");
      }
    }
  }
  for (const auto& [value, field] :
       {std::pair{&record.AdsCoinsLastCollectedTime, "AdsCoinsLastCollectedTime"},
        std::pair{&record.AdsLastWatchedTime, "AdsLastWatchedTime"},
        std::pair{&record.DailyLoginRewardLastCollectedTime, "DailyLoginRewardLastCollectedTime"},
        std::pair{&record.UserRatedLastAsked, "UserRatedLastAsked"}}) {
    if (error.empty()) {
      error = CheckDateTime(*value, field);
    }
  }
  // This bound also keeps the entry count and all ids well within 32 bits. With both profile
  // strings set and an id on every ball, 2045 entries fit (4095 objects) and 2046 do not.
  if (error.empty() && objects > nrbf::kMaxObjects) {
    error = "the profile needs " + std::to_string(objects) + " objects, more than " +
            std::to_string(nrbf::kMaxObjects);
  }
  if (!error.empty()) {
    return fail(std::move(error));
  }

  const std::string listClass =
      std::string(nrbf::kListClassPrefix) + libraryName_ + std::string(nrbf::kListClassSuffix);
  Output out;
  std::int32_t nextId = kFirstFreeId;

  out.Record(NrbfRecordType::SerializedStreamHeader);
  out.Int32(kRootId);
  out.Int32(-1);  // header id
  out.Int32(1);   // major version
  out.Int32(0);   // minor version

  // The library comes before the first class record, since the root, the array and the entries
  // name it by id.
  out.Record(NrbfRecordType::BinaryLibrary);
  out.Int32(kLibraryId);
  out.String(libraryName_);

  out.Record(NrbfRecordType::ClassWithMembersAndTypes);
  out.Int32(kRootId);
  out.String(nrbf::kSaveDataClass);
  out.MemberNames(nrbf::kSaveDataMembers);
  for (const nrbf::MemberLayout& member : nrbf::kSaveDataMembers) {
    out.Type(member.Type);
  }
  // The type codes of all members come first, then this second pass adds details in the same
  // order: a type code for primitives, a class name for the list. String members add nothing.
  for (const nrbf::MemberLayout& member : nrbf::kSaveDataMembers) {
    if (member.Type == NrbfBinaryType::Primitive) {
      out.Type(member.Primitive);
    } else if (member.Type == NrbfBinaryType::SystemClass) {
      out.String(listClass);
    }
  }
  out.Int32(kLibraryId);

  // In the order of nrbf::kSaveDataMembers.
  out.StringValue(record.PlayerName, nextId);
  // Member values carry no name, and primitives no type tag either, so a swap of two Booleans or
  // two integers here would still read back without a fault, into the wrong fields.
  out.Bool(record.IsPlayerFemale);
  out.Bool(record.Aim3DEnabled);
  out.Bool(record.PlaySound);
  out.Bool(record.PlayMusic);
  out.Int32(record.GamesWon);
  out.Int32(record.GamesLost);
  out.DateTime(record.AdsCoinsLastCollectedTime);
  out.DateTime(record.AdsLastWatchedTime);
  out.DateTime(record.DailyLoginRewardLastCollectedTime);
  out.StringValue(record.GraphicsQuality, nextId);
  out.Bool(record.UserRatedApp);
  out.DateTime(record.UserRatedLastAsked);
  out.Bool(record.TutorialCompleted);
  // The id is reserved now because the root refers to the list before it is written. With two
  // distinct profile strings as objects 3 and 4, the list becomes 5; with neither, it becomes 3.
  const std::int32_t listId = record.BallInfos ? nextId++ : 0;
  if (record.BallInfos) {
    out.Reference(listId);
  } else {
    out.Record(NrbfRecordType::ObjectNull);
  }
  out.Int32(record.Points);
  out.Int32(record.Coins);
  out.Int32(record.pointsToSync);
  out.Int32(record.coinsToSync);

  if (record.BallInfos) {
    const std::vector<ProfileRecord::BallInfo>& entries = *record.BallInfos;
    const auto count = static_cast<std::int32_t>(entries.size());

    // A system class record ends without a library id, unlike the root and the entries.
    out.Record(NrbfRecordType::SystemClassWithMembersAndTypes);
    out.Int32(listId);
    out.String(listClass);
    out.MemberNames(nrbf::kListMembers);
    out.Type(NrbfBinaryType::Class);
    out.Type(NrbfBinaryType::Primitive);
    out.Type(NrbfBinaryType::Primitive);
    // The details for _items: a member of type Class needs both its class name and its library id.
    out.String(nrbf::kBallInfoArrayClass);
    out.Int32(kLibraryId);
    out.Type(NrbfPrimitiveType::Int32);
    out.Type(NrbfPrimitiveType::Int32);
    const std::int32_t arrayId = nextId++;
    out.Reference(arrayId);
    out.Int32(count);  // _size
    out.Int32(count);  // _version: a list filled by that many additions

    out.Record(NrbfRecordType::BinaryArray);
    out.Int32(arrayId);
    out.Byte(static_cast<std::uint8_t>(NrbfBinaryArrayType::Single));
    out.Int32(1);  // rank
    out.Int32(count);
    out.Type(NrbfBinaryType::Class);
    out.String(nrbf::kBallInfoClass);
    out.Int32(kLibraryId);
    // Entry ids are reserved as one block, so the array can refer to entries not yet written and
    // their Id strings are numbered after it. With the array as object 6 and three entries, these
    // are 7, 8 and 9, and the first new string is 10.
    const std::int32_t firstEntryId = nextId;
    nextId += count;
    for (std::int32_t i = 0; i < count; ++i) {
      out.Reference(firstEntryId + i);
    }

    for (std::int32_t i = 0; i < count; ++i) {
      // The first entry carries the member names and types, and later ones point to its id for
      // them. It must therefore be written first; an empty list writes no entry record at all.
      if (i == 0) {
        out.Record(NrbfRecordType::ClassWithMembersAndTypes);
        out.Int32(firstEntryId);
        out.String(nrbf::kBallInfoClass);
        out.MemberNames(nrbf::kBallInfoMembers);
        out.Type(NrbfBinaryType::String);
        out.Type(NrbfBinaryType::Primitive);
        out.Type(NrbfPrimitiveType::Boolean);
        out.Int32(kLibraryId);
      } else {
        out.Record(NrbfRecordType::ClassWithId);
        out.Int32(firstEntryId + i);
        out.Int32(firstEntryId);  // metadata of the first entry
      }
      const ProfileRecord::BallInfo& entry = entries[static_cast<std::size_t>(i)];
      // A new Id string is written inside its entry, while text already written, even as a profile
      // string, becomes a reference.
      out.StringValue(entry.Id, nextId);
      out.Bool(entry.Unlocked);
    }
  }
  out.Record(NrbfRecordType::MessageEnd);

  // The earlier checks limit each string and the object count but not their sum: 17 different ids
  // of 1 MiB each pass them and still exceed 16 MiB.
  if (out.bytes.size() > nrbf::kMaxStreamBytes) {
    return fail("the stream would be " + std::to_string(out.bytes.size()) + " bytes, more than " +
                std::to_string(nrbf::kMaxStreamBytes));
  }
  result.Bytes = std::move(out.bytes);
  return result;
}

}  // namespace bocce
