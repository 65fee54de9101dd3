/*
 * Runs the matchmaking service as a process: it parses the options, starts the service, sleeps
 * until a signal asks for the end, then stops it and prints the relay's totals. The exit code is 2
 * for bad options, 1 for a failed start and 0 otherwise.
 */
#include <csignal>
#include <cstdio>
#include <thread>

#include "engine/core/Log.h"
#include "matchmaker/MatchmakingService.h"

namespace {

// A signal handler may write this type, so the handler only sets the flag and main does the
// stopping.
volatile std::sig_atomic_t stopRequested = 0;

void OnSignal(int) {
  stopRequested = 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  matchmaker::MatchmakingServiceOptions options;
  bool help = false;
  std::string error;
  if (!matchmaker::MatchmakingServiceOptions::Parse(args, options, help, error)) {
    std::fprintf(stderr, "bocce-matchmaker: %s\n%s", error.c_str(),
                 matchmaker::MatchmakingServiceOptions::Usage());
    return 2;
  }
  if (help) {
    std::fputs(matchmaker::MatchmakingServiceOptions::Usage(), stdout);
    return 0;
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  // By default, writing to a socket whose other end has closed would kill the process; with the
  // signal ignored the write returns an error instead.
  std::signal(SIGPIPE, SIG_IGN);
  matchmaker::SteadyClock clock;
  matchmaker::MatchmakingService server(options, clock);
  if (!server.Start(error)) {
    std::fprintf(stderr, "bocce-matchmaker: %s\n", error.c_str());
    return 1;
  }
  // Tests and scripts read the ports from this line.
  std::printf("bocce-matchmaker listening: http %u relay %u\n", server.HttpPort(), server.RelayPort());
  // Output to a pipe is buffered in blocks, so without the flush a waiting script would not see
  // the ports.
  std::fflush(stdout);
  while (!stopRequested)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  server.Stop();
  const auto& counters = server.RelayCounters().Counters();
  std::printf(
      "bocce-matchmaker stopped: relay forwarded %llu packets, %llu bytes; %llu matches paired; "
      "relay CPU %.3f s\n",
      static_cast<unsigned long long>(counters.packetsForwarded.load()),
      static_cast<unsigned long long>(counters.bytesForwarded.load()),
      static_cast<unsigned long long>(counters.matchesPaired.load()), server.RelayCpuSeconds());
  return 0;
}
