// A device of its own on a test network, for the scripts in tests/netns/:
//
//   bocce_discovery_probe listen SECONDS
//     listens as the lobby does and prints "heard NAME IP:PORT" for every announcement the
//     game's listener accepts, then "accepted A refused R unparsable U".
//   bocce_discovery_probe rogue SECONDS VICTIM_IP
//     four times a second broadcasts what a careless or hostile device might: an announcement
//     that sends players to VICTIM_IP, one for another port, one that is not JSON, one cut short,
//     one whose name is too long, and datagrams too long or of an odd length, to its network's
//     broadcast address.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/net/NetworkDiscovery.h"
#include "engine/services/MemoryAnalytics.h"
#include "net/DiscoveryConfig.h"
#include "net/MatchMaker.h"
#include "net/Network.h"
#include "net/NetworkDiscoveryClient.h"

namespace {

using Clock = std::chrono::steady_clock;

int Listen(double seconds) {
  auto recorder = std::make_unique<engine::MemoryAnalytics>();
  engine::MemoryAnalytics* analytics = recorder.get();
  engine::Analytics::Install(std::move(recorder));
  int refused = 0;
  engine::ScopedConnection<engine::LogLevel, const std::string&> logged(
      engine::Log::Message(), [&](engine::LogLevel, const std::string& text) {
        if (text.find("refused") != std::string::npos)
          ++refused;
      });
  engine::Runtime runtime;
  runtime.MakeCurrent();
  bocce::NetworkDiscoveryClient& listener =
      runtime.CreateObject("Lobby").AddComponent<bocce::NetworkDiscoveryClient>();
  int accepted = 0;
  listener.ServerFound().Connect([&](const bocce::LanHostAnnouncement& s) {
    ++accepted;
    std::printf("heard %s %s:%d\n", s.PlayerName.c_str(), s.Ip.c_str(), s.Port);
    std::fflush(stdout);
  });
  std::printf("listening on %s\n", bocce::Network::LocalIpAddress().c_str());
  std::fflush(stdout);
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < end) {
    runtime.Step(0.01);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::printf("accepted %d refused %d unparsable %zu\n", accepted, refused, analytics->Events().size());
  engine::Analytics::Install(nullptr);
  return 0;
}

int Rogue(double seconds, const std::string& victim) {
  const engine::NetworkDiscoverySettings& settings = bocce::DiscoveryConfig::Settings();
  const std::string me = bocce::Network::LocalIpAddress();
  const int port = bocce::MatchMaker::Port();
  std::vector<std::vector<std::uint8_t>> datagrams;
  std::string error;
  for (const std::string& text : {
           bocce::LanHostAnnouncement("Rogue", victim, port).Payload(),
           bocce::LanHostAnnouncement("Rogue", me, port + 1).Payload(),
           std::string("this is not JSON") + '\0',
           std::string(R"({"PlayerName":"Rogue","Ip":")") + me,
           R"({"PlayerName":")" + std::string(bocce::LanHostAnnouncement::kMaxPlayerNameUnits + 1, 'r') +
               R"(","Port":)" + std::to_string(port) + R"(,"Ip":")" + me + "\"}",
       }) {
    datagrams.push_back(engine::NetworkDiscovery::Encode(settings, text, error));
    if (datagrams.back().empty()) {
      std::fprintf(stderr, "rogue: %s\n", error.c_str());
      return 1;
    }
  }
  std::vector<std::uint8_t> tooLong = engine::NetworkDiscovery::Encode(settings, "", error);
  tooLong.resize(tooLong.size() + 1400, 'x');
  datagrams.push_back(tooLong);
  std::vector<std::uint8_t> odd = engine::NetworkDiscovery::Encode(settings, "{}", error);
  odd.push_back('x');
  datagrams.push_back(odd);

  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(settings.port);
  // The network's own broadcast address: a test namespace has no route for 255.255.255.255.
  const std::vector<bocce::Network::BroadcastNetwork> networks = bocce::Network::BroadcastNetworks();
  if (networks.empty()) {
    std::fputs("rogue: no network to broadcast on\n", stderr);
    return 1;
  }
  ::inet_pton(AF_INET, networks.front().broadcast.c_str(), &to.sin_addr);
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  int rounds = 0;
  while (Clock::now() < end) {
    for (const auto& d : datagrams) {
      if (::sendto(fd, d.data(), d.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) < 0) {
        std::perror("rogue: sendto");
        return 1;
      }
    }
    ++rounds;
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  ::close(fd);
  std::printf("sent %d rounds of %zu\n", rounds, datagrams.size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetLevel(engine::LogLevel::Warning);
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "listen")
    return Listen(std::stod(args[1]));
  if (args.size() == 3 && args[0] == "rogue")
    return Rogue(std::stod(args[1]), args[2]);
  std::fputs("usage: bocce_discovery_probe listen SECONDS | rogue SECONDS VICTIM_IP\n", stderr);
  return 2;
}
