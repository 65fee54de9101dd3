// Attacks on bocce-matchmaker, on loopback only, each bounded in connections and in time. The
// service runs as its own process (the binary named by --service), so that its memory is its
// own; healthy probes list the matches all the while, each on a fresh connection from an address
// of its own, and their latencies are printed beside what the service did to the attackers.
//   slow      CONNS connections that send a request head one byte every 200 ms
//   idle      CONNS connections that send nothing
//   headers   4 connections that send up to a million header lines each
//   chunked   4 connections that send up to 200 MiB of chunked body each
//   addresses 102 000 requests, each from an address of its own (the rate limiter's table)
//   relay     2 048 relay connections that never say hello, re-dialled; then a real match pairs
//   creates   8 threads creating matches for S seconds, each request from one of 1 000 addresses
//             in turn (past every per-address request cap), while the probes list with a name
//             filter that matches nothing (a filter's dearest list); then the list's size
// With --store redis each attack's service keeps its list in a redis-server of its own, started
// on a free loopback port with nothing kept on disk, and ended with the attack.
// Usage: bocce_matchmaker_attack --service PATH [--attack NAME|all] [--conns N] [--seconds S]
//        [--store memory|redis]
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/net/EnetTransport.h"
#include "engine/net/RelayTransport.h"

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// A loopback address of its own for the n-th client of a kind (127.K.x.y).
std::string From(int kind, std::uint32_t n) {
  return "127." + std::to_string(kind) + "." + std::to_string((n >> 8) & 255) + "." + std::to_string(n & 255);
}

int Dial(std::uint16_t port, const std::string& from) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  ::inet_pton(AF_INET, from.c_str(), &local.sin_addr);
  sockaddr_in remote{};
  remote.sin_family = AF_INET;
  remote.sin_port = htons(port);
  ::inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      ::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Sends all of `bytes` unless the peer closes or stops reading for `patience` seconds.
bool SendAll(int fd, const std::string& bytes, double patience = 1.0) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    pollfd ready{fd, POLLOUT, 0};
    if (::poll(&ready, 1, static_cast<int>(patience * 1000)) <= 0)
      return false;
    const ssize_t wrote = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (wrote < 0 && errno == EAGAIN)
      continue;
    if (wrote <= 0)
      return false;
    sent += static_cast<std::size_t>(wrote);
  }
  return true;
}

// One request on a fresh connection (GET /matches unless told otherwise); its status (0: none
// within `timeout`) and seconds, and in `answer` what came back in the first reads (the head, and
// the body when it came with it, as the service sends both in one write).
int Probe(std::uint16_t port, const std::string& from, double timeout, double& seconds,
          const std::string& request = "GET /matches HTTP/1.1\r\nHost: probe\r\nConnection: close\r\n\r\n",
          std::string* answer = nullptr) {
  const auto start = Clock::now();
  const int fd = Dial(port, from);
  int status = 0;
  if (fd >= 0 && SendAll(fd, request, timeout)) {
    std::string got;
    char buffer[4096];
    while (got.find("\r\n\r\n") == std::string::npos && Since(start) < timeout) {
      pollfd ready{fd, POLLIN, 0};
      if (::poll(&ready, 1, static_cast<int>((timeout - Since(start)) * 1000) + 1) <= 0)
        break;
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0)
        break;
      got.append(buffer, static_cast<std::size_t>(n));
    }
    if (got.rfind("HTTP/1.", 0) == 0 && got.size() > 12)
      status = std::atoi(got.c_str() + 9);
    if (answer)
      *answer = std::move(got);
  }
  if (fd >= 0)
    ::close(fd);
  seconds = Since(start);
  return status;
}

long RssKiB(pid_t pid, const char* field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0)
      return std::atol(line.c_str() + std::strlen(field));
  return -1;
}

struct Service {
  pid_t pid = -1;
  std::uint16_t http = 0;
  std::uint16_t relay = 0;
};

// A free loopback TCP port, as the kernel hands one out.
std::uint16_t FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
  socklen_t length = sizeof address;
  std::uint16_t port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  ::close(fd);
  return port;
}

// A redis-server of the attack's own; its URL, empty when it did not answer within 3 s.
struct RedisServer {
  pid_t pid = -1;
  std::string url;
};

RedisServer StartRedis() {
  RedisServer redis;
  const std::uint16_t port = FreePort();
  redis.pid = ::fork();
  if (redis.pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    const std::string text = std::to_string(port);
    ::execlp("redis-server", "redis-server", "--port", text.c_str(), "--bind", "127.0.0.1", "--save", "",
             "--appendonly", "no", "--dir", "/tmp", nullptr);
    _exit(127);
  }
  const auto start = Clock::now();
  while (Since(start) < 3.0) {
    const int fd = Dial(port, "127.0.0.1");
    if (fd >= 0) {
      ::close(fd);
      redis.url = "redis://127.0.0.1:" + std::to_string(port);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return redis;
}

void Stop(pid_t pid) {
  if (pid <= 0)
    return;
  ::kill(pid, SIGTERM);
  int status = 0;
  ::waitpid(pid, &status, 0);
}

Service Launch(const std::string& path, const std::string& redis) {
  int out[2];
  if (::pipe(out) != 0)
    return {};
  Service service;
  service.pid = ::fork();
  if (service.pid == 0) {
    ::dup2(out[1], 1);
    ::close(out[0]);
    if (redis.empty())
      ::execl(path.c_str(), path.c_str(), "--port", "0", "--relay-port", "0", nullptr);
    else
      ::execl(path.c_str(), path.c_str(), "--port", "0", "--relay-port", "0", "--redis", redis.c_str(),
              nullptr);
    _exit(127);
  }
  ::close(out[1]);
  std::string line;
  char c = 0;
  while (::read(out[0], &c, 1) == 1 && c != '\n')
    line += c;
  unsigned http = 0;
  unsigned relay = 0;
  if (std::sscanf(line.c_str(), "bocce-matchmaker listening: http %u relay %u", &http, &relay) == 2) {
    service.http = static_cast<std::uint16_t>(http);
    service.relay = static_cast<std::uint16_t>(relay);
  }
  return service;
}

// Healthy clients listing every 100 ms (below the default per-address cap) while an attack runs.
class Probes {
 public:
  Probes(std::uint16_t port, pid_t service, std::string target)
      : port_(port), service_(service), target_(std::move(target)) {
    thread_ = std::thread([this] { Run(); });
  }
  void Finish() {
    busy_ = false;
    thread_.join();
  }
  void Print(const char* attack, const std::string& what) {
    std::sort(latencies_.begin(), latencies_.end());
    auto at = [&](double q) {
      return latencies_.empty() ? 0.0
                                : latencies_[std::min(latencies_.size() - 1,
                                                      static_cast<std::size_t>(q * latencies_.size()))] *
                                      1000;
    };
    std::printf(
        "%-9s probes %4d ok %4d failed (timeouts or refusals)  p50 %7.2f ms  p99 %7.2f ms  max %7.2f ms  "
        "service RSS peak %ld KiB\n          service: %s\n",
        attack, ok_, failed_, at(0.5), at(0.99), latencies_.empty() ? 0.0 : latencies_.back() * 1000,
        rssPeak_, what.c_str());
    std::fflush(stdout);
  }
  long RssPeak() const { return rssPeak_; }

 private:
  void Run() {
    std::uint32_t n = 0;
    while (busy_.load()) {
      double seconds = 0;
      const int status = Probe(port_, From(250, n++), 2.0, seconds,
                               "GET " + target_ + " HTTP/1.1\r\nHost: probe\r\nConnection: close\r\n\r\n");
      latencies_.push_back(seconds);
      (status == 200 ? ok_ : failed_)++;
      rssPeak_ = std::max(rssPeak_, RssKiB(service_, "VmRSS:"));
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }

  const std::uint16_t port_;
  const pid_t service_;
  const std::string target_;
  std::atomic<bool> busy_{true};
  std::vector<double> latencies_;
  int ok_ = 0;
  int failed_ = 0;
  long rssPeak_ = 0;
  std::thread thread_;
};

struct Settings {
  int conns = 500;
  double seconds = 10;
};

// Holds `conns` connections for `seconds`; `slow` sends a head one byte every 200 ms. Reports how
// many the service closed and when.
std::string HoldConnections(const Service& service, const Settings& settings, bool slow) {
  std::vector<int> fds;
  for (int i = 0; i < settings.conns; ++i)
    fds.push_back(Dial(service.http, From(10, static_cast<std::uint32_t>(i))));
  const std::string head =
      "GET /matches HTTP/1.1\r\nHost: slow\r\nX-Slow: " + std::string(4000, 'a') + "\r\n\r\n";
  std::vector<double> closedAt(fds.size(), -1);
  const auto start = Clock::now();
  std::size_t at = 0;
  while (Since(start) < settings.seconds) {
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (fds[i] < 0 || closedAt[i] >= 0)
        continue;
      char buffer[512];
      const ssize_t n = ::recv(fds[i], buffer, sizeof buffer, MSG_DONTWAIT);
      if (n == 0 || (n < 0 && errno != EAGAIN) ||
          (slow && at < head.size() && ::send(fds[i], head.data() + at, 1, MSG_NOSIGNAL | MSG_DONTWAIT) < 0 &&
           errno != EAGAIN))
        closedAt[i] = Since(start);
    }
    ++at;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  int refused = 0;
  int closed = 0;
  double last = 0;
  for (std::size_t i = 0; i < fds.size(); ++i) {
    refused += fds[i] < 0 ? 1 : 0;
    if (closedAt[i] >= 0) {
      ++closed;
      last = std::max(last, closedAt[i]);
    }
    if (fds[i] >= 0)
      ::close(fds[i]);
  }
  char text[200];
  std::snprintf(text, sizeof text,
                "%d of %d %s connections closed by it (the last after %.1f s), %d not accepted", closed,
                settings.conns, slow ? "slow" : "idle", last, refused);
  return text;
}

// 4 connections each sending `lines` of `line` after `head`, until the service closes them.
std::string Flood(const Service& service, const std::string& head, const std::string& piece, long pieces,
                  double seconds) {
  std::vector<std::thread> senders;
  std::atomic<long> sentTotal{0};
  std::atomic<int> stopped{0};
  std::mutex mutex;
  std::string statuses;
  for (int c = 0; c < 4; ++c) {
    senders.emplace_back([&, c] {
      const int fd = Dial(service.http, From(20, static_cast<std::uint32_t>(c)));
      if (fd < 0)
        return;
      const auto start = Clock::now();
      bool open = SendAll(fd, head);
      std::string batch;
      for (int i = 0; i < 256; ++i)
        batch += piece;
      long sent = 0;
      while (open && sent < pieces && Since(start) < seconds) {
        open = SendAll(fd, batch);
        sent += open ? 256 : 0;
      }
      sentTotal += sent;
      stopped += open ? 0 : 1;
      char buffer[256] = {};
      const ssize_t n = ::recv(fd, buffer, sizeof buffer - 1, MSG_DONTWAIT);
      std::lock_guard lock(mutex);
      statuses += n > 12 ? std::string(buffer + 9, 3) + " " : std::string("none ");
      ::close(fd);
    });
  }
  for (std::thread& sender : senders)
    sender.join();
  char text[300];
  std::snprintf(text, sizeof text,
                "closed %d of 4 floods; %ld pieces of %zu bytes were sent in all; answers: %s",
                stopped.load(), sentTotal.load(), piece.size(), statuses.c_str());
  return text;
}

std::string ManyAddresses(const Service& service, int count, double seconds) {
  std::atomic<int> next{0};
  std::atomic<int> limited{0};
  std::atomic<int> answered{0};
  const auto start = Clock::now();
  std::vector<std::thread> workers;
  for (int t = 0; t < 8; ++t) {
    workers.emplace_back([&] {
      for (int i = next++; i < count && Since(start) < seconds; i = next++) {
        double took = 0;
        const int status =
            Probe(service.http, From(30 + i / 65536, static_cast<std::uint32_t>(i % 65536)), 1.0, took);
        answered += status != 0 ? 1 : 0;
        limited += status == 429 ? 1 : 0;
      }
    });
  }
  for (std::thread& worker : workers)
    worker.join();
  char text[200];
  std::snprintf(text, sizeof text, "%d requests from distinct addresses answered in %.1f s, %d of them 429",
                answered.load(), Since(start), limited.load());
  return text;
}

// Creates from 1 000 addresses in turn, 8 at a time, for `seconds`; what the service answered.
std::string CreateFlood(const Service& service, double seconds) {
  constexpr int kAddresses = 1000;
  const std::string body = R"({"name":"flood","size":2})";
  const std::string request =
      "POST /matches HTTP/1.1\r\nHost: flood\r\nConnection: close\r\nContent-Length: " +
      std::to_string(body.size()) + "\r\n\r\n" + body;
  std::atomic<int> next{0};
  std::atomic<int> created{0};
  std::atomic<int> capped{0};  // 429: the address's open matches, or its request rate
  std::atomic<int> full{0};    // 503: the whole list
  std::atomic<int> away{0};    // 503: the list's store did not answer
  std::atomic<int> other{0};
  const auto start = Clock::now();
  std::vector<std::thread> workers;
  for (int t = 0; t < 8; ++t) {
    workers.emplace_back([&] {
      // Bounded by time, and by count: a million requests at most.
      for (int i = next++; i < 1000000 && Since(start) < seconds; i = next++) {
        double took = 0;
        std::string answer;
        const int status = Probe(service.http, From(60, static_cast<std::uint32_t>(i % kAddresses)), 1.0,
                                 took, request, &answer);
        const bool listFull = answer.find("is full") != std::string::npos;
        (status == 201   ? created
         : status == 429 ? capped
         : status == 503 ? (listFull ? full : away)
                         : other)++;
      }
    });
  }
  for (std::thread& worker : workers)
    worker.join();
  const double took = Since(start);
  double listSeconds = 0;
  const int listStatus = Probe(service.http, "127.0.0.1", 5.0, listSeconds,
                               "GET /matches?page=0&pageSize=10&name=nothing-like-it HTTP/1.1\r\nHost: x\r\n"
                               "Connection: close\r\n\r\n");
  char text[400];
  std::snprintf(
      text, sizeof text,
      "%d creates in %.1f s from %d addresses: %d created, %d answered 429, %d answered 503 (list "
      "full), %d answered 503 (store away), %d other (timeouts, refusals); a filtered list afterwards: "
      "status %d in %.2f ms",
      created + capped + full + away + other, took, kAddresses, created.load(), capped.load(), full.load(),
      away.load(), other.load(), listStatus, listSeconds * 1000);
  return text;
}

// A POST on a fresh connection; the answer's JSON body (empty when none).
nlohmann::json Call(std::uint16_t port, const std::string& path, const std::string& body) {
  const int fd = Dial(port, "127.0.0.1");
  nlohmann::json answer;
  if (fd >= 0 && SendAll(fd, "POST " + path + " HTTP/1.1\r\nConnection: close\r\nContent-Length: " +
                                 std::to_string(body.size()) + "\r\n\r\n" + body)) {
    std::string got;
    char buffer[4096];
    pollfd ready{fd, POLLIN, 0};
    while (::poll(&ready, 1, 2000) > 0) {
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0)
        break;
      got.append(buffer, static_cast<std::size_t>(n));
    }
    const std::size_t at = got.find("\r\n\r\n");
    if (at != std::string::npos)
      answer = nlohmann::json::parse(got.substr(at + 4), nullptr, false);
  }
  if (fd >= 0)
    ::close(fd);
  return answer;
}

std::string RelayFlood(const Service& service, int count, double seconds) {
  std::vector<std::unique_ptr<engine::EnetTransport>> mutes;
  const auto start = Clock::now();
  int dialled = 0;
  int cut = 0;
  while (Since(start) < seconds) {
    // Re-dial what has been cut, up to `count` at once.
    while (static_cast<int>(mutes.size()) < count) {
      std::string error;
      // One attacking machine, not the players' own address.
      auto mute = engine::EnetTransport::Connect("127.0.0.1", service.relay, error, "127.0.40.1");
      if (!mute)
        break;
      mutes.push_back(std::move(mute));
      ++dialled;
    }
    for (std::size_t i = 0; i < mutes.size();) {
      engine::NetTransportEvent event;
      bool gone = false;
      while (mutes[i]->Poll(event))
        gone = gone || event.type == engine::NetTransportEvent::Type::Disconnected;
      mutes[i]->Flush();
      if (gone) {
        ++cut;
        mutes.erase(mutes.begin() + static_cast<long>(i));
      } else {
        ++i;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Now a real match, the mutes still there: both seats through the HTTP side, then the relay.
  const nlohmann::json host = Call(service.http, "/matches", R"({"name":"probe","size":2})");
  const nlohmann::json guest =
      host.contains("match")
          ? Call(service.http, "/matches/" + host["match"]["id"].get<std::string>() + "/join", "")
          : nlohmann::json();
  std::string verdict = "a real match could not be made over HTTP";
  if (guest.contains("token")) {
    std::string error;
    auto hostSeat = engine::RelayTransport::Connect("127.0.0.1", service.relay, host["token"],
                                                    engine::RelayTransport::Role::Host, error);
    auto guestSeat = engine::RelayTransport::Connect("127.0.0.1", service.relay, guest["token"],
                                                     engine::RelayTransport::Role::Guest, error);
    const auto dialStart = Clock::now();
    while (hostSeat && guestSeat && Since(dialStart) < 3 &&
           !(hostSeat->Partnered() && guestSeat->Partnered())) {
      engine::NetTransportEvent event;
      for (auto* seat : {hostSeat.get(), guestSeat.get()}) {
        while (seat->Poll(event)) {
        }
        seat->Flush();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const bool paired = hostSeat && guestSeat && hostSeat->Partnered() && guestSeat->Partnered();
    char took[64];
    std::snprintf(took, sizeof took, " (%.0f ms)", Since(dialStart) * 1000);
    verdict = paired ? std::string("a real match paired at the relay") + took
                     : "a real match did NOT pair at the relay within 3 s";
  }
  char text[300];
  std::snprintf(text, sizeof text, "%d mute relay connections dialled, %d of them cut by it; %s", dialled,
                cut, verdict.c_str());
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  std::string path = "build/bocce-matchmaker";
  std::string only = "all";
  bool withRedis = false;
  Settings settings;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--service")
      path = argv[i + 1];
    else if (flag == "--attack")
      only = argv[i + 1];
    else if (flag == "--conns")
      settings.conns = std::clamp(std::atoi(argv[i + 1]), 1, 4000);
    else if (flag == "--store")
      withRedis = std::string(argv[i + 1]) == "redis";
    else if (flag == "--seconds")
      settings.seconds = std::clamp(std::atof(argv[i + 1]), 1.0, 60.0);
  }
  engine::Log::SetLevel(engine::LogLevel::Error);
  std::signal(SIGPIPE, SIG_IGN);

  const std::vector<std::pair<std::string, std::function<std::string(const Service&)>>> attacks = {
      {"slow", [&](const Service& s) { return HoldConnections(s, settings, true); }},
      {"idle", [&](const Service& s) { return HoldConnections(s, settings, false); }},
      {"headers",
       [&](const Service& s) {
         return Flood(s, "GET /matches HTTP/1.1\r\n", "X-Flood: 1\r\n", 1000000, settings.seconds);
       }},
      {"chunked",
       [&](const Service& s) {
         return Flood(s, "POST /matches HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n",
                      "1000\r\n" + std::string(4096, '{') + "\r\n", 200 * 256, settings.seconds);
       }},
      {"addresses", [&](const Service& s) { return ManyAddresses(s, 102000, 60); }},
      {"relay", [&](const Service& s) { return RelayFlood(s, 2048, settings.seconds); }},
      {"creates", [&](const Service& s) { return CreateFlood(s, settings.seconds); }},
  };
  std::printf("bocce_matchmaker_attack: %s, list %s, loopback only\n", path.c_str(),
              withRedis ? "in a redis-server of each attack's own" : "in memory");
  for (const auto& [name, attack] : attacks) {
    if (only != "all" && only != name)
      continue;
    // A fresh service for each attack, so that one's harm does not show in the next.
    const RedisServer redis = withRedis ? StartRedis() : RedisServer{};
    if (withRedis && redis.url.empty()) {
      std::fprintf(stderr, "redis-server did not start (scripts/install-deps.sh installs it)\n");
      Stop(redis.pid);
      return 1;
    }
    const Service service = Launch(path, redis.url);
    if (service.http == 0) {
      std::fprintf(stderr, "the service did not start\n");
      Stop(redis.pid);
      return 1;
    }
    Probes probes(service.http, service.pid,
                  name == "creates" ? "/matches?page=0&pageSize=10&name=nothing-like-it" : "/matches");
    const std::string what = attack(service);
    probes.Finish();
    probes.Print(name.c_str(), what);
    Stop(service.pid);
    Stop(redis.pid);
  }
  return 0;
}
