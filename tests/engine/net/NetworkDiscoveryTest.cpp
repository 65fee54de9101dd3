#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/net/NetworkDiscovery.h"

namespace engine {
namespace {

// A port of its own per test process, so that parallel runs do not hear each other.
std::uint16_t TestPort() {
  return static_cast<std::uint16_t>(40000 + ::getpid() % 20000);
}

NetworkDiscoverySettings TestSettings() {
  NetworkDiscoverySettings s;
  s.port = TestPort();
  return s;
}

std::vector<std::uint8_t> Header(const NetworkDiscoverySettings& s) {
  std::string error;
  return NetworkDiscovery::Encode(s, "", error);
}

TEST(NetworkDiscoveryTest, DatagramIsTheHeaderThenTheTextInUtf16LittleEndian) {
  NetworkDiscoverySettings s;
  s.key = 0x01020304;
  s.version = 7;
  s.subVersion = 9;
  std::string error;
  // "A", U+0000, e-acute, and one character outside the basic plane (a surrogate pair).
  const std::vector<std::uint8_t> d =
      NetworkDiscovery::Encode(s, std::string("A\0\xC3\xA9\xF0\x9F\x8E\xB3", 8), error);
  const std::vector<std::uint8_t> expected = {0x04, 0x03, 0x02, 0x01, 7, 0,    9,    0,    'A',
                                              0,    0,    0,    0xE9, 0, 0x3C, 0xD8, 0xB3, 0xDF};
  EXPECT_EQ(d, expected) << error;
  const NetworkDiscovery::Decoded back = NetworkDiscovery::Decode(s, d);
  EXPECT_EQ(back.status, NetworkDiscovery::DecodeStatus::Ok);
  EXPECT_EQ(back.text, std::string("A\0\xC3\xA9\xF0\x9F\x8E\xB3", 8));
}

TEST(NetworkDiscoveryTest, EncodeRefusesTextThatIsNotUtf8OrDoesNotFit) {
  const NetworkDiscoverySettings s;
  std::string error;
  EXPECT_TRUE(NetworkDiscovery::Encode(s, "\xC3(", error).empty());
  EXPECT_NE(error.find("UTF-8"), std::string::npos);
  // 512 code units fill the 1024 bytes exactly; one more does not fit.
  EXPECT_EQ(NetworkDiscovery::Encode(s, std::string(512, 'x'), error).size(),
            NetworkDiscovery::kHeaderBytes + 1024);
  error.clear();
  EXPECT_TRUE(NetworkDiscovery::Encode(s, std::string(513, 'x'), error).empty());
  EXPECT_NE(error.find("1024"), std::string::npos);
}

TEST(NetworkDiscoveryTest, DecodeSortsOutOtherProgramsAndBadDatagrams) {
  const NetworkDiscoverySettings s;
  const std::vector<std::uint8_t> header = Header(s);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> datagram;
    NetworkDiscovery::DecodeStatus status;
  };
  auto with = [&](std::vector<std::uint8_t> tail) {
    std::vector<std::uint8_t> d = header;
    d.insert(d.end(), tail.begin(), tail.end());
    return d;
  };
  std::vector<std::uint8_t> otherKey = with({'A', 0});
  otherKey[0] ^= 1;
  std::vector<std::uint8_t> otherVersion = with({'A', 0});
  otherVersion[4] = 2;
  std::vector<std::uint8_t> otherSubVersion = with({'A', 0});
  otherSubVersion[6] = 2;
  const Case cases[] = {
      {"empty", {}, NetworkDiscovery::DecodeStatus::NotOurs},
      {"shorter than a header",
       {header.begin(), header.begin() + 5},
       NetworkDiscovery::DecodeStatus::NotOurs},
      {"another key", otherKey, NetworkDiscovery::DecodeStatus::NotOurs},
      {"another version", otherVersion, NetworkDiscovery::DecodeStatus::NotOurs},
      {"another sub-version", otherSubVersion, NetworkDiscovery::DecodeStatus::NotOurs},
      {"header alone", header, NetworkDiscovery::DecodeStatus::Ok},
      {"odd byte count", with({'A', 0, 'B'}), NetworkDiscovery::DecodeStatus::BadText},
      {"lone high surrogate", with({0x3C, 0xD8, 'A', 0}), NetworkDiscovery::DecodeStatus::BadText},
      {"high surrogate at the end", with({'A', 0, 0x3C, 0xD8}), NetworkDiscovery::DecodeStatus::BadText},
      {"lone low surrogate", with({0xB3, 0xDF}), NetworkDiscovery::DecodeStatus::BadText},
      {"1024 bytes", with(std::vector<std::uint8_t>(1024, 'a')), NetworkDiscovery::DecodeStatus::Ok},
      {"1026 bytes", with(std::vector<std::uint8_t>(1026, 'a')), NetworkDiscovery::DecodeStatus::TooLong},
  };
  for (const Case& c : cases) {
    const NetworkDiscovery::Decoded d = NetworkDiscovery::Decode(s, c.datagram);
    EXPECT_EQ(d.status, c.status) << c.what;
    if (d.status == NetworkDiscovery::DecodeStatus::BadText ||
        d.status == NetworkDiscovery::DecodeStatus::TooLong)
      EXPECT_FALSE(d.error.empty()) << c.what;
  }
}

// Broadcasts raw bytes to the discovery port on loopback, as any program on the network could
// (a unicast datagram would reach only one of the listeners that share the port).
void SendRaw(std::uint16_t port, const std::vector<std::uint8_t>& bytes) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(fd, 0);
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(0x7FFFFFFFu);  // 127.255.255.255
  EXPECT_EQ(::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to),
            static_cast<ssize_t>(bytes.size()));
  ::close(fd);
}

struct Heard {
  std::string from;
  std::string text;
};

// A broadcaster and two listeners on this machine's loopback broadcast address, on a clock the
// test drives: every listener hears each announcement once per interval, and a listener that
// refuses bad datagrams goes on hearing good ones.
TEST(NetworkDiscoveryTest, ListenersHearEachAnnouncementOncePerIntervalOnLoopback) {
  const NetworkDiscoverySettings s = TestSettings();
  NetworkDiscovery first(s), second(s), broadcaster(s);
  std::vector<Heard> heardFirst, heardSecond;
  first.SetHandler([&](const std::string& from, const std::string& text) {
    heardFirst.push_back({from, text});
  });
  second.SetHandler([&](const std::string& from, const std::string& text) {
    heardSecond.push_back({from, text});
  });
  std::string error;
  ASSERT_TRUE(first.StartAsListener(error)) << error;
  ASSERT_TRUE(second.StartAsListener(error)) << error;
  ASSERT_TRUE(
      broadcaster.StartAsBroadcaster({{"127.0.0.1", "127.255.255.255", std::string("hello\0", 6)}}, error))
      << error;
  EXPECT_TRUE(broadcaster.IsBroadcaster());
  EXPECT_FALSE(broadcaster.IsListener());

  // Frames at 10 per second for 3.5 seconds: announcements at 0, 1, 2 and 3.
  for (int frame = 0; frame <= 35; ++frame) {
    const double now = 100.0 + frame * 0.1 + 0.005;
    broadcaster.Update(now);
    first.Update(now);
    second.Update(now);
  }
  EXPECT_EQ(broadcaster.Stats().sent, 4u);
  ASSERT_EQ(heardFirst.size(), 4u);
  EXPECT_EQ(heardSecond.size(), 4u);
  EXPECT_EQ(heardFirst[0].from, "127.0.0.1");
  EXPECT_EQ(heardFirst[0].text, std::string("hello\0", 6));

  // Another program's datagram is passed over; a long one and a broken one are refused.
  SendRaw(s.port, {'n', 'o', 't', ' ', 'o', 'u', 'r', 's', 0, 0});
  std::vector<std::uint8_t> tooLong = Header(s);
  tooLong.resize(tooLong.size() + 1500, 'a');
  SendRaw(s.port, tooLong);
  std::vector<std::uint8_t> odd = Header(s);
  odd.push_back('a');
  SendRaw(s.port, odd);
  broadcaster.Update(104.5);
  first.Update(104.5);
  EXPECT_EQ(first.Stats().notOurs, 1u);
  EXPECT_EQ(first.Stats().refused, 2u);
  EXPECT_EQ(heardFirst.size(), 5u) << "the announcement after the refused datagrams";

  // Stopped, it sends nothing more.
  broadcaster.Stop();
  broadcaster.Update(106.0);
  first.Update(106.0);
  EXPECT_EQ(heardFirst.size(), 5u);
}

TEST(NetworkDiscoveryTest, BroadcasterNeedsAnAnnouncementThatFits) {
  const NetworkDiscoverySettings s = TestSettings();
  NetworkDiscovery d(s);
  std::string error;
  EXPECT_FALSE(d.StartAsBroadcaster({}, error));
  EXPECT_FALSE(d.StartAsBroadcaster({{"", "127.255.255.255", std::string(600, 'x')}}, error));
  EXPECT_FALSE(d.StartAsBroadcaster({{"", "not an address", "x"}}, error));
  EXPECT_FALSE(d.IsBroadcaster());
}

}  // namespace
}  // namespace engine
