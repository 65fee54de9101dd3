// The host in this process, the client in a child process, over ENet on the loopback interface.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/net/NetTestHelpers.h"
#include "engine/net/NetworkManager.h"
#include "support/LogCapture.h"

namespace net_test {
namespace {

// Runs a real host and a real client in separate processes and checks that spawn state, calls in
// both directions and a final resting position arrive unchanged. The host starts first, so its
// port is known when the test forks; the child then runs its own runtime until the host hangs up.
// The processes share no memory after the fork, so the child answers through commands, which the
// host compares with what it sent, and through its exit code. Each wait has a wall-clock limit, so
// a lost message fails the test instead of hanging it.
constexpr double kFrame = 1.0 / 60.0;

// Hexadecimal floats lose no bits, so equal text from the two processes means equal coordinates,
// with no rounding to hide a difference.
std::string Describe(const glm::vec3& v) {
  char text[96];
  std::snprintf(text, sizeof text, "(%a, %a, %a)", static_cast<double>(v.x), static_cast<double>(v.y),
                static_cast<double>(v.z));
  return text;
}

// The client's side, run in the child. It echoes every rpc of every kind back as a command,
// reports the ball it was sent, and when pinged sends the ball's position. Exit codes: 0 when
// the host hung up after all that, 2 when something did not arrive in time.
int RunClient(std::uint16_t port) {
  engine::Log::SetStderrEnabled(false);
  engine::Runtime rt;
  engine::NetworkManager& net = engine::NetworkManager::Install(rt);
  RegisterTestGame(rt, net);
  bool hungUp = false;
  net.Disconnected().Connect([&](engine::ConnectionId, engine::DisconnectReason) { hungUp = true; });
  if (!net.StartClient("127.0.0.1", port))
    return 2;
  std::size_t echoed = 0;
  bool reported = false;
  int pingsAnswered = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!hungUp && std::chrono::steady_clock::now() < deadline) {
    rt.Step(kFrame);
    TestPlayer* me = PlayerComponent(net.LocalPlayer());
    if (!me)
      continue;
    // The index persists across frames, so each rpc is echoed once and in arrival order, even when
    // several arrive in one step.
    for (; echoed < me->rpcs.size(); ++echoed)
      me->SendEveryKind(engine::NetCallKind::Command, me->rpcs[echoed]);
    TestBall* ball = nullptr;
    for (engine::NetworkIdentity* identity : net.SpawnedObjects()) {
      if (TestBall* b = BallComponent(identity))
        ball = b;
    }
    if (ball && !reported) {
      reported = true;
      me->SendCommand(TestPlayer::kCmdSetName,
                      "owner " + std::to_string(static_cast<int>(ball->owner.Get())) + " line " +
                          std::to_string(ball->drawLobValidLine.Get()) + " stand " +
                          Describe(ball->standPosition.Get()) + " hooks " + std::to_string(ball->hookCalls));
    }
    // A ping that comes before the ball stays counted in pings but unanswered, and is answered
    // once the ball exists.
    for (; ball && pingsAnswered < me->pings; ++pingsAnswered)
      me->SendCommand(TestPlayer::kCmdPlace, ball->Owner().Position());
  }
  return hungUp && reported && pingsAnswered > 0 ? 0 : 2;
}

class ReplicationTwoProcess : public ::testing::Test {
 protected:
  // Also runs after a failed assertion, so no child outlives the test. The check matters because
  // kill with -1 would signal every process it may.
  void TearDown() override {
    if (child > 0) {
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
    }
  }

  bool StepUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      if (done())
        return true;
      host.Step(kFrame);
    }
    return done();
  }

  // The child's exit status, waiting for it at most a few seconds.
  int WaitForChild() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
      const pid_t done = waitpid(child, &status, WNOHANG);
      // WNOHANG makes waitpid return 0 while the child still runs. Once it is reaped, child is
      // reset so that TearDown does not signal a pid that may have been reused.
      if (done == child) {
        child = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      host.Step(kFrame);
    }
    return -1;
  }

  testing_support::LogCapture log;
  engine::Runtime host;
  engine::NetworkManager& net = engine::NetworkManager::Install(host);
  pid_t child = -1;
};

TEST_F(ReplicationTwoProcess, AClientInAnotherProcessGetsTheBallTheCallsAndTheRestingPose) {
  RegisterTestGame(host, net);
  engine::NetHostOptions options;
  options.bindAddress = "127.0.0.1";
  options.port = 0;
  ASSERT_TRUE(net.StartHost(options));
  const std::uint16_t port = net.Port();
  ASSERT_NE(port, 0);

  child = fork();
  ASSERT_GE(child, 0);
  // _exit skips destructors and exit handlers, so the child's inherited copy of the host and of
  // the test framework is not torn down.
  if (child == 0)
    _exit(RunClient(port));

  ASSERT_TRUE(StepUntil([&] { return net.Connections().size() == 1 && net.PlayerOf(net.Connections()[0]); }));
  TestPlayer& theirs = *PlayerComponent(net.PlayerOf(net.Connections()[0]));

  engine::SceneObject* ball =
      host.Instantiate(kBallTemplate, glm::vec3(0.0f, 0.2f, 6.7f), glm::quat(1, 0, 0, 0));
  ASSERT_NE(ball, nullptr);
  TestBall& b = *ball->GetComponent<TestBall>();
  // Set before Spawn, so these count as initial values: the report below expects them with zero
  // hook calls.
  b.owner = TestSide::Client;
  b.drawLobValidLine = true;
  b.standPosition = glm::vec3(1.0f, 2.0f, 3.0f);
  ASSERT_TRUE(net.Spawn(*ball));
  const std::vector<EveryKind> cases = EveryKindCases();
  for (const EveryKind& c : cases)
    theirs.SendEveryKind(engine::NetCallKind::Rpc, c);
  ball->AddComponent<TestMover>().ticksLeft = 40;

  ASSERT_TRUE(StepUntil([&] { return theirs.commands.size() >= cases.size() && !theirs.names.empty(); }));
  ExpectSameCalls(theirs.commands, cases);
  EXPECT_EQ(theirs.names[0], "owner 2 line 1 stand " + Describe({1.0f, 2.0f, 3.0f}) + " hooks 0");

  // Once the ball has come to rest, the child tells where it has it.
  ASSERT_TRUE(StepUntil([&] {
    // Both conditions are needed: the transform may not be moving yet while ticks remain, and may
    // still be moving when they reach 0.
    return !ball->GetComponent<engine::NetworkTransform>()->IsMoving() &&
           ball->GetComponent<TestMover>()->ticksLeft == 0;
  }));
  for (int i = 0; i < 10; ++i)
    host.Step(kFrame);
  theirs.SendRpc(TestPlayer::kRpcPing);
  ASSERT_TRUE(StepUntil([&] { return !theirs.places.empty(); }));
  ExpectSameBits(theirs.places[0], ball->Position());
  // The ball started at x = 0, so this rules out a match between two balls that never moved.
  EXPECT_GT(ball->Position().x, 0.5f);

  // Stopping the host is what ends the child's loop; it returns 0 only if it had also reported the
  // ball and answered a ping.
  net.Stop();
  EXPECT_EQ(WaitForChild(), 0);
}

}  // namespace
}  // namespace net_test
