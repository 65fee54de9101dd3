#pragma once

// Record and type codes of the MS-NRBF binary stream format, and the names and limits of the
// profile file written in it. Shared by NrbfWriter and NrbfReader.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace bocce {

enum class NrbfRecordType : std::uint8_t {
  SerializedStreamHeader = 0,
  ClassWithId = 1,
  SystemClassWithMembers = 2,
  ClassWithMembers = 3,
  SystemClassWithMembersAndTypes = 4,
  ClassWithMembersAndTypes = 5,
  BinaryObjectString = 6,
  BinaryArray = 7,
  MemberPrimitiveTyped = 8,
  MemberReference = 9,
  ObjectNull = 10,
  MessageEnd = 11,
  BinaryLibrary = 12,
  ObjectNullMultiple256 = 13,
  ObjectNullMultiple = 14,
  ArraySinglePrimitive = 15,
  ArraySingleObject = 16,
  ArraySingleString = 17,
  MethodCall = 21,
  MethodReturn = 22,
};

enum class NrbfBinaryType : std::uint8_t {
  Primitive = 0,
  String = 1,
  Object = 2,
  SystemClass = 3,
  Class = 4,
  ObjectArray = 5,
  StringArray = 6,
  PrimitiveArray = 7,
};

enum class NrbfPrimitiveType : std::uint8_t {
  Boolean = 1,
  Byte = 2,
  Char = 3,
  Decimal = 5,
  Double = 6,
  Int16 = 7,
  Int32 = 8,
  Int64 = 9,
  SByte = 10,
  Single = 11,
  TimeSpan = 12,
  DateTime = 13,
  UInt16 = 14,
  UInt32 = 15,
  UInt64 = 16,
  Null = 17,
  String = 18,
};

enum class NrbfBinaryArrayType : std::uint8_t {
  Single = 0,
  Jagged = 1,
  Rectangular = 2,
  SingleOffset = 3,
  JaggedOffset = 4,
  RectangularOffset = 5,
};

namespace nrbf {

inline constexpr std::string_view kSaveDataClass = "Settings+SaveData";
inline constexpr std::string_view kBallInfoClass = "Settings+BallInfo";
inline constexpr std::string_view kBallInfoArrayClass = "Settings+BallInfo[]";
// The list's class name is kListClassPrefix + library display name + kListClassSuffix.
inline constexpr std::string_view kListClassPrefix = "System.Collections.Generic.List`1[[Settings+BallInfo, ";
inline constexpr std::string_view kListClassSuffix = "]]";

// Limits on what a reader takes from outside bytes, and what a writer agrees to produce, so that
// every file the writer makes is one the reader accepts. A real profile is a few kilobytes with
// a few dozen objects; these leave room for a hundredfold growth and still bound memory and work.
inline constexpr std::size_t kMaxStreamBytes = std::size_t{16} << 20;
inline constexpr std::size_t kMaxStringBytes = std::size_t{1} << 20;
// Class, member and library names.
inline constexpr std::size_t kMaxNameBytes = 4096;
inline constexpr std::size_t kMaxObjects = 4096;
inline constexpr std::size_t kMaxLibraries = 64;
inline constexpr std::int32_t kMaxMembers = 64;
// Records written inside the values of other records (an inline entry inside the array inside
// the list inside the root is 4 deep).
inline constexpr int kMaxNesting = 32;

// Date-times keep the ticks in the low 62 bits and the kind in the top 2.
inline constexpr std::uint64_t kTicksMask = (std::uint64_t{1} << 62) - 1;
inline constexpr int kKindShift = 62;

struct MemberLayout {
  std::string_view Name;
  NrbfBinaryType Type;
  // Meaningful only when Type is Primitive.
  NrbfPrimitiveType Primitive;
};

// The members of Settings+SaveData in declaration order, with the types a writer declares.
inline constexpr std::array<MemberLayout, 19> kSaveDataMembers = {{
    {"PlayerName", NrbfBinaryType::String, NrbfPrimitiveType::Null},
    {"IsPlayerFemale", NrbfBinaryType::Primitive, NrbfPrimitiveType::Boolean},
    {"Aim3DEnabled", NrbfBinaryType::Primitive, NrbfPrimitiveType::Boolean},
    {"PlaySound", NrbfBinaryType::Primitive, NrbfPrimitiveType::Boolean},
    {"PlayMusic", NrbfBinaryType::Primitive, NrbfPrimitiveType::Boolean},
    {"GamesWon", NrbfBinaryType::Primitive, NrbfPrimitiveType::Int32},
    {"GamesLost", NrbfBinaryType::Primitive, NrbfPrimitiveType::Int32},
    {"AdsCoinsLastCollectedTime", NrbfBinaryType::Primitive, NrbfPrimitiveType::DateTime},
    {"AdsLastWatchedTime", NrbfBinaryType::Primitive, NrbfPrimitiveType::DateTime},
    {"DailyLoginRewardLastCollectedTime", NrbfBinaryType::Primitive, NrbfPrimitiveType::DateTime},
    {"GraphicsQuality", NrbfBinaryType::String, NrbfPrimitiveType::Null},
    {"UserRatedApp", NrbfBinaryType::Primitive, NrbfPrimitiveType::Boolean},
    {"UserRatedLastAsked", NrbfBinaryType::Primitive, NrbfPrimitiveType::DateTime},
    {"TutorialCompleted", NrbfBinaryType::Primitive, NrbfPrimitiveType::Boolean},
    {"BallInfos", NrbfBinaryType::SystemClass, NrbfPrimitiveType::Null},
    {"Points", NrbfBinaryType::Primitive, NrbfPrimitiveType::Int32},
    {"Coins", NrbfBinaryType::Primitive, NrbfPrimitiveType::Int32},
    {"pointsToSync", NrbfBinaryType::Primitive, NrbfPrimitiveType::Int32},
    {"coinsToSync", NrbfBinaryType::Primitive, NrbfPrimitiveType::Int32},
}};

inline constexpr std::array<MemberLayout, 3> kListMembers = {{
    {"_items", NrbfBinaryType::Class, NrbfPrimitiveType::Null},
    {"_size", NrbfBinaryType::Primitive, NrbfPrimitiveType::Int32},
    {"_version", NrbfBinaryType::Primitive, NrbfPrimitiveType::Int32},
}};

inline constexpr std::array<MemberLayout, 2> kBallInfoMembers = {{
    {"Id", NrbfBinaryType::String, NrbfPrimitiveType::Null},
    {"Unlocked", NrbfBinaryType::Primitive, NrbfPrimitiveType::Boolean},
}};

}  // namespace nrbf
}  // namespace bocce
