// The match-making client's readers of the service's answers: what counts as a seat, a list or a
// failure, and what the failure says.
#include <gtest/gtest.h>

#include "engine/services/MatchmakingClient.h"

namespace engine {
namespace {

// Builds an answer that did arrive, whatever its status. A request that got no answer is shown
// further down by an HttpResponse with only its error set.
HttpResponse Answer(long status, std::string body) {
  HttpResponse response;
  response.received = true;
  response.status = status;
  response.body = std::move(body);
  return response;
}

TEST(MatchmakingClientTest, ReadsASeatOnlyWhenEveryPartIsThere) {
  // Lists size before players, unlike the service's writer, so the reader must not depend on key
  // order.
  const std::string match = R"("match":{"id":"7","name":"Bocce","size":2,"players":1})";
  struct Case {
    long status;
    std::string body;
    bool ok;
  };
  // Both 200 and 201 count as success. Ports outside 16 bits must be refused, not wrapped: 70000
  // would turn into 4464 and -1 into 65535. A missing token, a missing host and an empty match id
  // each spoil the whole seat.
  const Case cases[] = {
      {201, "{" + match + R"(,"token":"t","relay":{"host":"127.0.0.1","port":4000}})", true},
      {200, "{" + match + R"(,"token":"t","relay":{"host":"127.0.0.1","port":4000}})", true},
      {201, "{" + match + R"(,"relay":{"host":"127.0.0.1","port":4000}})", false},
      {201, "{" + match + R"(,"token":"t","relay":{"host":"127.0.0.1","port":70000}})", false},
      {201, "{" + match + R"(,"token":"t","relay":{"host":"127.0.0.1","port":-1}})", false},
      {201, "{" + match + R"(,"token":"t","relay":{"port":4000}})", false},
      {201, R"({"match":{"id":"","name":"x"},"token":"t","relay":{"host":"h","port":1}})", false},
      {201, "not json", false},
      {409, R"({"error":"the match is full"})", false},
  };
  for (const Case& c : cases) {
    MatchmakingSeat seat;
    std::string info;
    EXPECT_EQ(MatchmakingClient::ReadSeat(Answer(c.status, c.body), seat, info), c.ok) << c.body;
    // The seat is checked only after a success; what a failed read leaves in it is not laid down
    // here.
    if (c.ok) {
      EXPECT_EQ(seat.match.id, "7");
      EXPECT_EQ(seat.relayPort, 4000);
      EXPECT_EQ(seat.token, "t");
    }
  }
  MatchmakingSeat seat;
  std::string info;
  EXPECT_FALSE(MatchmakingClient::ReadSeat(Answer(409, R"({"error":"the match is full"})"), seat, info));
  // The text joins the HTTP status with the error field of the body.
  EXPECT_EQ(info, "status 409: the match is full");
  HttpResponse none;
  none.error = "Couldn't connect to server";
  EXPECT_FALSE(MatchmakingClient::ReadSeat(none, seat, info));
  // Only the transport's own words are looked for, so the text around them may change.
  EXPECT_NE(info.find("Couldn't connect"), std::string::npos);
}

TEST(MatchmakingClientTest, AListKeepsTheReadableMatchesAndEscapesTheFilter) {
  std::vector<MatchmakingMatch> matches;
  std::string info;
  // Four entries give three matches: the one without an id is dropped, while the one whose size is
  // the text "two" is kept and reads as size 2.
  ASSERT_TRUE(MatchmakingClient::ReadList(
      Answer(
          200,
          R"({"matches":[{"id":"1","name":"a"},{"name":"no id"},{"id":"2","name":"b","players":2},{"id":"3","name":"c","size":"two"}]})"),
      matches, info));
  ASSERT_EQ(matches.size(), 3u);
  EXPECT_EQ(matches[2].size, 2);
  EXPECT_EQ(matches[1].id, "2");
  EXPECT_EQ(matches[1].players, 2);
  // An object where the array belongs fails the whole list, and so does a 503, even though its
  // body is valid JSON.
  EXPECT_FALSE(MatchmakingClient::ReadList(Answer(200, R"({"matches":{}})"), matches, info));
  EXPECT_FALSE(MatchmakingClient::ReadList(Answer(503, "{}"), matches, info));
  EXPECT_EQ(MatchmakingClient::Escape("Ann & Bob/é"), "Ann%20%26%20Bob%2F%C3%A9");
}

}  // namespace
}  // namespace engine
