/*
 * Checks, byte by byte, the records that carry a networked object's variables, and the class table
 * that defines their layout. The fixture registers one class, and its table writes a ball into
 * bytes, decodes them into a list of values and then applies that list to another ball. Decoding
 * and applying are separate steps, so a bad record is refused before any ball is touched. A full
 * state holds every variable and no mask, while a change record starts with a mask naming the
 * variables that follow. The last tests build further registries with altered declarations, to see
 * which differences change the hash and which declarations are rejected.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/net/NetReader.h"
#include "engine/net/NetTestClasses.h"
#include "engine/net/NetWriter.h"
#include "engine/net/NetworkClassRegistry.h"
#include "support/LogCapture.h"

namespace net_test {
namespace {

using Bytes = std::vector<std::uint8_t>;
using engine::NetArgKind;
using engine::NetReader;
using engine::NetValue;
using engine::NetWriter;

// The table of the ball-like class, and a ball to write from and read into (not spawned: the
// records alone).
class ReplicationRecords : public ::testing::Test {
 protected:
  // The table is looked up once and borrowed from the registry, so it is valid only as long as
  // that member. The first test asserts that it was found; the others use it unchecked.
  ReplicationRecords() {
    registry.Register<TestBall>("TestBall");
    info = registry.Find("TestBall");
  }

  // Each call makes a separate object in the same runtime, so a test can hold a source ball and a
  // copy side by side.
  TestBall& NewBall() { return rt.CreateObject("Ball").AddComponent<TestBall>(); }

  Bytes FullState(const TestBall& b) const {
    NetWriter w;
    info->WriteFullState(b, w);
    return w.Bytes();
  }
  // The mask comes from the caller and not from the ball's dirty bits, so a test can ask for any
  // subset without binding the ball first.
  Bytes Changes(const TestBall& b, std::uint32_t mask) const {
    NetWriter w;
    info->WriteChanges(b, mask, w);
    return w.Bytes();
  }
  // Reads and applies a change record; false when it is refused.
  bool ReadChangesInto(TestBall& b, const Bytes& record, std::uint32_t& mask) const {
    NetReader r(record);
    std::vector<NetValue> values;
    // On refusal the function returns before ApplyChanges, so the ball keeps its old values even
    // if part of the record was decoded.
    if (!info->ReadChanges(r, mask, values))
      return false;
    info->ApplyChanges(b, mask, values);
    return true;
  }

  testing_support::LogCapture log;
  engine::Runtime rt;
  engine::NetworkClassRegistry registry;
  const engine::NetworkClassInfo* info = nullptr;
};

TEST_F(ReplicationRecords, TheTableListsTheVariablesInBitOrderWithTheirKinds) {
  ASSERT_NE(info, nullptr);
  ASSERT_EQ(info->SyncVars().size(), 3u);
  EXPECT_EQ(info->SyncVars()[0].name, "owner");
  // The owner is an enum in the class but travels as a 32-bit integer.
  EXPECT_EQ(info->SyncVars()[0].kind, NetArgKind::Int32);
  EXPECT_EQ(info->SyncVars()[1].name, "drawLobValidLine");
  EXPECT_EQ(info->SyncVars()[1].kind, NetArgKind::Bool);
  EXPECT_TRUE(info->SyncVars()[1].hasHook);
  EXPECT_EQ(info->SyncVars()[2].name, "standPosition");
  EXPECT_EQ(info->SyncVars()[2].kind, NetArgKind::Vector3);
  // One bit for each variable: 1 | 2 | 4 = 7.
  EXPECT_EQ(info->SyncVarMask(), 7u);
  const engine::NetCallInfo* prepare = info->FindCall(TestBall::kRpcPrepare);
  ASSERT_NE(prepare, nullptr);
  EXPECT_EQ(prepare->kind, engine::NetCallKind::Rpc);
  EXPECT_TRUE(prepare->arguments.empty());
}

TEST_F(ReplicationRecords, FullStateIsEveryVariableInOrderWithoutAMask) {
  TestBall& ball = NewBall();
  ball.owner = TestSide::Client;
  ball.drawLobValidLine = true;
  // Values are written low byte first: 1.0f is 0x3F800000 and goes out as 00 00 80 3F, and -2.0f
  // is 0xC0000000 and goes out as 00 00 00 C0.
  ball.standPosition = glm::vec3(1.0f, -2.0f, 0.5f);
  // owner as four bytes, the flag as one, the position as three floats: 17 bytes, no mask.
  EXPECT_EQ(FullState(ball), (Bytes{0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00,
                                    0xC0, 0x00, 0x00, 0x00, 0x3F}));

  TestBall& copy = NewBall();
  const Bytes record = FullState(ball);
  NetReader r(record);
  std::vector<NetValue> values;
  ASSERT_TRUE(info->ReadFullState(r, values)) << r.Error();
  info->ApplyFullState(copy, values);
  EXPECT_EQ(copy.owner.Get(), TestSide::Client);
  EXPECT_TRUE(copy.drawLobValidLine.Get());
  EXPECT_EQ(copy.standPosition.Get(), glm::vec3(1.0f, -2.0f, 0.5f));
  // Stored directly: the marker's hook did not run.
  EXPECT_EQ(copy.hookCalls, 0);
  EXPECT_FALSE(copy.markerShown);
}

// One change record in both directions: the bytes that writing with this mask must give, and that
// reading must turn back into the same mask.
struct ChangeCase {
  const char* name;
  std::uint32_t mask;
  Bytes record;
};

// Adds a parameter to the fixture above, so the plain tests and the table of cases share one
// set-up.
class ReplicationChangeRecords : public ReplicationRecords,
                                 public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ReplicationChangeRecords, AChangeIsTheMaskThenTheChangedVariablesInBitOrder) {
  const ChangeCase& c = GetParam();
  TestBall& ball = NewBall();
  ball.owner = TestSide::Server;
  ball.drawLobValidLine = true;
  ball.standPosition = glm::vec3(0.0f, 0.2f, 6.7f);
  // For mask 5 that is one mask byte, four for the owner and twelve for the position, with nothing
  // in place of the flag. This makes 17 bytes, as long as a full state, so length alone does not
  // tell the two kinds apart.
  EXPECT_EQ(Changes(ball, c.mask), c.record);

  TestBall& copy = NewBall();
  // No case uses 99, so a match below shows that reading really wrote the mask, even when it is 0.
  std::uint32_t mask = 99;
  ASSERT_TRUE(ReadChangesInto(copy, c.record, mask));
  EXPECT_EQ(mask, c.mask);
  // Variables outside the mask must keep the defaults of a new ball: no owner, flag off, position
  // zero.
  EXPECT_EQ(copy.owner.Get(), (c.mask & 1) ? TestSide::Server : TestSide::None);
  EXPECT_EQ(copy.drawLobValidLine.Get(), (c.mask & 2) != 0);
  EXPECT_EQ(copy.standPosition.Get(), (c.mask & 4) ? glm::vec3(0.0f, 0.2f, 6.7f) : glm::vec3(0.0f));
  // The flag goes through its hook, which sees the new value already stored.
  EXPECT_EQ(copy.hookCalls, (c.mask & 2) ? 1 : 0);
  if (c.mask & 2) {
    EXPECT_TRUE(copy.storedWhenHookRan);
  }
}

// 0.2f is 0x3E4CCCCD, 6.7f is 0x40D66666.
INSTANTIATE_TEST_SUITE_P(
    Replication, ReplicationChangeRecords,
    ::testing::Values(
        ChangeCase{"Nothing", 0, {0x00}}, ChangeCase{"Owner", 1, {0x01, 0x01, 0x00, 0x00, 0x00}},
        ChangeCase{"Line", 2, {0x02, 0x01}},
        ChangeCase{
            "Stand", 4, {0x04, 0x00, 0x00, 0x00, 0x00, 0xCD, 0xCC, 0x4C, 0x3E, 0x66, 0x66, 0xD6, 0x40}},
        ChangeCase{"OwnerAndStand",
                   5,
                   {0x05, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xCD, 0xCC, 0x4C, 0x3E, 0x66, 0x66,
                    0xD6, 0x40}},
        ChangeCase{"All",
                   7,
                   {0x07, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0xCD, 0xCC, 0x4C, 0x3E, 0x66,
                    0x66, 0xD6, 0x40}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ReplicationRecords, AMaskOfNothingReportsThatNothingChanged) {
  TestBall& ball = NewBall();
  std::uint32_t mask = 99;
  // A single zero byte is a valid record that changes nothing. A record with no bytes at all is an
  // error, as the cases of the next test show.
  ASSERT_TRUE(ReadChangesInto(ball, {0x00}, mask));
  EXPECT_EQ(mask, 0u);
  EXPECT_EQ(ball.hookCalls, 0);
}

TEST_F(ReplicationRecords, BadRecordsAreRefusedAndNothingIsStored) {
  struct Case {
    const char* name;
    Bytes record;
    const char* reason;
  };
  // Each record breaks one rule. 0x08 lies outside the declared mask 7; after 0x82 the reader
  // still expects more of the mask; an owner of two bytes lacks the other two. In the NaN row, 00
  // 00 C0 7F is 0x7FC00000, placed after an owner that is valid.
  const Case cases[] = {
      {"UndeclaredBit", {0x08}, "does not declare"},
      {"MaskCutShort", {0x82}, "cut short"},
      {"ValueCutShort", {0x01, 0x01, 0x00}, "needs 4 bytes"},
      {"FlagNotABool", {0x02, 0x07}, "not 0 or 1"},
      // Owner would be fine, but the position behind it is not: neither is stored.
      {"NaNBehindAGoodValue",
       {0x05, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x7F, 0, 0, 0, 0, 0, 0, 0, 0},
       "not finite"},
      {"LeftOver", {0x02, 0x01, 0x01}, "left over"},
      {"Empty", {}, "cut short"},
  };
  for (const Case& c : cases) {
    TestBall& ball = NewBall();
    NetReader r(c.record);
    std::uint32_t mask = 0;
    std::vector<NetValue> values;
    EXPECT_FALSE(info->ReadChanges(r, mask, values)) << c.name;
    EXPECT_NE(r.Error().find(c.reason), std::string::npos) << c.name << ": " << r.Error();
    EXPECT_EQ(ball.owner.Get(), TestSide::None) << c.name;
  }
  // A full state must hold exactly the variables: one byte short or one too many is refused.
  TestBall& ball = NewBall();
  Bytes full = FullState(ball);
  // The good record has 17 bytes, so these have 16 and 18. The second is built by a lambda that is
  // called on the spot.
  for (const Bytes& bad : {Bytes(full.begin(), full.end() - 1), [&] {
                             Bytes b = full;
                             b.push_back(0);
                             return b;
                           }()}) {
    NetReader r(bad);
    std::vector<NetValue> values;
    EXPECT_FALSE(info->ReadFullState(r, values));
  }
}

TEST_F(ReplicationRecords, SettingMarksTheBitOnlyWhenBoundAndOnlyOnAChange) {
  TestBall& ball = NewBall();
  ball.drawLobValidLine = true;  // not spawned: nothing to mark
  EXPECT_EQ(ball.DirtyBits(), 0u);
  // Binding ties the variables to the ball's dirty bits. It does not look back: the flag set
  // before it stays unmarked.
  info->Bind(ball);
  ball.drawLobValidLine = true;  // the same value
  EXPECT_EQ(ball.DirtyBits(), 0u);
  ball.standPosition = glm::vec3(1.0f);
  ball.owner = TestSide::Client;
  // Position is bit 4 and owner is bit 1, giving 5. Bit 2 is absent because the flag was only
  // given the value it already had.
  EXPECT_EQ(ball.DirtyBits(), 5u);
}

// Variants of the ball's table, for the handshake's comparison.
void DeclareWithoutHook(engine::NetworkClass<TestBall>& net) {
  // Same call, names and bits as the reference, but the flag is declared without its hook.
  net.RegisterRpc(TestBall::kRpcPrepare, "RpcPrepare", &TestBall::InternalPrepare);
  net.RegisterSyncVar(1, "owner", &TestBall::owner);
  net.RegisterSyncVar(2, "drawLobValidLine", &TestBall::drawLobValidLine);
  net.RegisterSyncVar(4, "standPosition", &TestBall::standPosition);
}
// Only the call id differs, by one; the name and the method behind it stay the same.
void DeclareOtherCallId(engine::NetworkClass<TestBall>& net) {
  net.RegisterRpc(TestBall::kRpcPrepare + 1, "RpcPrepare", &TestBall::InternalPrepare);
  net.RegisterSyncVar(1, "owner", &TestBall::owner);
  net.RegisterSyncVar(2, "drawLobValidLine", &TestBall::drawLobValidLine, &TestBall::OnDrawLobValidLine);
  net.RegisterSyncVar(4, "standPosition", &TestBall::standPosition);
}
// Owner and flag trade bits. The combined mask is still 7, so a hash over the mask alone would
// miss this.
void DeclareSwappedBits(engine::NetworkClass<TestBall>& net) {
  net.RegisterRpc(TestBall::kRpcPrepare, "RpcPrepare", &TestBall::InternalPrepare);
  net.RegisterSyncVar(2, "owner", &TestBall::owner);
  net.RegisterSyncVar(1, "drawLobValidLine", &TestBall::drawLobValidLine, &TestBall::OnDrawLobValidLine);
  net.RegisterSyncVar(4, "standPosition", &TestBall::standPosition);
}
// Same declarations as the reference in another order, which must not matter: the hash has to come
// out equal.
void DeclareInAnotherOrder(engine::NetworkClass<TestBall>& net) {
  net.RegisterSyncVar(4, "standPosition", &TestBall::standPosition);
  net.RegisterSyncVar(2, "drawLobValidLine", &TestBall::drawLobValidLine, &TestBall::OnDrawLobValidLine);
  net.RegisterSyncVar(1, "owner", &TestBall::owner);
  net.RegisterRpc(TestBall::kRpcPrepare, "RpcPrepare", &TestBall::InternalPrepare);
}

TEST_F(ReplicationRecords, TheTableHashChangesWithWhatBothDevicesMustAgreeOn) {
  const std::uint32_t reference = info->Hash();
  struct Case {
    const char* name;
    void (*declare)(engine::NetworkClass<TestBall>&);
    bool same;
  };
  for (const Case& c :
       {Case{"NoHook", DeclareWithoutHook, false}, Case{"OtherCallId", DeclareOtherCallId, false},
        Case{"SwappedBits", DeclareSwappedBits, false}, Case{"OtherOrder", DeclareInAnotherOrder, true}}) {
    engine::NetworkClassRegistry other;
    // The second argument supplies the declarations, so the same class under the same name gets a
    // different table.
    other.Register<TestBall>("TestBall", c.declare);
    EXPECT_EQ(other.Find("TestBall")->Hash() == reference, c.same) << c.name;
  }
  engine::NetworkClassRegistry renamed;
  renamed.Register<TestBall>("Ball");
  // The class name counts towards the registry's hash, and so does the number passed in, as the
  // next line shows.
  EXPECT_NE(renamed.Hash(1), registry.Hash(1));
  EXPECT_NE(registry.Hash(1), registry.Hash(2));
}

TEST_F(ReplicationRecords, MistakesInATableAreLoggedAndLeftOut) {
  engine::NetworkClassRegistry other;
  // The first valid declaration wins. RpcB repeats id 1 and is left out; 3 is two bits (1 | 2), so
  // the owner is left out; the flag takes bit 2, so the position, asking for the same bit, is left
  // out too. One call and one variable remain, and the table itself stays registered.
  other.Register<TestBall>("TestBall", [](engine::NetworkClass<TestBall>& net) {
    net.RegisterRpc(1, "RpcA", &TestBall::InternalPrepare);
    net.RegisterRpc(1, "RpcB", &TestBall::InternalPrepare);
    net.RegisterSyncVar(3, "owner", &TestBall::owner);
    net.RegisterSyncVar(2, "drawLobValidLine", &TestBall::drawLobValidLine);
    net.RegisterSyncVar(2, "standPosition", &TestBall::standPosition);
  });
  const engine::NetworkClassInfo* table = other.Find("TestBall");
  ASSERT_EQ(table->Calls().size(), 1u);
  EXPECT_EQ(table->Calls()[0].name, "RpcA");
  ASSERT_EQ(table->SyncVars().size(), 1u);
  EXPECT_EQ(table->SyncVars()[0].name, "drawLobValidLine");
  EXPECT_TRUE(log.Contains("declares call id 0x00000001 twice"));
  EXPECT_TRUE(log.Contains("needs a single dirty bit of its own, not 3"));
  EXPECT_TRUE(log.Contains("needs a single dirty bit of its own, not 2"));
  // A second class under the same name or of the same type is refused too.
  EXPECT_EQ(other.Register<TestBall>("Other"), nullptr);
  // This refusal is due to the name, the one before it to the type. Both return null, and the
  // count stays at one.
  EXPECT_EQ(other.Register<TestPlayer>("TestBall"), nullptr);
  EXPECT_EQ(other.Count(), 1u);
}

}  // namespace
}  // namespace net_test
