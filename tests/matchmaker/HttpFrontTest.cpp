// The HTTP front's connection caps: per client address and in total; a connection over a cap is
// closed at once and the others are answered as before.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "matchmaker/HttpFront.h"
#include "matchmaker/RawHttpClient.h"

namespace matchmaker {
namespace {

using testing::RawHttpClient;
using testing::StatusOf;

const std::string kGet = "GET / HTTP/1.1\r\n\r\n";

std::unique_ptr<HttpFront> Started(HttpFront::Limits limits) {
  auto front =
      std::make_unique<HttpFront>(limits, [](const HttpRequest& request, const std::string& address) {
        return HttpResponse{200, "{\"from\":\"" + address + "\",\"target\":\"" + request.target + "\"}", 0};
      });
  std::string error;
  EXPECT_TRUE(front->Listen("127.0.0.1", 0, error)) << error;
  front->Start();
  return front;
}

// `count` connections, the i-th from `from(i)`, each answered once and then held open; it stops
// at the first that is not answered.
std::vector<std::unique_ptr<RawHttpClient>> Served(HttpFront& front, int count,
                                                   const std::function<std::string(int)>& from) {
  std::vector<std::unique_ptr<RawHttpClient>> held;
  for (int i = 0; i < count; ++i) {
    auto client = std::make_unique<RawHttpClient>(front.Port(), from(i));
    if (!client->Send(kGet) || StatusOf(client->ReadResponse(2.0)) != 200)
      break;
    held.push_back(std::move(client));
  }
  return held;
}

TEST(HttpFrontTest, AnAddressOverItsCapIsClosedWhileOtherAddressesAreServed) {
  HttpFront::Limits limits;
  limits.maxConnectionsPerAddress = 3;
  auto front = Started(limits);
  auto held = Served(*front, 3, [](int) { return std::string("127.0.0.2"); });
  ASSERT_EQ(held.size(), 3u);
  RawHttpClient fourth(front->Port(), "127.0.0.2");
  EXPECT_TRUE(fourth.ClosedWithin(2.0));
  RawHttpClient other(front->Port(), "127.0.0.3");
  ASSERT_TRUE(other.Send(kGet));
  const std::string answer = other.ReadResponse(2.0);
  EXPECT_EQ(StatusOf(answer), 200);
  EXPECT_NE(answer.find("\"from\":\"127.0.0.3\""), std::string::npos) << answer;
  // A slot given back is free again.
  held.pop_back();
  bool served = false;
  for (int attempt = 0; attempt < 50 && !served; ++attempt) {
    RawHttpClient again(front->Port(), "127.0.0.2");
    served = again.Send(kGet) && StatusOf(again.ReadResponse(0.2)) == 200;
  }
  EXPECT_TRUE(served);
  EXPECT_GE(front->Counters().refusedOverCap.load(), 1u);
}

TEST(HttpFrontTest, TheTotalCapHoldsAcrossAddresses) {
  HttpFront::Limits limits;
  limits.maxConnections = 4;
  auto front = Started(limits);
  auto held = Served(*front, 4, [](int i) { return "127.0.2." + std::to_string(i + 1); });
  ASSERT_EQ(held.size(), 4u);
  RawHttpClient fifth(front->Port(), "127.0.2.9");
  EXPECT_TRUE(fifth.ClosedWithin(2.0));
  EXPECT_EQ(front->OpenConnections(), 4u);
}

TEST(HttpFrontTest, AnIdleConnectionIsClosedAfterItsIdleTime) {
  HttpFront::Limits limits;
  limits.idleSeconds = 0.2;
  auto front = Started(limits);
  RawHttpClient idle(front->Port());
  ASSERT_TRUE(idle.Send(kGet));
  ASSERT_EQ(StatusOf(idle.ReadResponse(2.0)), 200);
  EXPECT_TRUE(idle.ClosedWithin(3.0));
  EXPECT_EQ(front->Counters().deadlineCloses.load(), 1u);
}

}  // namespace
}  // namespace matchmaker
