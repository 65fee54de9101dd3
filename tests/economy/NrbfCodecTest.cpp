// The profile file codec: NrbfWriter and NrbfReader.
//
// Expected streams are assembled here by hand, record by record, from the MS-NRBF standard, with
// the standard's numeric codes written out; they share nothing with the writer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <map>
#include <optional>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "economy/NrbfFormat.h"
#include "economy/NrbfReader.h"
#include "economy/NrbfWriter.h"
#include "economy/ProfileRecord.h"

namespace bocce {
namespace {

// ---- A byte builder for hand-assembled streams ----

class Bytes {
 public:
  Bytes() = default;
  // Takes raw bytes as they stand, for records short enough to spell out: Bytes{13, 2} is a run of
  // two nulls.
  Bytes(std::initializer_list<std::uint8_t> bytes) : data(bytes) {}

  Bytes& U8(std::uint8_t value) {
    data.push_back(value);
    return *this;
  }
  // The cast to unsigned keeps the two's complement pattern, so -1 becomes FF FF FF FF.
  Bytes& I32(std::int32_t value) { return LittleEndian(static_cast<std::uint32_t>(value), 4); }
  Bytes& U64(std::uint64_t value) { return LittleEndian(value, 8); }
  // Length-prefixed string: the length in 7-bit groups, low group first, high bit = more follow.
  Bytes& Str(std::string_view text) {
    // The length counts bytes, not characters, so a name with multi-byte UTF-8 gets a prefix
    // larger than its character count.
    auto length = static_cast<std::uint32_t>(text.size());
    // Runs at least once, so an empty string still writes its single zero byte. For 300 the first
    // group is 0x2C with 2 left over, giving 0xAC; the second round writes 0x02 and stops.
    do {
      const auto group = static_cast<std::uint8_t>(length & 0x7F);
      length >>= 7;
      U8(length != 0 ? static_cast<std::uint8_t>(group | 0x80) : group);
    } while (length != 0);
    data.insert(data.end(), text.begin(), text.end());
    return *this;
  }
  Bytes& Add(const Bytes& more) {
    data.insert(data.end(), more.data.begin(), more.data.end());
    return *this;
  }

  std::vector<std::uint8_t> data;

 private:
  // Emits the lowest byte first by shifting 8 more bits each round. The size may be 8 at most,
  // since a shift by 64 or more is undefined.
  Bytes& LittleEndian(std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) {
      U8(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    return *this;
  }
};

// The left operand is taken by value, so a sum leaves both operands as they were and shared pieces
// can be reused in several streams.
Bytes operator+(Bytes left, const Bytes& right) {
  return left.Add(right);
}

// Binary type codes.
constexpr std::uint8_t kPrimitive = 0;
constexpr std::uint8_t kString = 1;
constexpr std::uint8_t kObject = 2;
constexpr std::uint8_t kSystemClass = 3;
constexpr std::uint8_t kClass = 4;
// Primitive type codes.
constexpr std::uint8_t kBoolean = 1;
// These codes form a table of their own: 1 is Boolean here but String among the binary types
// above, which is why Member keeps the two codes in separate fields.
constexpr std::uint8_t kInt32 = 8;
constexpr std::uint8_t kInt64 = 9;
constexpr std::uint8_t kDateTime = 13;

// A date-time is one 64-bit number with the kind in the top two bits and the ticks in the lower
// 62; Unspecified is kind 0 and needs no constant. The largest tick count is below 2^62, so ticks
// and kind can be joined with a plain OR.
constexpr std::uint64_t kUtc = std::uint64_t{1} << 62;
constexpr std::uint64_t kLocal = std::uint64_t{2} << 62;
// The last tick count that both sides accept: FullRecord carries it through a round trip, and one
// more is refused by writer and reader alike.
constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;

const std::string kLib = "BocceGame, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// The element's library name is part of the list's own class name. A stream with another library
// therefore has to change this name along with the library record, or the reader finds a library
// that was not declared.
std::string ListClass(const std::string& library) {
  return "System.Collections.Generic.List`1[[Settings+BallInfo, " + library + "]]";
}

Bytes U8(std::uint8_t value) {
  return Bytes().U8(value);
}
Bytes I32(std::int32_t value) {
  return Bytes().I32(value);
}
Bytes U64(std::uint64_t value) {
  return Bytes().U64(value);
}
// Record type 0, the root's object id, the header id, then major version 1 and minor version 0.
// The root id given here has to match the id of the root's class record.
Bytes Header(std::int32_t rootId = 1) {
  return Bytes().U8(0).I32(rootId).I32(-1).I32(1).I32(0);
}
Bytes Library(std::int32_t id, const std::string& name) {
  return Bytes().U8(12).I32(id).Str(name);
}
Bytes StringObject(std::int32_t id, std::string_view text) {
  return Bytes().U8(6).I32(id).Str(text);
}
// A reference may point forward: the root names list 4 before the record of list 4 appears.
// Targets can therefore be looked up only once the objects they name have been read.
Bytes Ref(std::int32_t id) {
  return Bytes().U8(9).I32(id);
}
Bytes Null() {
  return U8(10);
}
Bytes End() {
  return U8(11);
}
// A primitive written as its own record, as classes without member types write them.
Bytes Typed(std::uint8_t primitive, const Bytes& value) {
  return Bytes().U8(8).U8(primitive).Add(value);
}

// The declaration of one class member. The order of a Member vector decides the order of the
// names, of the type codes and, through ValuesInOrder, of the values, so these cannot drift apart.
struct Member {
  std::string name;
  std::uint8_t type = kPrimitive;
  std::uint8_t primitive = 0;  // for kPrimitive
  std::string className = {};  // for kSystemClass and kClass
  std::int32_t library = 2;    // for kClass
};

// The order is part of the expected layout, and several cases pick members by position: 0 is
// PlayerName, 1 IsPlayerFemale, 5 GamesWon, 7 AdsCoinsLastCollectedTime, 15 Points. Moving a
// member means correcting those indexes too.
std::vector<Member> SaveDataMembers(const std::string& library = kLib) {
  return {
      {"PlayerName", kString},
      {"IsPlayerFemale", kPrimitive, kBoolean},
      {"Aim3DEnabled", kPrimitive, kBoolean},
      {"PlaySound", kPrimitive, kBoolean},
      {"PlayMusic", kPrimitive, kBoolean},
      {"GamesWon", kPrimitive, kInt32},
      {"GamesLost", kPrimitive, kInt32},
      {"AdsCoinsLastCollectedTime", kPrimitive, kDateTime},
      {"AdsLastWatchedTime", kPrimitive, kDateTime},
      {"DailyLoginRewardLastCollectedTime", kPrimitive, kDateTime},
      {"GraphicsQuality", kString},
      {"UserRatedApp", kPrimitive, kBoolean},
      {"UserRatedLastAsked", kPrimitive, kDateTime},
      {"TutorialCompleted", kPrimitive, kBoolean},
      {"BallInfos", kSystemClass, 0, ListClass(library)},
      {"Points", kPrimitive, kInt32},
      {"Coins", kPrimitive, kInt32},
      {"pointsToSync", kPrimitive, kInt32},
      {"coinsToSync", kPrimitive, kInt32},
  };
}

// Here too the order counts, as cases take _items, _size and _version by the indexes 0, 1 and 2.
// The library id belongs to the element class named for _items, not to the list itself.
std::vector<Member> ListMembers(std::int32_t library = 2) {
  return {{"_items", kClass, 0, "Settings+BallInfo[]", library},
          {"_size", kPrimitive, kInt32},
          {"_version", kPrimitive, kInt32}};
}

std::vector<Member> BallInfoMembers() {
  return {{"Id", kString}, {"Unlocked", kPrimitive, kBoolean}};
}

// Class info and member type info: object id, name, member count and names, binary types, then
// the additional type information of each member.
Bytes ClassWithTypes(std::uint8_t recordType, std::int32_t id, std::string_view name,
                     const std::vector<Member>& members) {
  Bytes bytes;
  bytes.U8(recordType).I32(id).Str(name).I32(static_cast<std::int32_t>(members.size()));
  // Three separate passes, because the format groups the data by kind and not by member: all
  // names, then all type codes, then the extras. For a ball entry that is "Id" and "Unlocked", the
  // codes 1 and 0, and one extra byte 1 for Boolean.
  for (const Member& member : members) {
    bytes.Str(member.name);
  }
  for (const Member& member : members) {
    bytes.U8(member.type);
  }
  // Strings and members declared Object add nothing in this pass, so the number of extras can be
  // smaller than the member count.
  for (const Member& member : members) {
    if (member.type == kPrimitive) {
      bytes.U8(member.primitive);
    } else if (member.type == kSystemClass) {
      bytes.Str(member.className);
    } else if (member.type == kClass) {
      bytes.Str(member.className).I32(member.library);
    }
  }
  return bytes;
}

// Record type 5.
Bytes ClassRecord(std::int32_t id, std::string_view name, const std::vector<Member>& members,
                  std::int32_t library = 2) {
  // The library id comes after the whole member block. A type-4 system class ends without one, and
  // that is the only difference in layout between the two.
  return ClassWithTypes(5, id, name, members).I32(library);
}
// Record type 4.
Bytes SystemClassRecord(std::int32_t id, std::string_view name, const std::vector<Member>& members) {
  return ClassWithTypes(4, id, name, members);
}
// Record types 3 (with a library) and 2 (system class): no member types.
Bytes UntypedClassRecord(std::uint8_t recordType, std::int32_t id, std::string_view name,
                         const std::vector<std::string>& names, std::int32_t library = 2) {
  // With no types declared, a reader cannot tell how long a bare value is. The values after this
  // record must therefore be records themselves; AsUntyped wraps the primitives for that.
  Bytes bytes;
  bytes.U8(recordType).I32(id).Str(name).I32(static_cast<std::int32_t>(names.size()));
  for (const std::string& member : names) {
    bytes.Str(member);
  }
  // For record type 2 the library argument is ignored, as a system class names no library.
  if (recordType == 3) {
    bytes.I32(library);
  }
  return bytes;
}
// Borrows the class name, member order and types from the earlier class record metadataId, so the
// values follow directly. ClassWithId(7, 6) needs only an Id and an Unlocked value after it.
Bytes ClassWithId(std::int32_t id, std::int32_t metadataId) {
  return Bytes().U8(1).I32(id).I32(metadataId);
}

// Only the class part: the caller must append the values of _items, _size and _version in that
// order.
Bytes ListHeader(std::int32_t id, const std::string& library = kLib, std::int32_t libraryId = 2) {
  return SystemClassRecord(id, ListClass(library), ListMembers(libraryId));
}
Bytes BallInfoHeader(std::int32_t id, std::int32_t library = 2) {
  return ClassRecord(id, "Settings+BallInfo", BallInfoMembers(), library);
}
// Binary array, single, rank 1, elements of class Settings+BallInfo.
Bytes ArrayHeader(std::int32_t id, std::int32_t length, std::int32_t library = 2) {
  // The caller must follow this with slots that add up to the length. A reference fills one slot,
  // while a null run fills as many as it states.
  return Bytes().U8(7).I32(id).U8(0).I32(1).I32(length).U8(kClass).Str("Settings+BallInfo").I32(library);
}

std::vector<std::string> NamesOf(const std::vector<Member>& members) {
  std::vector<std::string> names;
  for (const Member& member : members) {
    names.push_back(member.name);
  }
  return names;
}

using Values = std::map<std::string, Bytes>;

// The values of members in their order.
Bytes ValuesInOrder(const std::vector<Member>& members, const Values& values) {
  // The map is sorted by name, so the output has to follow the member vector instead. Reversing
  // the members thus reverses the values as well, and an entry in the map that no member names is
  // left out.
  Bytes bytes;
  for (const Member& member : members) {
    const auto found = values.find(member.name);
    if (found == values.end()) {
      // Stops a badly built case here; a skipped value would shift all later bytes and make the
      // reader refuse the stream for an unrelated reason.
      throw std::logic_error("test stream lacks a value for " + member.name);
    }
    bytes.Add(found->second);
  }
  return bytes;
}

// The same values as a class without member types writes them: primitives as typed records.
Values AsUntyped(const std::vector<Member>& members, Values values) {
  // Strings, nulls and references are records already and stay as they are. GamesWon changes from
  // the four bytes of 3 to 08 08 03 00 00 00: record type 8, primitive type Int32, then the value.
  for (const Member& member : members) {
    if (member.type == kPrimitive) {
      values[member.name] = Typed(member.primitive, values.at(member.name));
    }
  }
  return values;
}

// ---- The small profile: a record, and its stream assembled by hand ----

constexpr std::int64_t kTicksA = 637'000'000'000'000'000;
// An odd number, so losing even its lowest bit on the way through the codec would show in the
// comparison.
constexpr std::int64_t kTicksB = 638'123'456'789'012'345;

// The same profile is spelled out as bytes in SmallValues, SmallList, SmallArray and SmallEntries,
// and the tests compare the two in both directions. A field changed here has to change there as
// well.
ProfileRecord SmallRecord() {
  ProfileRecord record;
  record.PlayerName = "Ann";
  record.IsPlayerFemale = true;
  record.Aim3DEnabled = false;
  record.PlaySound = true;
  record.PlayMusic = false;
  record.GamesWon = 3;
  record.GamesLost = -2;
  record.AdsCoinsLastCollectedTime = {0, DateTimeKind::Unspecified};
  record.AdsLastWatchedTime = {kTicksA, DateTimeKind::Utc};
  record.DailyLoginRewardLastCollectedTime = {kTicksB, DateTimeKind::Local};
  record.GraphicsQuality = std::nullopt;
  record.UserRatedApp = true;
  record.UserRatedLastAsked = {1, DateTimeKind::Local};
  record.TutorialCompleted = true;
  record.BallInfos = std::vector<ProfileRecord::BallInfo>{{"b1", true}, {"b2", false}};
  record.Points = 1234;
  record.Coins = -5;
  record.pointsToSync = 7;
  record.coinsToSync = std::numeric_limits<std::int32_t>::min();
  return record;
}

// Ids: root 1, library 2, "Ann" 3, the list 4 (GraphicsQuality is null and takes none).
Values SmallValues() {
  // Dates combine ticks and kind: one tick of kind Local is 0x8000000000000001. The list appears
  // only as a reference, with its record following after the root's last value.
  return {
      {"PlayerName", StringObject(3, "Ann")},
      {"IsPlayerFemale", U8(1)},
      {"Aim3DEnabled", U8(0)},
      {"PlaySound", U8(1)},
      {"PlayMusic", U8(0)},
      {"GamesWon", I32(3)},
      {"GamesLost", I32(-2)},
      {"AdsCoinsLastCollectedTime", U64(0)},
      {"AdsLastWatchedTime", U64(static_cast<std::uint64_t>(kTicksA) | kUtc)},
      {"DailyLoginRewardLastCollectedTime", U64(static_cast<std::uint64_t>(kTicksB) | kLocal)},
      {"GraphicsQuality", Null()},
      {"UserRatedApp", U8(1)},
      {"UserRatedLastAsked", U64(1 | kLocal)},
      {"TutorialCompleted", U8(1)},
      {"BallInfos", Ref(4)},
      {"Points", I32(1234)},
      {"Coins", I32(-5)},
      {"pointsToSync", I32(7)},
      {"coinsToSync", I32(std::numeric_limits<std::int32_t>::min())},
  };
}

// The list 4 and its values (array 5, size 2, version 2).
Bytes SmallList() {
  // The three values answer ListHeader's members: _items refers to the array, then come _size and
  // _version.
  return ListHeader(4) + Ref(5) + I32(2) + I32(2);
}
// A list 4 of the given size over the array 5.
Bytes ListOf(std::int32_t size) {
  return ListHeader(4) + Ref(5) + I32(size) + I32(size);
}
// The array 5 and its slots: the entries 6 and 7, both met here.
Bytes SmallArray() {
  // The slots refer to entries whose records come later, so the ids 6 and 7 are taken before any
  // entry is written.
  return ArrayHeader(5, 2) + Ref(6) + Ref(7);
}
// The entries, with their Id strings 8 and 9; the second borrows the first one's metadata.
Bytes SmallEntries() {
  // Because both entries already hold 6 and 7, their strings continue at 8 and 9. Entry 7 has to
  // come after entry 6, whose class record it borrows.
  return BallInfoHeader(6) + StringObject(8, "b1") + U8(1) + ClassWithId(7, 6) + StringObject(9, "b2") +
         U8(0);
}

// A stream in parts, so that a case can replace one of them.
struct Stream {
  // The default parts make up the valid stream of SmallRecord. A case changes one part and leaves
  // the others valid, so that a refusal can be traced to that change.
  std::int32_t rootId = 1;
  Bytes libraries = Library(2, kLib);
  std::vector<Member> members = SaveDataMembers();
  // When set, replaces the root's type-5 class record made from `members`.
  std::optional<Bytes> rootRecord;
  Values values = SmallValues();
  Bytes rest = SmallList() + SmallArray() + SmallEntries();
  Bytes end = End();

  // rootId goes into the header and into the root record built from members, but a rootRecord that
  // is set keeps its own id. The root's values follow members in either case, so a case that
  // replaces the record must keep both in step unless the mismatch is its point.
  std::vector<std::uint8_t> Assemble() const {
    return (Header(rootId) + libraries +
            rootRecord.value_or(ClassRecord(rootId, "Settings+SaveData", members)) +
            ValuesInOrder(members, values) + rest + end)
        .data;
  }
};

// The small profile with other ball entries, for streams that differ from it in the list alone.
ProfileRecord Record(std::initializer_list<ProfileRecord::BallInfo> entries) {
  ProfileRecord record = SmallRecord();
  record.BallInfos = std::vector<ProfileRecord::BallInfo>(entries);
  return record;
}

// Thirty entries with every third one locked, starting at 0. Entry 7 has no Id and entry 8 an
// empty one, so a codec that mixes up absent and empty strings fails the comparison.
std::vector<ProfileRecord::BallInfo> ManyEntries() {
  std::vector<ProfileRecord::BallInfo> entries;
  for (int i = 0; i < 30; ++i) {
    entries.push_back({"ball" + std::to_string(i), i % 3 != 0});
  }
  entries[7].Id = std::nullopt;
  entries[8].Id = "";
  return entries;
}

// Every field away from its default, in the corners of its type.
ProfileRecord FullRecord() {
  ProfileRecord record;
  // One name with UTF-8 sequences of two, three and four bytes.
  record.PlayerName = "Zo\xC3\xAB \xE5\xB1\xB1\xE7\x94\xB0 \xF0\x9F\x8E\xB3";  // Zoë 山田 🎳
  record.IsPlayerFemale = true;
  record.Aim3DEnabled = true;
  record.PlaySound = false;
  record.PlayMusic = false;
  record.GamesWon = std::numeric_limits<std::int32_t>::max();
  record.GamesLost = -1;
  record.AdsCoinsLastCollectedTime = {kMaxTicks, DateTimeKind::Local};
  record.AdsLastWatchedTime = {kTicksA, DateTimeKind::Utc};
  record.DailyLoginRewardLastCollectedTime = {kTicksB, DateTimeKind::Unspecified};
  record.GraphicsQuality = std::nullopt;
  record.UserRatedApp = true;
  // Zero ticks with a kind leave only the top bits set, so a codec that treats zero ticks as a
  // blank date and drops the kind is caught.
  record.UserRatedLastAsked = {0, DateTimeKind::Utc};
  record.TutorialCompleted = true;
  record.BallInfos = ManyEntries();
  record.Points = -1000;
  record.Coins = std::numeric_limits<std::int32_t>::min();
  record.pointsToSync = -3;
  record.coinsToSync = 99;
  return record;
}

std::vector<std::uint8_t> Written(const ProfileRecord& record) {
  const NrbfWriter::Result written = NrbfWriter().Write(record);
  // This check does not end the test: after a failed write the caller goes on with the bytes it
  // gets, and its own assertion on reading them stops it.
  EXPECT_TRUE(written.Ok()) << written.Error;
  return written.Bytes;
}

// Works for any case type with a name member. GoogleTest accepts only letters, digits and
// underscores in these names and wants them unique within a suite, so case names must keep to
// that.
template <class Case>
std::string CaseName(const testing::TestParamInfo<Case>& test) {
  return test.param.name;
}

// ---- The test builder itself, against bytes spelled out from the standard ----

TEST(NrbfTestBytes, EncodeHeaderIntegersAndStringLengthsAsTheStandardSays) {
  // Seventeen bytes: the record type and four 32-bit numbers, of which the header id -1 shows as
  // FF FF FF FF.
  EXPECT_EQ(Header().data, (std::vector<std::uint8_t>{0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF,
                                                      0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}));
  EXPECT_EQ(U64(0x0102030405060708).data, (std::vector<std::uint8_t>{8, 7, 6, 5, 4, 3, 2, 1}));
  // Cuts the text off the end so that the length prefix alone is left. 127 is the last length that
  // fits one byte, 128 the first that needs two and 16384 the first that needs three.
  const auto prefix = [](std::size_t length) {
    const std::vector<std::uint8_t> bytes = Bytes().Str(std::string(length, 'a')).data;
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end() - static_cast<std::ptrdiff_t>(length));
  };
  EXPECT_EQ(prefix(0), (std::vector<std::uint8_t>{0x00}));
  EXPECT_EQ(prefix(127), (std::vector<std::uint8_t>{0x7F}));
  EXPECT_EQ(prefix(128), (std::vector<std::uint8_t>{0x80, 0x01}));
  EXPECT_EQ(prefix(300), (std::vector<std::uint8_t>{0xAC, 0x02}));
  EXPECT_EQ(prefix(16384), (std::vector<std::uint8_t>{0x80, 0x80, 0x01}));
}

// ---- Writer: exact layout ----

struct LayoutCase {
  // Failures name the case instead of dumping its bytes.
  friend void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }
  std::string name;
  // Given to the writer and also built into the expected bytes, so the two have to agree.
  std::string library;
  ProfileRecord record;
  std::vector<std::uint8_t> expected;
};

std::vector<LayoutCase> LayoutCases() {
  std::vector<LayoutCase> cases;
  cases.push_back({"SmallRecord", kLib, SmallRecord(), Stream().Assemble()});

  {
    // Defaults: "" is 3, "Medium" 4, the list 5 with an empty array 6.
    Stream stream;
    stream.values = {
        {"PlayerName", StringObject(3, "")},
        {"IsPlayerFemale", U8(0)},
        {"Aim3DEnabled", U8(0)},
        {"PlaySound", U8(1)},
        {"PlayMusic", U8(1)},
        {"GamesWon", I32(0)},
        {"GamesLost", I32(0)},
        {"AdsCoinsLastCollectedTime", U64(0)},
        {"AdsLastWatchedTime", U64(0)},
        {"DailyLoginRewardLastCollectedTime", U64(0)},
        {"GraphicsQuality", StringObject(4, "Medium")},
        {"UserRatedApp", U8(0)},
        {"UserRatedLastAsked", U64(0)},
        {"TutorialCompleted", U8(0)},
        {"BallInfos", Ref(5)},
        {"Points", I32(0)},
        {"Coins", I32(0)},
        {"pointsToSync", I32(0)},
        {"coinsToSync", I32(0)},
    };
    // A list that is present but empty still gets its record and an array of length 0, with _size
    // and _version both 0. Only an absent list writes neither, as the next case shows.
    stream.rest = ListHeader(5) + Ref(6) + I32(0) + I32(0) + ArrayHeader(6, 0);
    cases.push_back({"DefaultRecord", kLib, ProfileRecord(), stream.Assemble()});
  }

  {
    // No list and no name: the quality string takes id 3. Another library name.
    const std::string other = "Other, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    ProfileRecord record = SmallRecord();
    record.PlayerName = std::nullopt;
    record.GraphicsQuality = "High";
    record.BallInfos = std::nullopt;
    Stream stream;
    // The name is replaced in two places, the library record and the list class in the member
    // types. The second is needed even with a null list, because the member's declared type is
    // written regardless of its value.
    stream.libraries = Library(2, other);
    stream.members = SaveDataMembers(other);
    stream.values["PlayerName"] = Null();
    stream.values["GraphicsQuality"] = StringObject(3, "High");
    stream.values["BallInfos"] = Null();
    // A null list has no records of its own, so nothing stands between the root's values and the
    // message end.
    stream.rest = Bytes();
    cases.push_back({"NullStringsAndNoList", other, record, stream.Assemble()});
  }

  {
    // A 200-byte name (two-byte length), three entries met in the array as 6, 7 and 8; the first
    // has no Id, so the Ids of the others are 9 and 10.
    const std::string longName(200, 'x');
    ProfileRecord record = Record({{std::nullopt, true}, {"a", false}, {"", true}});
    record.PlayerName = longName;
    Stream stream;
    // The prefix of 200 is C8 01: the low group 0x48 with the high bit set, then 1.
    stream.values["PlayerName"] = StringObject(3, longName);
    // An absent Id is a null record and takes no id, while an empty Id is a string object of its
    // own and takes 10.
    stream.rest = ListHeader(4) + Ref(5) + I32(3) + I32(3) + ArrayHeader(5, 3) + Ref(6) + Ref(7) + Ref(8) +
                  BallInfoHeader(6) + Null() + U8(1) + ClassWithId(7, 6) + StringObject(9, "a") + U8(0) +
                  ClassWithId(8, 6) + StringObject(10, "") + U8(1);
    cases.push_back({"EntryWithoutIdAndLongName", kLib, record, stream.Assemble()});
  }
  return cases;
}

class NrbfWriterLayoutTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(NrbfWriterLayoutTest, WritesTheRecordsByteForByte) {
  const LayoutCase& layout = GetParam();
  const NrbfWriter::Result written = NrbfWriter(layout.library).Write(layout.record);
  ASSERT_TRUE(written.Ok()) << written.Error;
  // Must stop the test on a mismatch, since the loop below indexes the written bytes by the
  // expected length.
  ASSERT_EQ(written.Bytes.size(), layout.expected.size());
  for (std::size_t i = 0; i < layout.expected.size(); ++i) {
    // Stops at the first difference, as the later bytes would mostly repeat it. The casts make a
    // failure print numbers instead of characters.
    ASSERT_EQ(static_cast<int>(written.Bytes[i]), static_cast<int>(layout.expected[i])) << "at byte " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, NrbfWriterLayoutTest, testing::ValuesIn(LayoutCases()),
                         CaseName<LayoutCase>);

// ---- Round trips ----

struct RoundTripCase {
  // Failures name the case instead of dumping its bytes.
  friend void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }
  std::string name;
  ProfileRecord record;
};

class NrbfRoundTripTest : public testing::TestWithParam<RoundTripCase> {};

// A mistake made the same way in writer and reader would pass here. The hand-built streams catch
// that, as they hold each side to the format separately.
TEST_P(NrbfRoundTripTest, ReadsBackWhatWasWritten) {
  const NrbfReader::Result read = NrbfReader::Read(Written(GetParam().record));
  ASSERT_TRUE(read.Ok()) << read.Error;
  EXPECT_EQ(*read.Record, GetParam().record);
}

std::vector<RoundTripCase> RoundTripCases() {
  // FullRecord already has no GraphicsQuality, so with these two cleared all three optional fields
  // of the root are absent at once.
  ProfileRecord nulls = FullRecord();
  nulls.PlayerName = std::nullopt;
  nulls.BallInfos = std::nullopt;
  ProfileRecord longest = SmallRecord();
  // Exactly at the limit the string must pass both sides; one byte more is refused by the writer
  // and by the reader in cases of their own.
  longest.PlayerName = std::string(nrbf::kMaxStringBytes, 'n');
  return {{"Default", ProfileRecord()},
          {"Small", SmallRecord()},
          {"Full", FullRecord()},
          {"NullStringsAndNoList", nulls},
          {"NameAtTheStringLimit", longest}};
}

INSTANTIATE_TEST_SUITE_P(Records, NrbfRoundTripTest, testing::ValuesIn(RoundTripCases()),
                         CaseName<RoundTripCase>);

TEST(NrbfWriter, RepairsBrokenUtf8SoThatTheFileStillReads) {
  ProfileRecord record = SmallRecord();
  // The length is given explicitly as 7 bytes. C3 expects a continuation byte but meets '(', so C3
  // alone is replaced and '(' stays. ED A0 80 would encode a surrogate, which UTF-8 forbids, and
  // each of its three bytes gets its own replacement character.
  record.PlayerName = std::string("A\xC3(B\xED\xA0\x80", 7);  // a cut-off sequence, then a surrogate
  (*record.BallInfos)[0].Id = std::string("\xFF", 1);
  const NrbfReader::Result read = NrbfReader::Read(Written(record));
  ASSERT_TRUE(read.Ok()) << read.Error;
  EXPECT_EQ(read.Record->PlayerName, "A\xEF\xBF\xBD(B\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ((*read.Record->BallInfos)[0].Id, "\xEF\xBF\xBD");
}

TEST(NrbfWriter, RefusesRecordsThatNoReaderWouldAccept) {
  // A default record in which one date is the sole thing wrong.
  const auto withDate = [](DateTimeValue value) {
    ProfileRecord record;
    record.AdsLastWatchedTime = value;
    return record;
  };
  ProfileRecord tooLong;
  tooLong.GraphicsQuality = std::string(nrbf::kMaxStringBytes + 1, 'q');
  ProfileRecord tooMany;
  // The entries alone use up the object limit, so together with the root, the list and its array
  // the record goes past it.
  tooMany.BallInfos = std::vector<ProfileRecord::BallInfo>(nrbf::kMaxObjects, {"id", true});
  const struct {
    const char* name;
    ProfileRecord record;
    const char* library;
    const char* error;
  } cases[] = {
      {"negative ticks", withDate({-1, DateTimeKind::Utc}), nullptr, "AdsLastWatchedTime"},
      {"ticks past the last date", withDate({kMaxTicks + 1, DateTimeKind::Local}), nullptr,
       "AdsLastWatchedTime"},
      {"kind 3", withDate({5, static_cast<DateTimeKind>(3)}), nullptr, "kind 3"},
      {"string past the limit", tooLong, nullptr, "GraphicsQuality"},
      {"too many objects", tooMany, nullptr, "objects"},
      {"empty library name", ProfileRecord(), "", "library name"},
  };
  for (const auto& c : cases) {
    // A null pointer selects the writer's default library name, whereas the empty string is passed
    // on and has to be refused.
    const NrbfWriter writer = c.library != nullptr ? NrbfWriter(c.library) : NrbfWriter();
    const NrbfWriter::Result written = writer.Write(c.record);
    EXPECT_FALSE(written.Ok()) << c.name;
    // A refused record yields no bytes at all, so a caller cannot store half a stream by mistake.
    EXPECT_TRUE(written.Bytes.empty()) << c.name;
    EXPECT_NE(written.Error.find(c.error), std::string::npos) << c.name << ": " << written.Error;
  }
}

// ---- Reader: other streams of the same graph ----

struct VariantCase {
  // Failures name the case instead of dumping its bytes.
  friend void PrintTo(const VariantCase& c, std::ostream* os) { *os << c.name; }
  std::string name;
  std::vector<std::uint8_t> bytes;
  ProfileRecord expected;
};

std::vector<VariantCase> VariantCases() {
  std::vector<VariantCase> cases;
  cases.push_back({"AsWritten", Stream().Assemble(), SmallRecord()});

  {
    // The quality shares the name's string object; the second entry's Id the first one's.
    Stream stream;
    // Object 3 is the name's string, written earlier in the root's values; both fields must come
    // out as "Ann".
    stream.values["GraphicsQuality"] = Ref(3);
    stream.rest = SmallList() + SmallArray() + BallInfoHeader(6) + StringObject(8, "b1") + U8(1) +
                  ClassWithId(7, 6) + Ref(8) + U8(0);
    ProfileRecord expected = Record({{"b1", true}, {"b1", false}});
    expected.GraphicsQuality = "Ann";
    cases.push_back({"StringsByReference", stream.Assemble(), expected});
  }

  // Storage longer than the list, its spare slots null in each of the three forms.
  const struct {
    const char* name;
    std::int32_t length;
    // Fills exactly the slots left after the two entries: a length of 257 leaves 255, the most a
    // one-byte count can state, and 302 leaves 300, which needs the four-byte form. The mixed case
    // fills its four with a run of three and a single null.
    Bytes nulls;
  } spare[] = {
      {"OneSpareNull", 3, Null()},
      {"SpareNullRun256", 4, Bytes{13, 2}},
      {"SpareNullRun256Full", 257, Bytes{13, 255}},
      {"SpareNullRun", 302, Bytes().U8(14).I32(300)},
      {"SpareNullsMixed", 6, Bytes{13, 3} + Null()},
      {"HugeCapacity", std::numeric_limits<std::int32_t>::max(),
       Bytes().U8(14).I32(std::numeric_limits<std::int32_t>::max() - 2)},
  };
  for (const auto& s : spare) {
    // _size stays 2 throughout, so the profile read is the same. The largest capacity spends a
    // five-byte record on about two billion slots, which a reader must handle without storage in
    // proportion to the length.
    Stream stream;
    stream.rest = SmallList() + ArrayHeader(5, s.length) + Ref(6) + Ref(7) + s.nulls + SmallEntries();
    cases.push_back({s.name, stream.Assemble(), SmallRecord()});
  }

  {
    // A spare slot that still holds an entry is ignored.
    Stream stream;
    // _size is 2, so the third slot lies outside the list. Entry 10 must still be well formed, and
    // the spare slot counts as a path to it: without that reference it would be refused as
    // unreachable.
    stream.rest = SmallList() + ArrayHeader(5, 3) + Ref(6) + Ref(7) + Ref(10) + SmallEntries() +
                  ClassWithId(10, 6) + StringObject(11, "stale") + U8(1);
    cases.push_back({"SpareSlotWithAnEntry", stream.Assemble(), SmallRecord()});
  }

  {
    Stream stream;
    // Entry 7 defines the class a second time under its own id; one stream may hold several
    // definitions of the same class.
    stream.rest = SmallList() + SmallArray() + BallInfoHeader(6) + StringObject(8, "b1") + U8(1) +
                  BallInfoHeader(7) + StringObject(9, "b2") + U8(0);
    cases.push_back({"EveryEntryWithItsOwnClassRecord", stream.Assemble(), SmallRecord()});
  }

  {
    // Root members reversed, the list's and the entries' shuffled: values go by name.
    Stream stream;
    stream.members = SaveDataMembers();
    std::reverse(stream.members.begin(), stream.members.end());
    const std::vector<Member> list = {ListMembers()[2], ListMembers()[0], ListMembers()[1]};
    const std::vector<Member> entry = {BallInfoMembers()[1], BallInfoMembers()[0]};
    // The list's values now run _version, _items, _size. Entry 7 borrows the shuffled order
    // together with the class record of entry 6, so its Unlocked byte also comes before its Id.
    stream.rest = SystemClassRecord(4, ListClass(kLib), list) + I32(2) + Ref(5) + I32(2) + SmallArray() +
                  ClassRecord(6, "Settings+BallInfo", entry) + U8(1) + StringObject(8, "b1") +
                  ClassWithId(7, 6) + U8(0) + StringObject(9, "b2");
    cases.push_back({"MembersInAnotherOrder", stream.Assemble(), SmallRecord()});
  }

  {
    // The list written inside the root's value, the array inside the list, the entries inside
    // the array, a library declared just before the class that needs it.
    Stream stream;
    stream.libraries = Library(2, kLib);
    // The library record stands in front of the value and does not use up the member's place.
    // Since the array sits inside the list, _size and _version follow only after the last entry,
    // and the root then goes on with Points.
    stream.values["BallInfos"] = Library(30, "Extra, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null") +
                                 ListHeader(4) + ArrayHeader(5, 2) + BallInfoHeader(6, 30) +
                                 StringObject(8, "b1") + U8(1) + ClassWithId(7, 6) + StringObject(9, "b2") +
                                 U8(0) + I32(2) + I32(2);
    stream.rest = Bytes();
    cases.push_back({"ObjectsWrittenInline", stream.Assemble(), SmallRecord()});
  }

  {
    // Classes without member types: the root and entries as record type 3, the list as 2,
    // every primitive as its own typed record.
    Stream stream;
    stream.rootRecord = UntypedClassRecord(3, 1, "Settings+SaveData", NamesOf(SaveDataMembers()));
    stream.values = AsUntyped(SaveDataMembers(), SmallValues());
    // Record type 2 carries no library id, so the values start right after the names. Entry 7
    // borrows a class record without types and therefore needs its Boolean as a typed record too.
    stream.rest = UntypedClassRecord(2, 4, ListClass(kLib), NamesOf(ListMembers())) + Ref(5) +
                  Typed(kInt32, I32(2)) + Typed(kInt32, I32(2)) + SmallArray() +
                  UntypedClassRecord(3, 6, "Settings+BallInfo", NamesOf(BallInfoMembers())) +
                  StringObject(8, "b1") + Typed(kBoolean, U8(1)) + ClassWithId(7, 6) + StringObject(9, "b2") +
                  Typed(kBoolean, U8(0));
    cases.push_back({"ClassesWithoutMemberTypes", stream.Assemble(), SmallRecord()});
  }

  {
    // Members declared Object hold their values as records.
    Stream stream;
    stream.members[0].type = kObject;  // PlayerName
    // Points must also change its value, from four bare bytes to a typed record, because an Object
    // declaration no longer tells the type. PlayerName needs no change, as its string is a record
    // already.
    stream.members[15] = {"Points", kObject};
    stream.values["Points"] = Typed(kInt32, I32(1234));
    cases.push_back({"MembersDeclaredObject", stream.Assemble(), SmallRecord()});
  }

  {
    // Other ids, another library id and name, the root not first among the ids.
    const std::string other = "Whatever Name, Version=2.0.0.0, Culture=neutral, PublicKeyToken=null";
    Stream stream;
    stream.rootId = 100;
    stream.libraries = Library(7, other);
    stream.members = SaveDataMembers(other);
    stream.rootRecord = ClassRecord(100, "Settings+SaveData", stream.members, 7);
    stream.values["PlayerName"] = StringObject(-5, "Ann");  // never referenced, so it may be negative
    stream.values["BallInfos"] = Ref(40);
    // Entry 30 is written first but stands in the second slot, so the order of the list has to
    // come from the slots and not from the order of the records. The _version of 9 has no effect
    // on the profile.
    stream.rest = ListHeader(40, other, 7) + Ref(20) + I32(2) + I32(9) + ArrayHeader(20, 2, 7) + Ref(31) +
                  Ref(30) + BallInfoHeader(30, 7) + StringObject(50, "b2") + U8(0) + ClassWithId(31, 30) +
                  StringObject(51, "b1") + U8(1);
    cases.push_back({"OtherIdsAndLibrary", stream.Assemble(), SmallRecord()});
  }

  {
    // A length prefix with a needless zero group: 3 as 0x83 0x00.
    Stream stream;
    stream.values["PlayerName"] = Bytes().U8(6).I32(3).U8(0x83).U8(0x00).U8('A').U8('n').U8('n');
    cases.push_back({"LongerLengthPrefix", stream.Assemble(), SmallRecord()});
  }

  {
    // The same entry object twice in the list.
    Stream stream;
    // Two references to one object are neither a cycle nor a repeated id; the list simply gets the
    // same values twice.
    stream.rest =
        SmallList() + ArrayHeader(5, 2) + Ref(6) + Ref(6) + BallInfoHeader(6) + StringObject(8, "b1") + U8(1);
    cases.push_back({"OneEntryObjectTwice", stream.Assemble(), Record({{"b1", true}, {"b1", true}})});
  }
  return cases;
}

class NrbfReaderVariantTest : public testing::TestWithParam<VariantCase> {};

TEST_P(NrbfReaderVariantTest, ReadsTheSameProfile) {
  const NrbfReader::Result read = NrbfReader::Read(GetParam().bytes);
  ASSERT_TRUE(read.Ok()) << read.Error;
  EXPECT_TRUE(read.Error.empty());
  EXPECT_EQ(*read.Record, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Streams, NrbfReaderVariantTest, testing::ValuesIn(VariantCases()),
                         CaseName<VariantCase>);

TEST(NrbfReader, GivesANullListAndNullStringsAsAbsent) {
  Stream stream;
  stream.values["PlayerName"] = Null();
  stream.values["BallInfos"] = Null();
  // Has to go together with the list: records left here would be reachable from nowhere and the
  // stream would be refused.
  stream.rest = Bytes();
  const NrbfReader::Result read = NrbfReader::Read(stream.Assemble());
  ASSERT_TRUE(read.Ok()) << read.Error;
  EXPECT_FALSE(read.Record->PlayerName.has_value());
  EXPECT_FALSE(read.Record->GraphicsQuality.has_value());
  EXPECT_FALSE(read.Record->BallInfos.has_value());
}

// ---- Reader: streams it must refuse ----

struct DamagedCase {
  // Failures name the case instead of dumping its bytes.
  friend void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }
  std::string name;
  std::vector<std::uint8_t> bytes;
  // A part of the expected message, to know it was refused for the right reason.
  std::string error;
};

// Changes the value's bytes but not the declared type, for values that break the rules of a
// correctly declared member.
Stream WithValue(const std::string& member, Bytes value) {
  Stream stream;
  stream.values[member] = std::move(value);
  return stream;
}

// Changes declaration and value together, so the bytes still fit the declared type. The index has
// to be the position of the member with that name.
Stream WithMemberType(std::size_t index, Member member, Bytes value) {
  Stream stream;
  // Must come before the next line, which moves the member and its name away.
  stream.values[member.name] = std::move(value);
  stream.members[index] = std::move(member);
  return stream;
}

Stream WithRest(Bytes rest) {
  Stream stream;
  stream.rest = std::move(rest);
  return stream;
}

std::vector<DamagedCase> DamagedCases() {
  const std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  std::vector<DamagedCase> cases;
  // Assembles the stream at once, so a block can go on changing the same Stream for its next case.
  const auto add = [&](std::string name, const Stream& stream, std::string error) {
    cases.push_back({std::move(name), stream.Assemble(), std::move(error)});
  };
  const auto addBytes = [&](std::string name, Bytes bytes, std::string error) {
    cases.push_back({std::move(name), std::move(bytes.data), std::move(error)});
  };

  // Framing.
  addBytes("Empty", Bytes(), "ends inside record type");
  addBytes("NoHeader", Library(2, kLib) + End(), "serialization header");
  // The fourth field is the major version, here 2 in place of 1; the rest is a proper header.
  addBytes("Version2", Bytes().U8(0).I32(1).I32(-1).I32(2).I32(0) + End(), "version 2.0");
  addBytes("SecondHeader", Header() + Header() + End(), "second serialization header");
  {
    Stream stream;
    stream.end = End() + U8(0);
    add("TrailingByte", stream, "1 bytes follow the message end");
  }
  {
    Stream stream;
    stream.end = Bytes();
    add("NoMessageEnd", stream, "ends inside record type");
  }
  // 18 to 20 are a gap in the standard's record types, 23 is the first number past the last one,
  // and 255 is the largest a byte can hold.
  for (const std::uint8_t type : {18, 19, 20, 23, 255}) {
    Stream stream;
    stream.end = U8(type) + End();
    add("UnknownRecordType" + std::to_string(type), stream, "unknown record type " + std::to_string(type));
  }
  // This record and the ones in the next cases follow a complete graph, so it is their type that
  // gets them refused and not something lacking in the profile.
  add("PrimitiveArrayRecord",
      WithRest(SmallList() + SmallArray() + SmallEntries() + Bytes().U8(15).I32(60).I32(0).U8(8)),
      "not part of a profile");
  add("ObjectArrayRecord",
      WithRest(SmallList() + SmallArray() + SmallEntries() + Bytes().U8(16).I32(60).I32(0)),
      "not part of a profile");
  add("MethodCallRecord", WithRest(SmallList() + SmallArray() + SmallEntries() + U8(21)), "remote call");
  add("ReferenceAtTopLevel", WithRest(SmallList() + SmallArray() + SmallEntries() + Ref(3)),
      "only inside an object");
  {
    std::vector<std::uint8_t> huge = Stream().Assemble();
    // One byte past the limit, padded after the message end. The expected message shows that the
    // total size is checked before the trailing bytes are noticed.
    huge.resize(nrbf::kMaxStreamBytes + 1, 0);
    cases.push_back({"StreamPastTheLimit", huge, "longer than the limit"});
  }

  // Lengths and counts out of bounds: refused before anything is allocated.
  add("HugeStringLength", WithValue("PlayerName", Bytes{6, 3, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x07}),
      "longer than the limit");
  // Four groups give 28 bits. A fifth group of 0x07 fills bits 28 to 30 and makes the largest
  // 31-bit length, as in the case above; 0x0F also sets bit 31.
  add("StringLengthPast31Bits", WithValue("PlayerName", Bytes{6, 3, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}),
      "does not fit in 31 bits");
  // 16384 is a permitted length, but the 'A' and all the parts after it come to fewer bytes than
  // that, so the string runs into the end of the stream.
  add("StringLongerThanTheStream", WithValue("PlayerName", Bytes{6, 3, 0, 0, 0, 0x80, 0x80, 0x01, 'A'}),
      "stream ends inside string of 16384 bytes");
  add("StringJustPastTheLimit",
      WithValue("PlayerName", StringObject(3, std::string(nrbf::kMaxStringBytes + 1, 'n'))),
      "longer than the limit");
  {
    Stream stream;
    // The record ends at the count with no names behind it, so the count itself has to be refused
    // before any name is read.
    stream.rootRecord = Bytes().U8(5).I32(1).Str("Settings+SaveData").I32(kMax);
    add("HugeMemberCount", stream, "has 2147483647 members");
    stream.rootRecord = Bytes().U8(5).I32(1).Str("Settings+SaveData").I32(-1);
    add("NegativeMemberCount", stream, "has -1 members");
  }
  {
    // The length alone is acceptable, as HugeCapacity shows. The refusal comes when the slots run
    // out after two references, so a reader must not reserve room for the stated length first.
    Stream stream = WithRest(SmallList() + ArrayHeader(5, kMax) + Ref(6) + Ref(7));
    stream.end = Bytes();
    add("HugeArrayLengthWithoutSlots", stream, "ends inside record type");
  }
  add("NegativeArrayLength", WithRest(SmallList() + ArrayHeader(5, -1) + SmallEntries()), "length -1");
  // Two references leave two of the four slots, and a run of three would fill one too many.
  add("NullRunPastTheArrayEnd",
      WithRest(SmallList() + ArrayHeader(5, 4) + Ref(6) + Ref(7) + Bytes{13, 3} + SmallEntries()),
      "passes the end of array 5");
  add("EmptyNullRun",
      WithRest(SmallList() + ArrayHeader(5, 3) + Ref(6) + Ref(7) + Bytes{13, 0} + Null() + SmallEntries()),
      "a run of 0 nulls");
  // _size and array length agree and the null run fills every slot, so no bounds check applies.
  // The first null inside the size must end the reading before room for that many entries is set
  // aside.
  add("HugeSizeOverNulls",
      WithRest(ListHeader(4) + Ref(5) + I32(kMax) + I32(0) + ArrayHeader(5, kMax) + Bytes().U8(14).I32(kMax)),
      "list entry 0 is null");
  {
    Stream stream;
    stream.end = Bytes();
    // The ids start at 1000 to stay clear of those in the small profile, where a clash would be
    // reported as a repeated id. Nothing refers to these strings, yet the object limit is expected
    // to speak first.
    for (int i = 0; i < 4100; ++i) {
      stream.end.Add(StringObject(1000 + i, ""));
    }
    stream.end.Add(End());
    add("TooManyObjects", stream, "more than 4096 objects");
  }
  {
    Stream stream;
    // With library 2 this makes 71, past the limit of 64.
    for (int i = 0; i < 70; ++i) {
      stream.libraries.Add(Library(100 + i, "L" + std::to_string(i)));
    }
    add("TooManyLibraries", stream, "more than 64 libraries");
  }
  {
    // Entries without member types may hold any record as Id, so nesting them goes deep.
    Bytes nested;
    // The single value of each header is the next header, so a hundred of them open a hundred
    // levels and close none. The depth limit must speak before the lack of the Unlocked member
    // does.
    for (int i = 0; i < 100; ++i) {
      nested.Add(UntypedClassRecord(3, 10 + i, "Settings+BallInfo", {"Id"}));
    }
    add("NestedTooDeep", WithRest(ListOf(1) + ArrayHeader(5, 1) + nested), "nested more than 32 deep");
  }

  // Record and type codes.
  add("ArrayJagged", WithRest(SmallList() + Bytes().U8(7).I32(5).U8(1).I32(1).I32(2)), "array type 1");
  add("ArrayRank2", WithRest(SmallList() + Bytes().U8(7).I32(5).U8(0).I32(2).I32(2).I32(1)), "rank 2");
  // A valid element type by the standard, but the profile's one array holds class entries.
  add("ArrayOfStrings", WithRest(SmallList() + Bytes().U8(7).I32(5).U8(0).I32(1).I32(2).U8(kString)),
      "binary type 1");
  add("ArrayOfOtherClass",
      WithRest(SmallList() +
               Bytes().U8(7).I32(5).U8(0).I32(1).I32(2).U8(kClass).Str("Settings+Other").I32(2)),
      "unknown class 'Settings+Other'");
  // The standard's binary types end at 7, so 8 is the first code past them.
  add("UnknownBinaryType", WithMemberType(5, {"GamesWon", 8}, I32(3)), "unknown binary type 8");
  // The standard leaves 4 unused between its other primitive types, and 19 in the next case is the
  // first code past its last.
  add("UnknownPrimitiveType4", WithMemberType(5, {"GamesWon", kPrimitive, 4}, I32(3)),
      "unknown primitive type 4");
  add("UnknownPrimitiveType19", WithMemberType(5, {"GamesWon", kPrimitive, 19}, I32(3)),
      "unknown primitive type 19");
  // Unlike the two codes above, 5 is a real type of the standard; it is refused because no field
  // of the profile uses it.
  add("DecimalMember", WithMemberType(5, {"GamesWon", kPrimitive, 5}, I32(3)), "which no profile value has");
  // A run of nulls can fill array slots, but a member takes exactly one value.
  add("NullRunAsMember", WithValue("PlayerName", Bytes{13, 2}), "cannot stand as member 'PlayerName'");
  add("TypedPrimitiveInStringMember", WithValue("PlayerName", Typed(kInt32, I32(1))),
      "cannot stand as member 'PlayerName'");
  add("ClassInStringMember", WithValue("PlayerName", BallInfoHeader(3) + Null() + U8(1)),
      "cannot stand as member 'PlayerName'");
  // The string is written in the slot itself and refused on the spot. SlotHoldsAString below puts
  // one there by reference, which comes to light only when the reference is followed.
  add("StringInArraySlot",
      WithRest(SmallList() + ArrayHeader(5, 2) + StringObject(6, "x") + Ref(7) + SmallEntries()),
      "cannot stand as an element of array 5");

  // Classes.
  {
    Stream stream;
    stream.rootRecord = ClassRecord(1, "Settings+SaveDat", stream.members);
    add("WrongRootClass", stream, "unknown class 'Settings+SaveDat'");
    // The control byte must appear escaped in the message, as the four characters \x01 and not as
    // the raw byte.
    stream.rootRecord = ClassRecord(1, "Settings+Saved\x01", stream.members);
    add("ControlByteInClassName", stream, "unknown class 'Settings+Saved\\x01'");
    // A known class with the right name for an entry, but at the root. It carries the SaveData
    // members, and the class is what the message must complain about.
    stream.rootRecord = ClassRecord(1, "Settings+BallInfo", stream.members);
    add("RootOfAnotherClass", stream, "the root (object 1) is not a Settings+SaveData");
    // Name and members are right this time; only the record type is wrong, since a system class
    // names no library.
    stream.rootRecord = SystemClassRecord(1, "Settings+SaveData", stream.members);
    add("RootAsSystemClass", stream, "is written as a system class");
  }
  add("UnknownEntryClass",
      WithRest(SmallList() + SmallArray() + ClassRecord(6, "Settings+Ball", BallInfoMembers()) + Null() +
               U8(1)),
      "unknown class 'Settings+Ball'");
  add("ListAsLibraryClass",
      WithRest(ClassRecord(4, ListClass(kLib), ListMembers()) + Ref(5) + I32(2) + I32(2) + SmallArray() +
               SmallEntries()),
      "is written as a library class");
  add("ListOfAnotherType",
      WithRest(SystemClassRecord(4, "System.Collections.Generic.List`1[[Settings+Other, " + kLib + "]]",
                                 ListMembers()) +
               Ref(5) + I32(2) + I32(2) + SmallArray() + SmallEntries()),
      "unknown class 'System.Collections.Generic.List`1[[Settings+Other");
  // The list's class name mentions a library for its element type, and that name has to match one
  // the stream declares.
  add("ListOfAnUndeclaredLibrary",
      WithRest(ListHeader(4, "Nowhere") + Ref(5) + I32(2) + I32(2) + SmallArray() + SmallEntries()),
      "library 'Nowhere', which the stream has not declared");

  // Members.
  {
    Stream stream;
    // The value of coinsToSync stays in the map but is no longer written, because values follow
    // the members.
    stream.members.pop_back();
    add("MissingMember", stream, "lacks the member 'coinsToSync'");
    stream = Stream();
    stream.members.push_back({"Extra", kPrimitive, kInt32});
    // Needed because ValuesInOrder throws for a member without a value.
    stream.values["Extra"] = I32(0);
    add("ExtraMember", stream, "unknown member 'Extra'");
    stream = Stream();
    // Both members now look up the value of Aim3DEnabled, so the stream stays well formed apart
    // from the repeated name.
    stream.members[1].name = "Aim3DEnabled";
    add("RepeatedMember", stream, "names member 'Aim3DEnabled' twice");
  }
  add("EntryWithoutUnlocked",
      WithRest(ListOf(1) + ArrayHeader(5, 1) + Ref(6) +
               ClassRecord(6, "Settings+BallInfo", {BallInfoMembers()[0]}) + StringObject(8, "b1")),
      "lacks the member 'Unlocked'");

  // Values of the wrong type.
  add("Int64Count", WithMemberType(5, {"GamesWon", kPrimitive, kInt64}, U64(3)),
      "GamesWon is not of type Int32");
  // In this group the bytes fit the declared type, so the stream itself parses and the refusal
  // comes from comparing that type with the profile's field.
  add("Int32Flag", WithMemberType(1, {"IsPlayerFemale", kPrimitive, kInt32}, I32(1)),
      "IsPlayerFemale is not of type Boolean");
  add("PrimitiveName", WithMemberType(0, {"PlayerName", kPrimitive, kInt32}, I32(1)),
      "PlayerName is not a string");
  add("Int32Date", WithMemberType(7, {"AdsCoinsLastCollectedTime", kPrimitive, kInt32}, I32(1)),
      "AdsCoinsLastCollectedTime is not of type DateTime");
  // Only 0 and 1 pass as a Boolean; other bytes are not rounded to true.
  add("BooleanByte2", WithValue("TutorialCompleted", U8(2)), "TutorialCompleted holds the Boolean byte 2");
  // Both kind bits set: two bits can hold a 3, but no kind has that number.
  add("DateKind3", WithValue("AdsLastWatchedTime", U64(std::uint64_t{3} << 62)), "date-time kind 3");
  add("TicksPastTheLastDate", WithValue("UserRatedLastAsked", U64(static_cast<std::uint64_t>(kMaxTicks) + 1)),
      "past the last date-time");
  add("NameIsTheList", WithValue("PlayerName", Ref(4)), "PlayerName is not a string");
  {
    Stream stream = WithValue("BallInfos", Ref(3));
    // With BallInfos pointing at the name's string, the list records would be unreachable, so they
    // are taken out to leave one reason for refusal.
    stream.rest = Bytes();
    add("ListIsAString", stream, "BallInfos is not a list");
  }
  // The root would contain itself, and following such a reference would never end.
  add("ListIsTheRoot", WithValue("BallInfos", Ref(1)), "reference cycle");
  add("EntryIdIsAFlag",
      WithRest(ListOf(1) + ArrayHeader(5, 1) + Ref(6) +
               ClassRecord(6, "Settings+BallInfo", {{"Id", kPrimitive, kBoolean}, BallInfoMembers()[1]}) +
               U8(1) + U8(1)),
      "list entry 0 Id is not a string");
  add("UnlockedAsInt32",
      WithRest(ListOf(1) + ArrayHeader(5, 1) + Ref(6) +
               ClassRecord(6, "Settings+BallInfo", {BallInfoMembers()[0], {"Unlocked", kPrimitive, kInt32}}) +
               Null() + I32(1)),
      "list entry 0 Unlocked is not of type Boolean");
  // The value is written in eight bytes to match the declaration, so the values after it still
  // line up.
  add("SizeAsInt64",
      WithRest(SystemClassRecord(4, ListClass(kLib),
                                 {ListMembers()[0], {"_size", kPrimitive, kInt64}, ListMembers()[2]}) +
               Ref(5) + U64(2) + I32(2) + SmallArray() + SmallEntries()),
      "the list's _size is not of type Int32");
  // Even an empty list needs its array: a _size of 0 does not excuse a null _items.
  add("NullItems", WithRest(ListHeader(4) + Null() + I32(0) + I32(0)), "_items is not an array");
  add("ItemsAreAnEntry",
      WithRest(ListHeader(4) + Ref(6) + I32(0) + I32(0) + BallInfoHeader(6) + Null() + U8(1)),
      "_items is not an array");
  add("SizePastTheArray", WithRest(ListHeader(4) + Ref(5) + I32(3) + I32(2) + SmallArray() + SmallEntries()),
      "_size 3 does not fit its array of 2");
  add("NegativeSize", WithRest(ListHeader(4) + Ref(5) + I32(-1) + I32(2) + SmallArray() + SmallEntries()),
      "_size -1 does not fit");
  // A null is allowed in a spare slot but not among the first _size slots, which are the list's
  // real entries.
  add("NullEntryInsideTheSize",
      WithRest(SmallList() + ArrayHeader(5, 2) + Null() + Ref(7) + BallInfoHeader(7) + StringObject(9, "b2") +
               U8(0)),
      "list entry 0 is null");
  add("SlotHoldsAString",
      WithRest(SmallList() + ArrayHeader(5, 2) + Ref(6) + Ref(8) + BallInfoHeader(6) + StringObject(8, "b1") +
               U8(1)),
      "list entry 1 (object 8) is not a Settings+BallInfo");
  // C0 AF is an overlong form that UTF-8 forbids. The reader refuses bad text, while the writer
  // repairs it before it gets into a file.
  add("NameNotUtf8", WithValue("PlayerName", StringObject(3, "\xC0\xAF")), "string is not valid UTF-8");

  // Ids and references.
  add("DanglingReference", WithValue("BallInfos", Ref(99)),
      "refers to object 99, which the stream does not contain");
  // References must name a positive id, although an object that nobody refers to may carry a
  // negative one, as in OtherIdsAndLibrary.
  add("ReferenceToZero", WithValue("GraphicsQuality", Ref(0)), "reference to object id 0");
  add("ReferenceToNegative", WithValue("GraphicsQuality", Ref(-3)), "reference to object id -3");
  add("DuplicateStringId", WithValue("GraphicsQuality", StringObject(3, "x")), "object id 3 is used twice");
  // The root's id is taken as soon as its class record begins, so a string among its own values
  // cannot reuse it.
  add("StringWithTheRootId", WithValue("GraphicsQuality", StringObject(1, "x")), "object id 1 is used twice");
  add("ObjectIdZero", WithValue("GraphicsQuality", StringObject(0, "x")), "is 0");
  {
    Stream stream;
    stream.libraries = Library(2, kLib) + Library(2, "Again");
    add("LibraryDeclaredTwice", stream, "library id 2 is declared twice");
    stream.libraries = Library(0, kLib);
    add("LibraryIdZero", stream, "library id 0 is not positive");
    // The library is declared as 3 while the root's class record still asks for 2.
    stream.libraries = Library(3, kLib);
    add("UndeclaredLibrary", stream, "which no earlier library record declares");
  }
  add("MetadataOfNothing",
      WithRest(SmallList() + SmallArray() + BallInfoHeader(6) + StringObject(8, "b1") + U8(1) +
               ClassWithId(7, 66) + Null() + U8(0)),
      "metadata id 66 names no class record");
  // Object 8 exists, but a string has no members to borrow.
  add("MetadataOfAString",
      WithRest(SmallList() + SmallArray() + BallInfoHeader(6) + StringObject(8, "b1") + U8(1) +
               ClassWithId(7, 8) + Null() + U8(0)),
      "metadata id 8 names no class record");
  // The list leads to the array and the array's third slot back to the list. The slot lies beyond
  // _size, so spare slots have to be followed in the search for cycles too.
  add("CycleThroughASpareSlot",
      WithRest(SmallList() + ArrayHeader(5, 3) + Ref(6) + Ref(7) + Ref(4) + SmallEntries()),
      "reference cycle: object 5 leads back to object 4");
  {
    Stream stream;
    stream.end = StringObject(50, "stray") + End();
    add("UnreachableObject", stream, "object 50 is not reachable from the root");
    stream = Stream();
    stream.rootId = 99;
    // The record is set by hand because Assemble would otherwise give it the id 99 as well, and
    // the header would be right again.
    stream.rootRecord = ClassRecord(1, "Settings+SaveData", stream.members);
    add("RootNotInTheStream", stream, "the root object 99 is not in the stream");
  }
  return cases;
}

class NrbfReaderDamagedTest : public testing::TestWithParam<DamagedCase> {};

TEST_P(NrbfReaderDamagedTest, RefusesWithAMessage) {
  const NrbfReader::Result read = NrbfReader::Read(GetParam().bytes);
  EXPECT_FALSE(read.Ok());
  EXPECT_FALSE(read.Record.has_value());
  // Looks for a part of the message, so its wording around that part may change freely.
  EXPECT_NE(read.Error.find(GetParam().error), std::string::npos) << read.Error;
}

INSTANTIATE_TEST_SUITE_P(Streams, NrbfReaderDamagedTest, testing::ValuesIn(DamagedCases()),
                         CaseName<DamagedCase>);

TEST(NrbfReader, RefusesEveryTruncationOfAValidFile) {
  for (const std::vector<std::uint8_t>& whole : {Written(FullRecord()), Stream().Assemble()}) {
    // Shows that the uncut stream is valid, so the failures below are due to the cut alone.
    ASSERT_TRUE(NrbfReader::Read(whole).Ok());
    // Starts with no bytes at all and stops one short of the whole. The message end is the last
    // byte, so even the longest prefix lacks it, and running out of bytes has to be the reason
    // given at every length.
    for (std::size_t length = 0; length < whole.size(); ++length) {
      const NrbfReader::Result read = NrbfReader::Read(std::span(whole.data(), length));
      ASSERT_FALSE(read.Ok()) << "prefix of " << length << " bytes";
      ASSERT_NE(read.Error.find("ends inside"), std::string::npos) << length << ": " << read.Error;
    }
  }
}

}  // namespace
}  // namespace bocce
