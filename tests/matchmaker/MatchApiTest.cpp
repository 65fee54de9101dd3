// The service's HTTP interface on its own: what a game sends and what bad input gets back.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/services/MatchmakingApi.h"
#include "matchmaker/MatchApi.h"
#include "matchmaker/MemoryMatchStore.h"
#include "matchmaker/RequestRateLimiter.h"
#include "matchmaker/SeatToken.h"

namespace matchmaker {
namespace {

using nlohmann::json;

// Hands requests straight to the API, with no socket between, over a memory store of its own for
// each test. The members are declared in the order they depend on each other: the store is built
// from the clock and the API from the store, and they are destroyed in reverse, so that order must
// stay. No test of this fixture moves the clock, so no match expires while one runs.
class MatchApiTest : public ::testing::Test {
 protected:
  ApiResponse Call(const std::string& method, const std::string& target, const std::string& body = "") {
    // Each call comes from the same client address, so a per-address cap counts them together. A
    // test that needs several addresses builds its own ApiRequest.
    return api_.Handle(ApiRequest{method, target, body, "10.0.0.1"});
  }
  // parse throws on a body that is not JSON, which fails the test, so using this also checks the
  // format of the answer.
  json Body(const ApiResponse& response) { return json::parse(response.body); }

  ManualClock clock_;
  MemoryMatchStore store_{clock_, 30};
  // The host and port given here are what a create answer must carry as its relay.
  MatchApi api_{store_, MatchApi::Where{"one", "127.0.0.1", 5000}};
};

TEST_F(MatchApiTest, CreateListJoinLeaveAsAGameDoes) {
  const ApiResponse created = Call("POST", "/matches", R"({"name":"Ann","size":2})");
  ASSERT_EQ(created.status, 201) << created.body;
  const json seat = Body(created);
  EXPECT_TRUE(SeatToken::WellFormed(seat["token"].get<std::string>()));
  EXPECT_EQ(seat["relay"]["host"], "127.0.0.1");
  EXPECT_EQ(seat["relay"]["port"], 5000);
  const std::string id = seat["match"]["id"];

  // An empty name filter is accepted and leaves the match in the list, although an empty name in a
  // create is refused.
  const ApiResponse listed = Call("GET", "/matches?page=0&pageSize=1&name=");
  ASSERT_EQ(listed.status, 200);
  ASSERT_EQ(Body(listed)["matches"].size(), 1u);
  EXPECT_EQ(Body(listed)["matches"][0]["name"], "Ann");

  const ApiResponse joined = Call("POST", "/matches/" + id + "/join", "{}");
  ASSERT_EQ(joined.status, 200) << joined.body;
  const json guest = Body(joined);
  EXPECT_NE(guest["token"], seat["token"]);
  // The host and the guest fill a match of two, so a further join is a conflict (409). The match
  // still exists; once it is gone the same request gives 404, as the last line shows.
  EXPECT_EQ(Call("POST", "/matches/" + id + "/join").status, 409);
  EXPECT_EQ(Body(Call("GET", "/matches"))["matches"].size(), 0u);

  const std::string hostToken = seat["token"];
  // The double braces matter: nlohmann reads a list holding one pair with a text key as an object,
  // here {"token": "..."}.
  EXPECT_EQ(Call("POST", "/matches/" + id + "/keepalive", json{{"token", hostToken}}.dump()).status, 200);
  // The guest's token is a real seat of this match, yet only the host may keep it alive.
  EXPECT_EQ(Call("POST", "/matches/" + id + "/keepalive", json{{"token", guest["token"]}}.dump()).status,
            403);
  // A freshly made token has the right form but belongs to no seat, so it gets 403 and not the 400
  // of a malformed one.
  EXPECT_EQ(Call("POST", "/matches/" + id + "/leave", json{{"token", SeatToken::Make()}}.dump()).status, 403);
  EXPECT_EQ(Call("POST", "/matches/" + id + "/leave", json{{"token", hostToken}}.dump()).status, 200);
  EXPECT_EQ(Call("POST", "/matches/" + id + "/join").status, 404);
}

// Over a cap a create is refused with the answer the game's client reports (it then waits and
// plays the computer): 429 for the creator's own cap, 503 when the whole list is full.
TEST(MatchApiCapsTest, CreatesOverTheOpenMatchCapsAreRefusedWithAClearError) {
  ManualClock clock;
  MatchStore::Caps caps;
  caps.openPerAddress = 1;
  caps.open = 2;
  MemoryMatchStore store(clock, 30, caps);
  MatchApi api(store, MatchApi::Where{"one", "127.0.0.1", 5000});
  struct Case {
    const char* address;
    int status;
    const char* error;
  };
  // The rows share one store, so their order counts. The second create is refused for its address
  // while the list holds one of two; the third fills the list; the fourth comes from an address
  // with no matches and so can fail only on the total.
  const Case cases[] = {
      {"10.0.0.1", 201, nullptr},
      {"10.0.0.1", 429, "too many open matches from this address"},
      {"10.0.0.2", 201, nullptr},
      {"10.0.0.3", 503, "the match list is full; try again later"},
  };
  for (const Case& c : cases) {
    const ApiResponse answer = api.Handle(ApiRequest{"POST", "/matches", R"({"name":"Ann"})", c.address});
    EXPECT_EQ(answer.status, c.status) << c.address << " " << answer.body;
    // A null error marks a create that succeeds, whose answer has no message to compare.
    if (c.error) {
      EXPECT_EQ(json::parse(answer.body)["error"], c.error);
    }
  }
  // Two matches remain, the two that were accepted: a refused create leaves nothing in the list.
  EXPECT_EQ(json::parse(api.Handle(ApiRequest{"GET", "/matches", "", "10.0.0.9"}).body)["matches"].size(),
            2u);
}

TEST_F(MatchApiTest, TheHealthAddressAnswersAGetAndRefusesAnythingElse) {
  const ApiResponse ok = Call("GET", engine::MatchmakingApi::kHealthPath);
  EXPECT_EQ(ok.status, 200);
  EXPECT_FALSE(ok.body.empty()) << "the online check needs a body it can read";
  // Unlike the match list, which refuses unknown query parameters, the health address answers with
  // a query attached.
  EXPECT_EQ(Call("GET", std::string(engine::MatchmakingApi::kHealthPath) + "?x=1").status, 200);
  EXPECT_EQ(Call("POST", engine::MatchmakingApi::kHealthPath, "{}").status, 405);
  EXPECT_EQ(Call("GET", "/healthz").status, 404);
}

TEST_F(MatchApiTest, EveryBadRequestGetsAClearClientError) {
  // One existing match gives the count at the end something to protect: a bad request that created
  // or removed a match would change it.
  Call("POST", "/matches", R"({"name":"Ann"})");
  struct Case {
    const char* method;
    std::string target;
    std::string body;
    int status;
  };
  // Some rows show which check wins. The 1100-character query is also an unknown parameter but
  // gets 414, and the 5000 spaces are no JSON but get 413. The id of twenty nines does not fit in
  // 64 bits. The bytes ff fe are not UTF-8, and c0 af is an overlong form of a slash, which UTF-8
  // forbids.
  const Case cases[] = {
      {"GET", "/nothing", "", 404},
      {"DELETE", "/matches", "", 405},
      {"GET", "/matches/1/join", "", 405},
      {"POST", "/matches/1/explode", "", 404},
      {"POST", "/matches/abc/join", "", 400},
      {"POST", "/matches/01/join", "", 400},
      {"POST", "/matches/99999999999999999999/join", "", 400},
      {"GET", "/matches?page=-1", "", 400},
      {"GET", "/matches?page=10001", "", 400},
      {"GET", "/matches?pageSize=0", "", 400},
      {"GET", "/matches?pageSize=51", "", 400},
      {"GET", "/matches?pageSize=1e3", "", 400},
      {"GET", "/matches?page=0&page=1", "", 400},
      {"GET", "/matches?colour=red", "", 400},
      {"GET", "/matches?name=%zz", "", 400},
      {"GET", "/matches?name=%0a", "", 400},
      {"GET", "/matches?name=" + std::string(65, 'a'), "", 400},
      {"GET", "/matches?" + std::string(1100, 'a'), "", 414},
      {"POST", "/matches", "not json", 400},
      {"POST", "/matches", "[1,2]", 400},
      {"POST", "/matches", R"({"name":""})", 400},
      {"POST", "/matches", R"({"name":12})", 400},
      {"POST", "/matches", R"({"name":"a\u0001b"})", 400},
      {"POST", "/matches", "{\"name\":\"\xff\xfe\"}", 400},
      {"POST", "/matches", "{\"name\":\"\xc0\xaf\"}", 400},
      {"POST", "/matches", R"({"name":"a","size":3})", 400},
      {"POST", "/matches", R"({"name":"a","size":"2"})", 400},
      {"POST", "/matches", R"({"name":"a","admin":true})", 400},
      {"POST", "/matches", "{\"name\":\"" + std::string(65, 'x') + "\"}", 400},
      {"POST", "/matches", std::string(5000, ' '), 413},
      {"POST", "/matches/1/leave", "{}", 400},
      {"POST", "/matches/1/leave", R"({"token":"short"})", 400},
      {"POST", "/matches/1/leave", R"({"token":"ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ"})", 400},
      {"POST", "/matches/1/keepalive", R"({"token":null})", 400},
  };
  for (const Case& c : cases) {
    const ApiResponse response = Call(c.method, c.target, c.body);
    EXPECT_EQ(response.status, c.status)
        << c.method << " " << c.target.substr(0, 60) << " " << c.body.substr(0, 60);
    // Every refusal must be a JSON object with an "error" member, whichever check turned the
    // request down.
    EXPECT_TRUE(Body(response).contains("error")) << response.body;
  }
  // Nothing above changed the list.
  EXPECT_EQ(Body(Call("GET", "/matches"))["matches"].size(), 1u);
}

TEST_F(MatchApiTest, NamesMayBeAnyLanguageAndTheFilterFindsThem) {
  ASSERT_EQ(Call("POST", "/matches", R"({"name":"Žiga Čeh"})").status, 201);
  ASSERT_EQ(Call("POST", "/matches", R"({"name":"Bob"})").status, 201);
  // %C5%BD is the UTF-8 form of Ž, so the filter has to be percent-decoded before it is compared.
  // Bob is there to show that it leaves others out.
  const json found = Body(Call("GET", "/matches?name=%C5%BDiga"));
  ASSERT_EQ(found["matches"].size(), 1u);
  EXPECT_EQ(found["matches"][0]["name"], "Žiga Čeh");
}

TEST_F(MatchApiTest, TokensAreNeverLogged) {
  std::vector<std::string> lines;
  // The log level is shared by the whole process, so the old one is kept and put back for the
  // tests that follow.
  const engine::LogLevel level = engine::Log::Level();
  engine::Log::SetLevel(engine::LogLevel::Debug);
  const auto hook = engine::Log::Message().Connect(
      [&](engine::LogLevel, const std::string& text) { lines.push_back(text); });
  const json seat = Body(Call("POST", "/matches", R"({"name":"Ann"})"));
  const std::string id = seat["match"]["id"];
  const json guest = Body(Call("POST", "/matches/" + id + "/join"));
  Call("POST", "/matches/" + id + "/leave", json{{"token", guest["token"]}}.dump());
  // The hook writes to the local `lines`, so it must be disconnected before this function returns.
  engine::Log::Message().Disconnect(hook);
  engine::Log::SetLevel(level);
  // The calls above created, joined and left, so both the host's and the guest's token went
  // through the API while the log was captured.
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find(seat["token"].get<std::string>()), std::string::npos) << line;
    EXPECT_EQ(line.find(guest["token"].get<std::string>()), std::string::npos) << line;
  }
}

TEST(RequestRateLimiterTest, CapsEachAddressOnItsOwnAndRefillsWithTime) {
  ManualClock clock;
  // A rate of 5 allows 10 requests at once. The first 30 attempts use those up, the other address
  // has an allowance of its own, and advancing the clock by 1 brings back 5, not a whole burst.
  RequestRateLimiter limiter(clock, 5);
  int allowed = 0;
  for (int i = 0; i < 30; ++i)
    allowed += limiter.Allow("10.0.0.1") ? 1 : 0;
  EXPECT_EQ(allowed, 10);  // a burst of twice the rate
  EXPECT_TRUE(limiter.Allow("10.0.0.2"));
  clock.Advance(1);
  allowed = 0;
  for (int i = 0; i < 30; ++i)
    allowed += limiter.Allow("10.0.0.1") ? 1 : 0;
  EXPECT_EQ(allowed, 5);
}

TEST(SeatTokenTest, TokensAreFreshAndWellFormedAndDigestsDiffer) {
  const std::string a = SeatToken::Make();
  const std::string b = SeatToken::Make();
  EXPECT_NE(a, b);
  EXPECT_TRUE(SeatToken::WellFormed(a));
  // One missing character makes a token malformed, and so does a letter just past the hexadecimal
  // digits in the next line.
  EXPECT_FALSE(SeatToken::WellFormed(a.substr(1)));
  EXPECT_FALSE(SeatToken::WellFormed(std::string(32, 'G')));
  EXPECT_EQ(SeatToken::Digest(a).size(), 64u);
  EXPECT_NE(SeatToken::Digest(a), SeatToken::Digest(b));
  // The published SHA-256 result for "abc". Fixing it here means that a changed digest, which
  // would no longer match the seats already stored, fails the test.
  EXPECT_EQ(SeatToken::Digest("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
}  // namespace matchmaker
