// Load test of bocce-matchmaker, on loopback only and bounded in count: an instance of the
// service runs in this process (memory list, no request cap, relay caps raised: the simulated
// games are not paced), then
//   1. CLIENTS simulated clients (default 1000), THREADS at a time, each on its own connection:
//      every client lists; even ones create a match, odd ones list again and join the first
//      listed; the latency of each kind of request is reported as percentiles;
//   2. MATCHES relayed matches at once (default 100): both seats dial the relay, and THROWS
//      throws are played in each, each throw the traffic a real match sends per throw (measured
//      on app.online_match: about 190 packets, 6.1 KB); the relay's CPU time per match and the
//      bytes it forwarded per throw are reported.
// Usage: bocce_matchmaker_load [--clients N] [--threads N] [--matches N] [--throws N]
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/net/RelayTransport.h"
#include "matchmaker/MatchmakingService.h"

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

// Shared by the worker threads: the mutex guards the three vectors and failures while they run.
// Once the workers are joined, main reads them without the lock. Times are in milliseconds.
struct Latencies {
  std::mutex mutex;
  std::vector<double> list, create, join;
  int failures = 0;
};

double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// Sorts the caller's vector in place, so the order in which the requests finished is lost. The
// early return matters because size() - 1 would wrap around on an empty vector.
void Print(const char* name, std::vector<double>& values) {
  if (values.empty()) {
    std::printf("  %-7s none\n", name);
    return;
  }
  std::sort(values.begin(), values.end());
  // Picks the sample at index q * size, rounded down, without interpolation. With 10 values p50 is
  // index 5, while p90 and p99 both land on index 9, the maximum, so small runs say little about
  // the tail.
  auto at = [&](double q) {
    return values[std::min(values.size() - 1, static_cast<std::size_t>(q * values.size()))];
  };
  std::printf("  %-7s %5zu requests  p50 %.2f ms  p90 %.2f ms  p99 %.2f ms  max %.2f ms\n", name,
              values.size(), at(0.5), at(0.9), at(0.99), values.back());
}

// The first occurrence of the flag wins, and a flag given as the last word has no value and yields
// the fallback. The value is clamped to 1..100000; text that is not a number becomes 0 in atoi and
// so 1, not the fallback.
int Arg(int argc, char** argv, const char* flag, int fallback) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == flag)
      return std::max(1, std::min(100000, std::atoi(argv[i + 1])));
  return fallback;
}

}  // namespace

int main(int argc, char** argv) {
  const int clients = Arg(argc, argv, "--clients", 1000);
  const int threads = Arg(argc, argv, "--threads", 25);
  // Each match takes two relay connections, so 1000 matches need 2000, which fits the 4095 allowed
  // below.
  const int matches = std::min(Arg(argc, argv, "--matches", 100), 1000);
  const int throws = Arg(argc, argv, "--throws", 10);
  engine::Log::SetLevel(engine::LogLevel::Warning);

  matchmaker::MatchmakingServiceOptions options;
  // With port 0 the system picks free ports, so the real ones have to be read back through
  // HttpPort() and RelayPort() after Start.
  options.port = 0;
  options.relayPort = 0;
  options.requestsPerSecond = 0;
  options.relayLimits.packetsPerSecond = 1e7;
  options.relayLimits.bytesPerSecond = 1e9;
  options.maxRelayConnections = 4095;
  // Every simulated seat dials from 127.0.0.1, all at once, and every match is created from there.
  options.relayLimits.helloPerAddress = 4095;
  // All matches come from one address, so the limit per address is raised to the overall limit on
  // open matches.
  options.openMatches.openPerAddress = options.openMatches.open;
  matchmaker::SteadyClock clock;
  matchmaker::MatchmakingService server(options, clock);
  std::string error;
  if (!server.Start(error)) {
    std::fprintf(stderr, "cannot start the service: %s\n", error.c_str());
    return 1;
  }

  // 1. Requests.
  Latencies latencies;
  // Hands out client numbers: each number goes to exactly one worker, and its parity decides
  // whether that client creates or joins.
  std::atomic<int> next{0};
  const auto phaseStart = Clock::now();
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&] {
      for (int i = next++; i < clients; i = next++) {
        httplib::Client client("127.0.0.1", server.HttpPort());
        client.set_connection_timeout(5);
        client.set_read_timeout(5);
        // Runs one request and records its time. The clock is read before the lock is taken, so
        // waiting for the mutex does not inflate the latency. Failed requests are timed too, but
        // only a missing reply or a 5xx counts as a failure; a 4xx, such as a refused join, does
        // not.
        auto timed = [&](std::vector<double>& into, auto request) {
          const auto a = Clock::now();
          auto result = request();
          const auto b = Clock::now();
          std::lock_guard lock(latencies.mutex);
          into.push_back(Ms(a, b));
          if (!result || result->status >= 500)
            ++latencies.failures;
          return result;
        };
        auto listed = timed(latencies.list, [&] { return client.Get("/matches?page=0&pageSize=1"); });
        if (i % 2 == 0) {
          timed(latencies.create,
                [&] { return client.Post("/matches", R"({"name":"load","size":2})", "application/json"); });
          continue;
        }
        // The second listing is a sample of its own: 1000 clients give 500 + 2 * 500 = 1500 list
        // times against 500 create times.
        listed = timed(latencies.list, [&] { return client.Get("/matches?page=0&pageSize=1"); });
        if (!listed || listed->status != 200)
          continue;
        // Parsing with exceptions off returns a discarded value on bad JSON; an exception leaving
        // the thread function would end the whole process.
        const json list = json::parse(listed->body, nullptr, false);
        // An odd client may run when no match is listed. It then skips the join, so there can be
        // fewer joins than odd clients.
        if (list.is_discarded() || list["matches"].empty())
          continue;
        timed(latencies.join, [&] {
          return client.Post("/matches/" + list["matches"][0]["id"].get<std::string>() + "/join", "{}",
                             "application/json");
        });
      }
    });
  }
  for (std::thread& worker : workers)
    worker.join();
  const double requestSeconds = std::chrono::duration<double>(Clock::now() - phaseStart).count();
  std::printf("%d clients, %d at a time, in %.2f s (transport failures and 5xx: %d)\n", clients, threads,
              requestSeconds, latencies.failures);
  Print("list", latencies.list);
  Print("create", latencies.create);
  Print("join", latencies.join);

  // 2. Relayed matches.
  httplib::Client client("127.0.0.1", server.HttpPort());
  // Owns both ends of one match. The unique_ptr members make it move-only, hence the std::move
  // into the vector.
  struct Pair {
    std::unique_ptr<engine::RelayTransport> host, guest;
  };
  std::vector<Pair> pairs;
  for (int m = 0; m < matches; ++m) {
    auto created = client.Post("/matches", R"({"name":"relayed","size":2})", "application/json");
    if (!created || created->status != 201)
      return std::fprintf(stderr, "create failed\n"), 1;
    const json host = json::parse(created->body);
    auto joined =
        client.Post("/matches/" + host["match"]["id"].get<std::string>() + "/join", "{}", "application/json");
    if (!joined || joined->status != 200)
      return std::fprintf(stderr, "join failed\n"), 1;
    const json guest = json::parse(joined->body);
    Pair pair;
    // Each seat dials with its own token: the host's comes from the create reply, the guest's from
    // the join reply. Pairing is not awaited here but for all matches together further down.
    pair.host = engine::RelayTransport::Connect("127.0.0.1", server.RelayPort(), host["token"],
                                                engine::RelayTransport::Role::Host, error);
    pair.guest = engine::RelayTransport::Connect("127.0.0.1", server.RelayPort(), guest["token"],
                                                 engine::RelayTransport::Role::Guest, error);
    if (!pair.host || !pair.guest)
      return std::fprintf(stderr, "dial failed: %s\n", error.c_str()), 1;
    pairs.push_back(std::move(pair));
  }
  std::uint64_t received = 0;
  // Drains the waiting events of both seats, then flushes what they have queued. It has to be
  // called repeatedly, while pairing, between batches of sends and after the last one.
  auto pumpAll = [&] {
    engine::NetTransportEvent event;
    for (Pair& p : pairs) {
      while (p.host->Poll(event))
        received += event.type == engine::NetTransportEvent::Type::Received ? 1 : 0;
      while (p.guest->Poll(event))
        received += event.type == engine::NetTransportEvent::Type::Received ? 1 : 0;
      p.host->Flush();
      p.guest->Flush();
    }
  };
  const auto dialStart = Clock::now();
  // The round limit keeps a match that never pairs from hanging the run; the test then goes on and
  // reports the lower number. Yielding gives the service's threads, in this same process, a chance
  // to run.
  for (int round = 0; round < 200000; ++round) {
    pumpAll();
    if (std::all_of(pairs.begin(), pairs.end(),
                    [](const Pair& p) { return p.host->Partnered() && p.guest->Partnered(); }))
      break;
    std::this_thread::yield();
  }
  const int paired = static_cast<int>(
      std::count_if(pairs.begin(), pairs.end(), [](const Pair& p) { return p.host->Partnered(); }));
  std::printf("%d of %d matches paired at the relay in %.2f s\n", paired, matches,
              std::chrono::duration<double>(Clock::now() - dialStart).count());

  // Per throw: the thrower's command (reliable), then the flight's pose updates from the host
  // (unreliable, 32 bytes on average) and a few reliable records, as measured.
  constexpr int kPosesPerThrow = 185;
  constexpr int kReliablePerThrow = 5;
  // Together with the thrower's command, a throw sends 185 + 5 + 1 = 191 packets and 185 * 32 + 6
  // * 48 = 6208 bytes of payload.
  const std::vector<std::uint8_t> pose(32, 0x5a);
  const std::vector<std::uint8_t> record(48, 0x33);
  const auto& counters = server.RelayCounters().Counters();
  // The counters are live and already include whatever was forwarded before play, so starting
  // values are taken here and subtracted at the end.
  const std::uint64_t bytesBefore = counters.bytesForwarded.load();
  const std::uint64_t packetsBefore = counters.packetsForwarded.load();
  const double cpuBefore = server.RelayCpuSeconds();
  const auto playStart = Clock::now();
  std::uint64_t sent = 0;
  for (int t = 0; t < throws; ++t) {
    for (Pair& p : pairs) {
      // The seats take turns at throwing, host on even throws and guest on odd ones, but the poses
      // below come from the host either way.
      engine::RelayTransport& thrower = t % 2 == 0 ? *p.host : *p.guest;
      sent += thrower.Send(engine::RelayTransport::kPartner, engine::NetChannel::Reliable, record) ? 1 : 0;
    }
    // Poses go out in 37 batches of 5 per match, with a pump after each batch, so that receiving
    // and flushing keep pace with sending.
    for (int step = 0; step < kPosesPerThrow; step += 5) {
      for (Pair& p : pairs) {
        for (int k = 0; k < 5; ++k)
          sent +=
              p.host->Send(engine::RelayTransport::kPartner, engine::NetChannel::Unreliable, pose) ? 1 : 0;
        // step moves in fives, so the condition holds for 0, 5, 10, 15 and 20: one reliable record
        // in each of the first five batches.
        if (step < kReliablePerThrow * 5 && step % 5 == 0)
          sent +=
              p.host->Send(engine::RelayTransport::kPartner, engine::NetChannel::Reliable, record) ? 1 : 0;
      }
      pumpAll();
    }
  }
  // Gives packets still under way time to be forwarded and received before the counters are read.
  // These 2000 sleeps add at least 2 s to the play time printed below, so that time is no measure
  // of throughput.
  for (int round = 0; round < 2000; ++round) {
    pumpAll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const double playSeconds = std::chrono::duration<double>(Clock::now() - playStart).count();
  const double cpu = server.RelayCpuSeconds() - cpuBefore;
  const std::uint64_t bytes = counters.bytesForwarded.load() - bytesBefore;
  const std::uint64_t packets = counters.packetsForwarded.load() - packetsBefore;
  // Counts only paired matches: 100 of them with 10 throws make 1000. The max calls below avoid
  // dividing by zero when none paired.
  const double allThrows = static_cast<double>(paired) * throws;
  std::printf(
      "%d matches x %d throws in %.2f s: sent %llu packets, relay forwarded %llu (%llu bytes), received "
      "%llu\n",
      paired, throws, playSeconds, static_cast<unsigned long long>(sent),
      static_cast<unsigned long long>(packets), static_cast<unsigned long long>(bytes),
      static_cast<unsigned long long>(received));
  std::printf(
      "  relay CPU %.3f s: %.2f ms per match, %.3f ms per throw; %.0f bytes and %.0f packets forwarded per "
      "throw\n",
      cpu, 1000.0 * cpu / std::max(1, paired), 1000.0 * cpu / std::max(1.0, allThrows),
      bytes / std::max(1.0, allThrows), packets / std::max(1.0, allThrows));
  for (Pair& p : pairs) {
    p.host->Close(0);
    p.guest->Close(0);
  }
  server.Stop();
  return 0;
}
