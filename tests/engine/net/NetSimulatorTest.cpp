/*
 * Puts a NetSimulator between a sender and a transport and checks what it delays, loses, repeats
 * and reorders. Send hands a packet over, and Flush passes on those whose time has come on a clock
 * supplied by the test, so nothing arrives until the clock is moved and Flush is called. The first
 * cases use a recording sink or an in-process link. The last ones run two whole devices over
 * simulated links and check that the layer above still delivers exact results.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/net/NetSimulator.h"
#include "engine/net/NetTestHelpers.h"
#include "engine/net/TestTransport.h"
#include "engine/net/TwoDevices.h"
#include "support/LogCapture.h"

namespace net_test {
namespace {

using engine::NetChannel;
using engine::NetSimulator;
using engine::NetSimulatorSettings;

// A simulator in front of a sink that records what comes out, on a clock the test turns.
struct Bench {
  // The raw sink pointer is taken before the transport is moved into the simulator, and is good
  // only as long as the simulator owns it. The clock lambda holds this, so a Bench must stay where
  // it was built.
  explicit Bench(const NetSimulatorSettings& settings) {
    auto out = std::make_unique<TestTransport>(nullptr);
    sink = out.get();
    simulator = std::make_unique<NetSimulator>(std::move(out), settings, [this] { return now; });
  }
  // Sends packets 0..count-1, one every `spacing` seconds, then runs the clock until all are out.
  std::vector<std::uint8_t> Run(int count, NetChannel channel, double spacing = 0.001) {
    for (int i = 0; i < count; ++i) {
      // The payload is one byte, so numbers wrap after 255; only runs of at most 256 packets can
      // be checked for order by value.
      const std::uint8_t payload[] = {static_cast<std::uint8_t>(i)};
      simulator->Send(1, channel, payload);
      now += spacing;
      simulator->Flush();
    }
    // The bound, 100000 steps of 1 ms or 100 s of simulated time, ends the loop even if a packet
    // never leaves.
    for (int i = 0; i < 100000 && simulator->InFlight() > 0; ++i) {
      now += 0.001;
      simulator->Flush();
    }
    std::vector<std::uint8_t> out;
    for (const auto& s : sink->sent)
      out.push_back(s.packet[0]);
    return out;
  }

  double now = 0.0;
  TestTransport* sink = nullptr;
  std::unique_ptr<NetSimulator> simulator;
};

TEST(NetSimulator, DelaysByTheLatencyPlusJitterAndNoMore) {
  NetSimulatorSettings settings;
  settings.latency = 0.05;
  settings.jitter = 0.02;
  Bench bench(settings);
  const std::uint8_t payload[] = {7};
  bench.simulator->Send(1, NetChannel::Reliable, payload);
  // Just under the latency of 0.05 nothing may leave; 0.0701 is just over latency plus full
  // jitter, 0.05 + 0.02, so by then the packet must be out.
  bench.now = 0.049;
  bench.simulator->Flush();
  EXPECT_TRUE(bench.sink->sent.empty());
  bench.now = 0.0701;
  bench.simulator->Flush();
  EXPECT_EQ(bench.sink->sent.size(), 1u);
}

TEST(NetSimulator, LossDropsUnreliablePacketsAndOnlyDelaysReliableOnes) {
  NetSimulatorSettings settings;
  settings.loss = 0.3;
  settings.seed = 3;
  Bench unreliable(settings);
  const auto got = unreliable.Run(1000, NetChannel::Unreliable);
  // At 30 % loss about 700 of 1000 should arrive; the limits leave 100 either way.
  EXPECT_GT(got.size(), 600u);
  EXPECT_LT(got.size(), 800u);
  // No duplicates are configured, so the packets received and lost must add up to the 1000 sent.
  EXPECT_EQ(unreliable.simulator->Stats().lost, 1000u - got.size());

  Bench reliable(settings);
  const auto all = reliable.Run(1000, NetChannel::Reliable);
  EXPECT_EQ(all.size(), 1000u);
  EXPECT_GT(reliable.simulator->Stats().lost, 300u);  // the losses were drawn, and resent
}

TEST(NetSimulator, JitterDuplicatesAndHoldsBackReorderTheStream) {
  NetSimulatorSettings settings;
  settings.jitter = 0.05;
  settings.duplicate = 0.1;
  settings.reorder = 0.1;
  Bench bench(settings);
  const auto got = bench.Run(200, NetChannel::Reliable);
  // Nothing is lost on the reliable channel, so the only surplus is the copies the simulator says
  // it made.
  EXPECT_EQ(got.size(), 200u + bench.simulator->Stats().duplicated);
  EXPECT_GT(bench.simulator->Stats().duplicated, 5u);
  // With 200 packets the byte never wraps, so an unsorted result really means reordering.
  EXPECT_FALSE(std::is_sorted(got.begin(), got.end()));
}

TEST(NetSimulator, TheSameSeedRepeatsTheRunAndAnotherDoesNot) {
  NetSimulatorSettings settings;
  settings.jitter = 0.05;
  settings.loss = 0.1;
  settings.duplicate = 0.05;
  Bench a(settings), b(settings);
  // The first two benches keep the default seed; the last comparison needs this value to differ
  // from it.
  settings.seed = 2;
  Bench c(settings);
  const auto first = a.Run(300, NetChannel::Unreliable);
  EXPECT_EQ(first, b.Run(300, NetChannel::Unreliable));
  EXPECT_NE(first, c.Run(300, NetChannel::Unreliable));
}

TEST(NetSimulator, AHangUpFollowsWhatWasAlreadyOnItsWay) {
  // An InProcessLink host end behind the simulator: the client hears the packet, then the hang-up.
  engine::InProcessLink link;
  double now = 0.0;
  NetSimulatorSettings settings;
  settings.latency = 0.1;
  NetSimulator host(link.HostEnd(), settings, [&] { return now; });
  auto client = link.ConnectClient();
  engine::NetTransportEvent e;
  ASSERT_TRUE(host.Poll(e));  // the client's arrival
  const std::uint8_t payload[] = {1};
  host.Send(1, NetChannel::Reliable, payload);
  host.Disconnect(1, 5);
  // The client's own arrival is seen at once, but at time 0 both the packet and the hang-up are
  // still held by the 0.1 s latency, so the next poll finds nothing.
  ASSERT_TRUE(client->Poll(e));
  EXPECT_EQ(e.type, engine::NetTransportEvent::Type::Connected);
  EXPECT_FALSE(client->Poll(e));
  now = 0.2;
  // One Flush releases both, which makes the order of the next two events the point of the test: a
  // hang-up sent straight through would have overtaken the packet.
  host.Flush();
  ASSERT_TRUE(client->Poll(e));
  EXPECT_EQ(e.type, engine::NetTransportEvent::Type::Received);
  ASSERT_TRUE(client->Poll(e));
  EXPECT_EQ(e.type, engine::NetTransportEvent::Type::Disconnected);
  EXPECT_EQ(e.code, 5u);
}

// The whole layer through a bad network: 10 % loss, 100 ms of jitter, some duplicates and
// packets held back, both ways.
class ReplicationSimulated : public ::testing::Test {
 protected:
  // Static, so that it can supply the settings in the initializer of d below.
  static NetSimulatorSettings Bad() {
    NetSimulatorSettings s;
    s.latency = 0.02;
    s.jitter = 0.1;
    s.loss = 0.1;
    s.duplicate = 0.05;
    s.reorder = 0.05;
    s.seed = 11;
    return s;
  }

  // Declared before d, so it is capturing while the devices are built and until after they are
  // destroyed.
  testing_support::LogCapture log;
  TwoDevices d{Link::Simulated, Bad()};
};

TEST_F(ReplicationSimulated, AThousandReliableCallsArriveOnceEachAndInOrder) {
  ASSERT_TRUE(d.Connect());
  TestPlayer& onHost = *d.ClientPlayerOnHost();
  TestPlayer& mine = *d.ClientPlayerOnClient();
  constexpr std::uint32_t kCalls = 1000;
  // Ten of each a frame, both ways at once.
  for (std::uint32_t i = 0; i < kCalls; i += 10) {
    for (std::uint32_t k = i; k < i + 10; ++k) {
      onHost.SendRpc(TestPlayer::kRpcCount, PackedUInt{k});
      mine.SendCommand(TestPlayer::kCmdCount, PackedUInt{k});
    }
    d.Step();
  }
  // Waiting with >= lets a surplus call through to the exact comparison below, which then fails on
  // it.
  ASSERT_TRUE(
      d.StepUntil([&] { return mine.rpcCounts.size() >= kCalls && onHost.commandCounts.size() >= kCalls; }));
  // The extra steps give a repeated call the chance to show up; checking at once could miss it.
  d.Step(120);  // late duplicates still on their way
  std::vector<std::uint32_t> expected(kCalls);
  for (std::uint32_t i = 0; i < kCalls; ++i)
    expected[i] = i;
  // Comparing with 0, 1, 2 and so on catches a lost, repeated or swapped call alike.
  EXPECT_EQ(mine.rpcCounts, expected);
  EXPECT_EQ(onHost.commandCounts, expected);
  EXPECT_EQ(onHost.rpcCounts, expected);  // the host's own copies
  // The network really was that bad, both ways.
  for (const NetSimulator* s : {d.hostSimulator, d.clientSimulator}) {
    EXPECT_GT(s->Stats().lost, 50u);
    EXPECT_GT(s->Stats().duplicated, 20u);
  }
  EXPECT_GT(d.hostNet.Stats().dropped + d.clientNet.Stats().dropped, 40u);  // duplicates dropped by the layer
  EXPECT_EQ(d.hostNet.Stats().refused + d.clientNet.Stats().refused, 0u);
}

TEST_F(ReplicationSimulated, AMovingBallStillEndsOnItsExactRestingPose) {
  ASSERT_TRUE(d.Connect());
  engine::SceneObject* ball = d.hostNet.Spawn(kBallTemplate, glm::vec3(0.0f, 0.2f, 6.7f));
  ASSERT_NE(ball, nullptr);
  // The copy exists only once the spawn has crossed the simulated link, so its reference cannot be
  // taken earlier.
  ASSERT_TRUE(d.StepUntil([&] { return d.OnClient(*ball) != nullptr; }));
  engine::SceneObject& copy = d.OnClient(*ball)->Owner();
  ball->AddComponent<TestMover>().ticksLeft = 100;
  d.Step(150);
  ASSERT_TRUE(d.StepUntil([&] { return copy.Position() == ball->Position(); }));
  // Packets held back or duplicated may still arrive after the poses first agree; they must not
  // pull the copy away from its resting place.
  d.Step(60);
  ExpectSameBits(copy.Position(), ball->Position());
  EXPECT_GT(d.hostSimulator->Stats().lost, 0u);
}

}  // namespace
}  // namespace net_test
