// Start to the first frame of the main menu, as a player starts the game: the real `bocce`
// executable, exec'd with no flags but a fresh data folder, in a 1280x720 window on SDL's
// offscreen driver (Mesa llvmpipe), against a bare SDL+GL program (bench/bare/BareStart.cpp) that
// opens the same window and context and shows one cleared frame. Both are whole processes, from
// the exec (dynamic linking, SDL, the GL driver) to the line each writes on stderr once its frame
// is on screen: for the game, its debug line "Scene 'MainMenuScene' first shown at frame ...",
// written after that frame's swap. The game is then asked to stop (SIGTERM) and waited for; its
// frames are paced as in any window run. Both run with SDL's dummy sound driver: on a machine
// with no sound device SDL's search for one takes some 100 ms, which says nothing of the game.
//
// The two start in turns (this machine is shared; a passing load weighs on both). Counters:
// medians in ms of each, the first (coldest) start of each, their ratio, and the load averages.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "MachineLoad.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kGiveUpSeconds = 30.0;

// Starts `argv` with its stderr on a pipe and returns the ms until a stderr line contains
// `readyLine`; negative when it never did (exited or kGiveUpSeconds passed). The process is
// stopped with SIGTERM if still running, and reaped.
double MsUntilLine(const std::vector<std::string>& argv, const std::string& readyLine) {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0)
    return -1.0;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const std::string& a : argv)
    args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const auto start = Clock::now();
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  double ms = -1.0;
  std::string seen;
  while (spawned == 0 && ms < 0.0) {
    const double waited = std::chrono::duration<double>(Clock::now() - start).count();
    if (waited > kGiveUpSeconds)
      break;
    pollfd p{pipeFds[0], POLLIN, 0};
    if (poll(&p, 1, 100) <= 0)
      continue;
    char buffer[4096];
    const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    if (n <= 0)
      break;  // the process closed its stderr: it ended without the line
    seen.append(buffer, static_cast<std::size_t>(n));
    if (seen.find(readyLine) != std::string::npos)
      ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  }
  close(pipeFds[0]);
  if (spawned == 0) {
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
  }
  return ms;
}

void BM_StartToMainMenu(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const auto load = bench_support::LoadAverage::Now();
  const std::filesystem::path dataDir =
      std::filesystem::temp_directory_path() / ("bocce-start-" + std::to_string(::getpid()));
  std::vector<double> game, bare;
  for (auto _ : state) {
    const double b = MsUntilLine({BOCCE_BARE_START}, "first frame shown");
    std::filesystem::remove_all(dataDir);
    const double g = MsUntilLine({BOCCE_EXECUTABLE, "--data-dir", dataDir.string(), "--log-level", "debug"},
                                 "Scene 'MainMenuScene' first shown");
    if (b < 0.0 || g < 0.0) {
      state.SkipWithError(b < 0.0 ? "the bare program showed no frame" : "the game never showed its menu");
      break;
    }
    bare.push_back(b);
    game.push_back(g);
    state.SetIterationTime(g / 1000.0);
  }
  std::filesystem::remove_all(dataDir);
  const double gameMedian = bench_support::Quantile(game, 0.5),
               bareMedian = bench_support::Quantile(bare, 0.5);
  state.counters["game_ms"] = gameMedian;
  state.counters["bare_ms"] = bareMedian;
  state.counters["first_game_ms"] = game.empty() ? 0.0 : game.front();
  state.counters["first_bare_ms"] = bare.empty() ? 0.0 : bare.front();
  state.counters["ratio"] = bareMedian > 0.0 ? gameMedian / bareMedian : 0.0;
  bench_support::LoadAverage::Report(state, load);
}
BENCHMARK(BM_StartToMainMenu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace
