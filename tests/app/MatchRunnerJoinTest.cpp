// A guest started from the command line whose host does not answer: it tries again after each
// failed attempt and gives up 30 s after it started, with a message and exit code 1. Its real
// clock is the test's; the attempts themselves go over a real socket to a loopback port where
// nobody listens, and fail on the transport's own clock.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/AppOptions.h"
#include "app/MatchRunner.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/DataDirectory.h"
#include "engine/core/ManualWallClock.h"
#include "engine/core/Runtime.h"
#include "engine/net/NetworkManager.h"
#include "match/MatchSession.h"
#include "support/LogCapture.h"
#include "support/LoopbackPort.h"

namespace bocce {
namespace {

TEST(MatchRunnerJoin, AGuestWhoseHostNeverAnswersTriesAgainAndGivesUpAfterThirtySeconds) {
  bocce::ResetProcessState();
  const auto dir = std::filesystem::temp_directory_path() / ("bocce-join-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  engine::DataDirectory::Set(dir);
  testing_support::LogCapture log;
  {
    AppOptions options;
    options.headless = true;
    options.match = MatchMode::LanJoin;
    options.joinAddress = "127.0.0.1";
    options.port = testing_support::UnusedLoopbackPort();
    engine::Runtime runtime;
    engine::AudioSystem::Install(runtime, engine::AudioOutput::Null);
    const auto now = std::make_shared<engine::ManualWallClock>(5000.0);
    runtime.SetWallClock(now);
    std::FILE* out = std::tmpfile();
    MatchRunner runner(options, runtime, out);
    ASSERT_TRUE(runner.Start());
    engine::NetworkManager* net = engine::NetworkManager::Of(runtime);
    ASSERT_NE(net, nullptr);
    const std::string connecting = "Connecting to 127.0.0.1:" + std::to_string(options.port) + ".";
    const auto attempts = [&] {
      return std::count_if(log.Entries().begin(), log.Entries().end(),
                           [&](const auto& e) { return e.text == connecting; });
    };
    const auto frame = [&] {
      runtime.Step(1.0 / 60.0);
      return runner.AfterFrame();
    };

    // The first attempt fails on the transport's clock; the runner's clock stands still.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (net->IsActive() && std::chrono::steady_clock::now() < deadline) {
      ASSERT_FALSE(frame()) << "the run ended during the first attempt";
    }
    ASSERT_FALSE(net->IsActive()) << "the failed attempt was never heard of";
    EXPECT_EQ(attempts(), 1);

    // A second later it tries again.
    EXPECT_FALSE(frame());
    EXPECT_FALSE(net->IsActive()) << "not before a second has passed";
    now->Advance(1.1);
    EXPECT_FALSE(frame());
    EXPECT_TRUE(net->IsActive());
    EXPECT_EQ(attempts(), 2);

    // 30 s after the start it gives up, in the middle of an attempt.
    now->Set(5000.0 + MatchRunner::kJoinSeconds - 0.5);
    EXPECT_FALSE(frame());
    now->Set(5000.0 + MatchRunner::kJoinSeconds + 0.1);
    ::testing::internal::CaptureStderr();
    const std::optional<int> exit = frame();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(exit, std::optional<int>(1));
    EXPECT_NE(said.find("could not reach 127.0.0.1:" + std::to_string(options.port) + " in 30 s"),
              std::string::npos)
        << said;
    EXPECT_FALSE(net->IsActive());
    std::fclose(out);
  }
  bocce::ResetProcessState();
  engine::DataDirectory::Clear();
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace bocce
