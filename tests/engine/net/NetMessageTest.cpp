/*
 * Pins down the bytes of network messages and what the decoder turns away. Single values go
 * through NetWriter and NetReader and are compared with exact byte lists; whole messages go
 * through NetMessage's Encode and Decode. Decoded messages hold views into the input, so a buffer
 * has to outlive the message read from it. Refusals are matched by a part of their error text,
 * which shows that the intended rule refused the input and not some other one.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/net/NetMessage.h"
#include "engine/net/NetReader.h"
#include "engine/net/NetWriter.h"

namespace engine {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Runs the given writes on a fresh writer and returns the bytes by value, so they outlive the
// writer.
Bytes Written(const std::function<void(NetWriter&)>& write) {
  NetWriter w;
  write(w);
  return w.Bytes();
}

// ---- Writer and reader: the exact bytes of each kind ----

struct KindCase {
  // Becomes the last part of the test's name, so it must be unique in its list and hold only
  // letters, digits and underscores, as GoogleTest requires.
  const char* name;
  NetValue value;
  Bytes bytes;
};

class MessageFormatKinds : public ::testing::TestWithParam<KindCase> {};

// Both directions are held against the literal bytes. A round trip alone would still pass if
// writer and reader agreed on a wrong layout, such as a swapped byte order.
TEST_P(MessageFormatKinds, WritesTheseBytesAndReadsTheValueBack) {
  const KindCase& c = GetParam();
  NetWriter w;
  w.WriteValue(c.value);
  EXPECT_EQ(w.Bytes(), c.bytes);

  NetReader r(c.bytes);
  NetValue back;
  ASSERT_TRUE(r.ReadValue(KindOf(c.value), back)) << r.Error();
  // Catches a reader that takes too few bytes and so would put the next value out of step.
  EXPECT_TRUE(r.ExpectEnd());
  if (KindOf(c.value) == NetArgKind::Vector3) {
    // Bit for bit: -0.0 must stay -0.0.
    const auto a = std::get<glm::vec3>(c.value), b = std::get<glm::vec3>(back);
    // Comparing with == would miss a lost sign, since -0.0 == 0.0 holds for floats while their
    // bits, 0x80000000 and 0, differ.
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(std::bit_cast<std::uint32_t>(a[i]), std::bit_cast<std::uint32_t>(b[i]));
  } else {
    EXPECT_EQ(back, c.value);
  }
}

// A packed number holds seven bits in a byte, lowest first, with the top bit set while more bytes
// follow. 300 is 2 * 128 + 44, so it becomes 0x2C | 0x80 = 0xAC and then 0x02. The pairs 127 and
// 128, 16383 and 16384 sit on either side of the points where one more byte is needed. A vector is
// three little-endian floats: 1.0 is 0x3F800000, written 00 00 80 3F.
INSTANTIATE_TEST_SUITE_P(
    MessageFormat, MessageFormatKinds,
    ::testing::Values(KindCase{"Int32Zero", std::int32_t{0}, {0, 0, 0, 0}},
                      KindCase{"Int32MinusOne", std::int32_t{-1}, {0xFF, 0xFF, 0xFF, 0xFF}},
                      KindCase{"Int32LittleEndian", std::int32_t{0x12345678}, {0x78, 0x56, 0x34, 0x12}},
                      KindCase{"Int32Min", std::numeric_limits<std::int32_t>::min(), {0, 0, 0, 0x80}},
                      KindCase{"PackedZero", PackedUInt{0}, {0x00}},
                      KindCase{"Packed127", PackedUInt{127}, {0x7F}},
                      KindCase{"Packed128", PackedUInt{128}, {0x80, 0x01}},
                      KindCase{"Packed300", PackedUInt{300}, {0xAC, 0x02}},
                      KindCase{"Packed16383", PackedUInt{16383}, {0xFF, 0x7F}},
                      KindCase{"Packed16384", PackedUInt{16384}, {0x80, 0x80, 0x01}},
                      KindCase{"PackedMax", PackedUInt{0xFFFFFFFFu}, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
                      KindCase{"False", false, {0x00}}, KindCase{"True", true, {0x01}},
                      KindCase{"EmptyString", std::string(), {0x00}},
                      KindCase{"AsciiString", std::string("Hi"), {0x02, 'H', 'i'}},
                      KindCase{"Utf8String",
                               std::string("\xC3\xA9\xF0\x9F\x8E\xAF"),
                               {0x06, 0xC3, 0xA9, 0xF0, 0x9F, 0x8E, 0xAF}},
                      KindCase{"Vector",
                               glm::vec3(1.0f, -2.0f, 0.5f),
                               {0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x3F}},
                      KindCase{"VectorNegativeZero",
                               glm::vec3(-0.0f, 0.0f, -0.0f),
                               {0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(MessageFormat, APackedStringLengthCountsBytesNotCharacters) {
  const std::string text(200, 'x');
  const Bytes bytes = Written([&](NetWriter& w) { w.WriteString(text); });
  // 200 does not fit in seven bits, so the length takes two bytes: 200 - 128 = 72 is 0x48, which
  // with the top bit set is 0xC8, and then 0x01. With the 200 letters that makes 202.
  ASSERT_EQ(bytes.size(), 202u);
  EXPECT_EQ(bytes[0], 0xC8);
  EXPECT_EQ(bytes[1], 0x01);
}

// ---- The reader refuses what the writer would never write ----

struct RefusalCase {
  const char* name;
  NetArgKind kind;
  Bytes bytes;
  const char* reason;  // a part of the error
};

class MessageFormatRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(MessageFormatRefusals, RefusesWithAReason) {
  const RefusalCase& c = GetParam();
  NetReader r(c.bytes);
  NetValue value;
  EXPECT_FALSE(r.ReadValue(c.kind, value));
  EXPECT_FALSE(r.Ok());
  EXPECT_NE(r.Error().find(c.reason), std::string::npos) << r.Error();
  // Sticky: nothing more reads after a failure.
  std::uint8_t b = 0;
  EXPECT_FALSE(r.ReadByte(b));
}

// Writes a true length in front of the text, so kMaxStringBytes + 1 gives input that is complete
// and at fault only in being too long.
std::vector<std::uint8_t> LongString(std::size_t length) {
  NetWriter w;
  w.WriteString(std::string(length, 'a'));
  return w.Bytes();
}

// The NaN and infinity cases are written through here like any other vector, so it is the reader
// that has to refuse them.
Bytes FloatBytes(float x, float y, float z) {
  return Written([&](NetWriter& w) { w.WriteVector3({x, y, z}); });
}

// In PackedOverlong, 0x81 0x00 spells 1 in two bytes where 0x01 would do. Five packed bytes carry
// 35 bits, so the fifth may use only its low four: 0x0F is accepted above, while 0x1F sets bit 32.
// StringHugeLength has no text behind its length, yet the expected error is the limit, so the
// limit is checked before the bytes left. 0xC0 0xAF is an overlong slash, and 0xED 0xA0 0x80 is
// the surrogate U+D800. VectorCutShort reads one whole float and then finds 2 of its 6 bytes left.
INSTANTIATE_TEST_SUITE_P(
    MessageFormat, MessageFormatRefusals,
    ::testing::Values(
        RefusalCase{"Int32CutShort", NetArgKind::Int32, {1, 2, 3}, "needs 4 bytes, 3 left"},
        RefusalCase{"NothingAtAll", NetArgKind::Bool, {}, "needs 1 bytes, 0 left"},
        RefusalCase{"BoolTwo", NetArgKind::Bool, {2}, "not 0 or 1"},
        RefusalCase{"PackedCutShort", NetArgKind::PackedUInt, {0x80, 0x80}, "cut short"},
        RefusalCase{"PackedOverlong", NetArgKind::PackedUInt, {0x81, 0x00}, "shortest form"},
        RefusalCase{"PackedOverlongZero", NetArgKind::PackedUInt, {0x80, 0x80, 0x00}, "shortest form"},
        RefusalCase{
            "PackedWiderThan32Bits", NetArgKind::PackedUInt, {0xFF, 0xFF, 0xFF, 0xFF, 0x1F}, "wider than 32"},
        RefusalCase{
            "PackedSixBytes", NetArgKind::PackedUInt, {0x80, 0x80, 0x80, 0x80, 0x80, 0x01}, "wider than 32"},
        RefusalCase{"StringLongerThanInput", NetArgKind::String, {0x05, 'a', 'b'}, "needs 5 bytes, 2 left"},
        RefusalCase{"StringOverLimit", NetArgKind::String, LongString(NetReader::kMaxStringBytes + 1),
                    "longer than 4096"},
        RefusalCase{
            "StringHugeLength", NetArgKind::String, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, "longer than 4096"},
        RefusalCase{"StringBadUtf8", NetArgKind::String, {0x02, 0xC3, 0x28}, "not valid UTF-8"},
        RefusalCase{"StringOverlongUtf8", NetArgKind::String, {0x02, 0xC0, 0xAF}, "not valid UTF-8"},
        RefusalCase{"StringSurrogate", NetArgKind::String, {0x03, 0xED, 0xA0, 0x80}, "not valid UTF-8"},
        RefusalCase{"VectorNaN", NetArgKind::Vector3, FloatBytes(0.0f, std::nanf(""), 0.0f), "not finite"},
        RefusalCase{"VectorInfinity", NetArgKind::Vector3,
                    FloatBytes(std::numeric_limits<float>::infinity(), 0.0f, 0.0f), "not finite"},
        RefusalCase{
            "VectorCutShort", NetArgKind::Vector3, {0, 0, 0x80, 0x3F, 0, 0}, "needs 4 bytes, 2 left"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(MessageFormat, AStringAtTheLimitIsAccepted) {
  const Bytes bytes = LongString(NetReader::kMaxStringBytes);
  NetReader r(bytes);
  std::string text;
  // The limit itself is allowed; one byte more is refused in the cases above.
  EXPECT_TRUE(r.ReadString(text)) << r.Error();
  EXPECT_EQ(text.size(), NetReader::kMaxStringBytes);
}

TEST(MessageFormat, QuaternionsFarFromUnitLengthAreRefused) {
  // The lengths are 0, 2 and sqrt(0.25 + 0.25), about 0.71, so the check has to work on both sides
  // of 1.
  for (const glm::quat q : {glm::quat(0, 0, 0, 0), glm::quat(2, 0, 0, 0), glm::quat(0.5f, 0.5f, 0, 0)}) {
    NetWriter w;
    w.WriteQuaternion(q);
    NetReader r(w.View());
    glm::quat out;
    EXPECT_FALSE(r.ReadQuaternion(out));
  }
  NetWriter w;
  const glm::quat turned = glm::angleAxis(1.0f, glm::normalize(glm::vec3(1, 2, 3)));
  w.WriteQuaternion(turned);
  NetReader r(w.View());
  glm::quat out;
  ASSERT_TRUE(r.ReadQuaternion(out));
  // The reader must hand the four floats on as they came. Normalising them again could change the
  // last bits and break this exact comparison.
  EXPECT_EQ(out, turned);
}

// ---- Messages ----

// Decodes, checks the type, and that writing the decoded message gives back the same bytes.
// The views in the decoded message point into `bytes`, which the caller keeps.
template <class M>
M RoundTrip(const M& message, Bytes& bytes) {
  NetWriter w;
  NetMessage::Encode(message, w);
  bytes = w.Bytes();
  // The first byte of a message is its type, which is what Decode goes by.
  EXPECT_EQ(bytes[0], static_cast<std::uint8_t>(M::kType));
  const NetMessage::Decoded decoded = NetMessage::Decode(bytes);
  EXPECT_TRUE(decoded.Ok()) << decoded.error;
  // ASSERT_TRUE needs a function that returns void, so the failure is recorded by the EXPECT above
  // and the function leaves here, before it reads a body that is not there.
  if (!decoded.Ok())
    return {};
  EXPECT_EQ(NetMessage::TypeOf(*decoded.body), M::kType);
  // Encoding the decoded message again catches a field that was lost or altered on the way, even
  // one the caller does not look at.
  NetWriter again;
  NetMessage::Encode(*decoded.body, again);
  EXPECT_EQ(again.Bytes(), bytes);
  return std::get<M>(*decoded.body);
}

TEST(MessageRoundTrip, EveryKindComesBackWithItsFields) {
  // One buffer per decoded message that holds views.
  Bytes b1, b2, b3, b4, b5, b6, b7, b8, b9, b10, b11, b12;
  // The messages below store views of these three buffers, so they are named variables that stay
  // alive until each message has been encoded and compared.
  const Bytes args = {1, 2, 3};
  const Bytes record = {0x02, 0x01};
  const Bytes state = {9, 9, 9, 9};

  const auto hello = RoundTrip(NetMessage::Hello{7, 0xDEADBEEF, {{"Ball", 11}, {"Player", 22}}}, b1);
  EXPECT_EQ(hello.protocolVersion, 7u);
  EXPECT_EQ(hello.tableHash, 0xDEADBEEFu);
  EXPECT_EQ(hello.classes, (std::vector<NetMessage::ClassSummary>{{"Ball", 11}, {"Player", 22}}));

  const auto welcome = RoundTrip(NetMessage::Welcome{7, 0x01020304, 5}, b2);
  EXPECT_EQ(welcome.connection, 5u);
  EXPECT_EQ(welcome.tableHash, 0x01020304u);

  EXPECT_EQ(RoundTrip(NetMessage::Refuse{"No room."}, b3).reason, "No room.");

  const auto change = RoundTrip(NetMessage::SceneChange{3, "BocceScene", true}, b4);
  EXPECT_EQ(change.sequence, 3u);
  EXPECT_EQ(change.scene, "BocceScene");
  EXPECT_TRUE(change.initial);

  EXPECT_EQ(RoundTrip(NetMessage::SceneReady{300}, b5).sequence, 300u);

  NetMessage::Spawn spawn;
  spawn.netId = 42;
  spawn.templateName = "Ball";
  spawn.owner = 2;
  spawn.position = {0.0f, 0.2f, 6.7f};
  spawn.rotation = glm::angleAxis(0.5f, glm::vec3(0, 1, 0));
  // One record has bytes and the other has none, so an empty record must keep its place and class
  // index and not be skipped.
  spawn.records = {{0, state}, {1, {}}};
  const auto spawned = RoundTrip(spawn, b6);
  EXPECT_EQ(spawned.netId, 42u);
  EXPECT_EQ(spawned.templateName, "Ball");
  EXPECT_EQ(spawned.owner, 2u);
  EXPECT_EQ(spawned.position, spawn.position);
  EXPECT_EQ(spawned.rotation, spawn.rotation);
  ASSERT_EQ(spawned.records.size(), 2u);
  EXPECT_EQ(spawned.records[0].classIndex, 0u);
  // The record's bytes are a view into b6, so they are copied into a Bytes to be compared with the
  // original.
  EXPECT_EQ(Bytes(spawned.records[0].bytes.begin(), spawned.records[0].bytes.end()), state);
  EXPECT_EQ(spawned.records[1].classIndex, 1u);
  EXPECT_TRUE(spawned.records[1].bytes.empty());

  EXPECT_EQ(RoundTrip(NetMessage::Destroy{9}, b7).netId, 9u);

  NetMessage::Command command;
  command.netId = 4;
  command.component = 1;
  command.callId = 0xB70F03C4;
  command.arguments = args;
  const auto cmd = RoundTrip(command, b8);
  EXPECT_EQ(cmd.netId, 4u);
  EXPECT_EQ(cmd.component, 1u);
  EXPECT_EQ(cmd.callId, 0xB70F03C4u);
  EXPECT_EQ(Bytes(cmd.arguments.begin(), cmd.arguments.end()), args);

  NetMessage::Rpc rpc;
  rpc.netId = 5;
  rpc.callId = 0x0226BB17;
  const auto r = RoundTrip(rpc, b9);
  EXPECT_EQ(r.callId, 0x0226BB17u);
  EXPECT_TRUE(r.arguments.empty());

  const auto vars = RoundTrip(NetMessage::SyncVars{6, 0, record}, b10);
  EXPECT_EQ(vars.netId, 6u);
  EXPECT_EQ(Bytes(vars.record.begin(), vars.record.end()), record);

  // Both pose messages carry the same fields, so one value fills each of them.
  const NetMessage::PoseFields pose{8, 1000, {1.5f, 0.1f, -7.25f}, glm::quat(1, 0, 0, 0)};
  const auto moving = RoundTrip(NetMessage::Transform{pose}, b11);
  EXPECT_EQ(moving.sequence, 1000u);
  EXPECT_EQ(moving.position, pose.position);
  const auto exact = RoundTrip(NetMessage::TransformExact{pose}, b12);
  EXPECT_EQ(exact.netId, 8u);
}

TEST(MessageRoundTrip, ACallCarriesItsIdAsFourFixedBytes) {
  NetMessage::Rpc rpc;
  rpc.netId = 1;
  rpc.callId = 0x0FC7E312;
  NetWriter w;
  NetMessage::Encode(rpc, w);
  // In order: the type 9, net id 1, component 0, then the call id with its lowest byte first.
  // Packed, this id would also take four bytes but begin with 0x92, so comparing sizes would not
  // be enough. With no arguments nothing follows the id, not even a count.
  EXPECT_EQ(w.Bytes(), (Bytes{9, 0x01, 0x00, 0x12, 0xE3, 0xC7, 0x0F}));
}

struct DecodeRefusal {
  const char* name;
  Bytes bytes;
  const char* reason;
};

class MessageDecodeRefusals : public ::testing::TestWithParam<DecodeRefusal> {};

TEST_P(MessageDecodeRefusals, RefusesTheWholeMessage) {
  const DecodeRefusal& c = GetParam();
  const NetMessage::Decoded decoded = NetMessage::Decode(c.bytes);
  EXPECT_FALSE(decoded.Ok());
  EXPECT_NE(decoded.error.find(c.reason), std::string::npos) << decoded.error;
}

Bytes WithTrailingByte(Bytes bytes) {
  bytes.push_back(0);
  return bytes;
}

// Encodes without checking the result, so the cases below can use it to build messages that Decode
// must refuse.
Bytes Encoded(const NetMessage::Body& body) {
  NetWriter w;
  NetMessage::Encode(body, w);
  return w.Bytes();
}

// Writes the count but no class entries after it. Since the expected error is about the count,
// Decode has to check it before it tries to read the first entry.
Bytes HelloWithClasses(std::uint32_t count) {
  NetWriter w;
  w.WriteByte(static_cast<std::uint8_t>(NetMessage::Type::Hello));
  w.WritePackedUInt(1);
  w.WriteUInt32(0);
  w.WritePackedUInt(count);
  return w.Bytes();
}

Bytes PoseWithNaN() {
  NetMessage::Transform pose;
  pose.netId = 1;
  pose.position = {std::nanf(""), 0.0f, 0.0f};
  return Encoded(pose);
}

// A spawn whose one record says 9 bytes and has 1.
Bytes SpawnWithCutRecord() {
  // The spawn holds a view of this buffer, so it has to live until Encoded has run.
  const Bytes record(9, 0);
  NetMessage::Spawn spawn;
  spawn.netId = 1;
  spawn.templateName = "B";
  spawn.records = {{0, record}};
  Bytes bytes = Encoded(spawn);
  // The record's data ends the message, so cutting 8 bytes leaves its length of 9 with a single
  // byte behind it.
  bytes.resize(bytes.size() - 8);
  return bytes;
}

// The raw lists start with the type byte. In {9, 1, 40, 0, 0, 0, 0} the net id is 1 and the four
// zeros are a complete call id, so the component index 40 is the one thing wrong. {8, 1, 0, 0x12,
// 0xE3} ends two bytes into the call id. The cases built with Encoded are well formed but break a
// rule about a value, such as an empty scene name or the host's own connection number.
INSTANTIATE_TEST_SUITE_P(
    MessageDecode, MessageDecodeRefusals,
    ::testing::Values(
        DecodeRefusal{"Empty", {}, "needs 1 bytes"},
        DecodeRefusal{"UnknownTypeZero", {0}, "unknown message type 0"},
        DecodeRefusal{"UnknownTypeHigh", {200, 1, 2}, "unknown message type 200"},
        DecodeRefusal{"TrailingByte", WithTrailingByte(Encoded(NetMessage::Destroy{3})), "1 bytes left over"},
        DecodeRefusal{"NetIdZero", {7, 0}, "net id 0"},
        DecodeRefusal{"WelcomeToTheHostItself", Encoded(NetMessage::Welcome{1, 0, kHostConnection}),
                      "not a client's"},
        DecodeRefusal{"EmptySceneName", Encoded(NetMessage::SceneChange{1, "", false}),
                      "scene name is empty"},
        DecodeRefusal{"TooManyClasses", HelloWithClasses(NetMessage::kMaxClasses + 1), "class count"},
        DecodeRefusal{"EmptyChangeRecord", {10, 1, 0}, "change record is empty"},
        DecodeRefusal{"ComponentOutOfRange", {9, 1, 40, 0, 0, 0, 0}, "component index 40"},
        DecodeRefusal{"CallIdCutShort", {8, 1, 0, 0x12, 0xE3}, "needs 4 bytes"},
        DecodeRefusal{"SpawnRecordLongerThanInput", SpawnWithCutRecord(), "needs 9 bytes, 1 left"},
        DecodeRefusal{"PoseWithNaN", PoseWithNaN(), "not finite"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(MessageDecode, RefusesAnOversizedInputBeforeReadingIt) {
  Bytes bytes(NetMessage::kMaxBytes + 1, 0);
  // A known type rules out the unknown type error. The zeros after it would be read as net id 0,
  // which is refused as well, so the expected text shows that the size was checked first.
  bytes[0] = static_cast<std::uint8_t>(NetMessage::Type::Rpc);
  const NetMessage::Decoded decoded = NetMessage::Decode(bytes);
  EXPECT_FALSE(decoded.Ok());
  EXPECT_NE(decoded.error.find("larger than"), std::string::npos);
}

TEST(MessageDecode, KindsArriveOnlyOnTheirChannelAndFromTheirSide) {
  using T = NetMessage::Type;
  // The two pose kinds have the same fields but opposite channels: a Transform may be lost on the
  // way, a TransformExact may not.
  EXPECT_TRUE(NetMessage::AllowedOn(T::Transform, NetChannel::Unreliable));
  EXPECT_FALSE(NetMessage::AllowedOn(T::Transform, NetChannel::Reliable));
  EXPECT_TRUE(NetMessage::AllowedOn(T::TransformExact, NetChannel::Reliable));
  EXPECT_FALSE(NetMessage::AllowedOn(T::TransformExact, NetChannel::Unreliable));
  EXPECT_FALSE(NetMessage::AllowedOn(T::Spawn, NetChannel::Unreliable));
  EXPECT_EQ(NetMessage::SenderOf(T::Command), NetMessage::Sender::Client);
  EXPECT_EQ(NetMessage::SenderOf(T::Rpc), NetMessage::Sender::Host);
  EXPECT_EQ(NetMessage::SenderOf(T::SyncVars), NetMessage::Sender::Host);
  // Either side may turn the other away, so this kind has no fixed sender.
  EXPECT_EQ(NetMessage::SenderOf(T::Refuse), NetMessage::Sender::Either);
}

}  // namespace
}  // namespace engine
