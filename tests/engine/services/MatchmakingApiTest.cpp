// The match-making interface's shapes: what one side writes the other reads back unchanged, the
// bytes each writer puts on the wire, and requests the service's readers refuse.
#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "engine/services/MatchmakingApi.h"

namespace engine {
namespace {

using Api = MatchmakingApi;

// Compares field by field through tuples of references. A field added to the struct has to be
// added on both sides here, otherwise a round trip that loses it still passes.
bool Same(const MatchmakingMatch& a, const MatchmakingMatch& b) {
  return std::tie(a.id, a.name, a.size, a.players) == std::tie(b.id, b.name, b.size, b.players);
}

// Leaves the nested match to the overload above and ties only the seat's own fields.
bool Same(const MatchmakingSeat& a, const MatchmakingSeat& b) {
  return Same(a.match, b.match) &&
         std::tie(a.token, a.relayHost, a.relayPort) == std::tie(b.token, b.relayHost, b.relayPort);
}

// The query part of a target the client wrote, as the service's router hands it on.
std::string QueryOf(const std::string& target) {
  const std::string prefix = std::string(Api::kMatchesPath) + "?";
  // EXPECT rather than ASSERT, because ASSERT needs a function returning void. A wrong prefix is
  // recorded and the function goes on to cut off the same number of bytes.
  EXPECT_EQ(target.compare(0, prefix.size(), prefix), 0) << target;
  return target.substr(prefix.size());
}

// Each check is a function of its own, so an ASSERT that fails inside it ends that case only and
// the later ones still run.
struct RoundTrip {
  const char* name;
  std::function<void()> check;
};

TEST(MatchmakingApiTest, WhatOneSideWritesTheOtherReadsBack) {
  const MatchmakingMatch first{"1", "Ann", 2, 1};
  // The harder match: the id is the largest signed 64-bit number, kept as text, the name mixes
  // two-byte UTF-8 letters with characters that are special in a URL, and the match is full. The
  // literal is split before "eh" because a hex escape takes every hex digit that follows, so the e
  // would become part of \x8C.
  const MatchmakingMatch second{"9223372036854775807",
                                "\xC5\xBDiga \xC4\x8C"
                                "eh & Bob/100%+",
                                2, 2};
  const RoundTrip cases[] = {
      {"list query",
       [] {
         // The filter holds a space, &, /, + and %, which mean something else in a query when left
         // bare, and a two-byte letter.
         const Api::ListQuery sent{3, 25, "Ann & Bob/\xC3\xA9+%"};
         Api::ListQuery read;
         std::string error;
         ASSERT_TRUE(read.Read(QueryOf(sent.Write()), error)) << error;
         EXPECT_EQ(read.page, sent.page);
         EXPECT_EQ(read.pageSize, sent.pageSize);
         EXPECT_EQ(read.name, sent.name);
       }},
      {"list query, everything",
       [] {
         // Starts from values that differ from those sent, so a reader that skips page 0 or an
         // empty name leaves 7 or "old" behind and fails. The largest page size must itself be
         // accepted.
         Api::ListQuery read{7, 7, "old"};
         std::string error;
         ASSERT_TRUE(read.Read(QueryOf(Api::ListQuery{0, Api::kMaxPageSize, ""}.Write()), error)) << error;
         EXPECT_EQ(read.page, 0);
         EXPECT_EQ(read.pageSize, Api::kMaxPageSize);
         EXPECT_EQ(read.name, "");
       }},
      {"create",
       [] {
         const Api::CreateRequest sent{
             "\xC5\xBDiga \xC4\x8C"
             "eh",
             Api::kMatchSize};
         // Starts with an empty name and size 0, so neither field can match without having been
         // read.
         Api::CreateRequest read{"", 0};
         std::string error;
         ASSERT_TRUE(read.Read(sent.Write(), error)) << error;
         EXPECT_EQ(read.name, sent.name);
         EXPECT_EQ(read.size, sent.size);
       }},
      {"seat paths",
       [] {
         for (const Api::SeatAction action :
              {Api::SeatAction::Join, Api::SeatAction::Leave, Api::SeatAction::KeepAlive}) {
           const Api::SeatPath sent{"42", action};
           // Starts at Join, so it is the Leave and KeepAlive rounds that prove the action is
           // taken from the path.
           Api::SeatPath read{"", Api::SeatAction::Join};
           ASSERT_TRUE(read.Read(sent.Write())) << sent.Write();
           EXPECT_EQ(read.id, "42");
           EXPECT_EQ(read.action, action) << sent.Write();
         }
       }},
      {"leave or keepalive",
       [] {
         const Api::SeatRequest sent{"AbCdEfGhIjKlMnOpQrStUvWxYz012345"};
         Api::SeatRequest read;
         std::string error;
         ASSERT_TRUE(read.Read(sent.Write(), error)) << error;
         EXPECT_EQ(read.token, sent.token);
       }},
      {"match list",
       [&] {
         const Api::MatchList sent{{first, second}};
         // The stale entry must be replaced, not appended to: two matches are expected afterwards,
         // not three.
         Api::MatchList read{{MatchmakingMatch{"stale", "x", 2, 1}}};
         ASSERT_TRUE(read.Read(sent.Write()));
         // Has to be an ASSERT, since the next lines index both elements.
         ASSERT_EQ(read.matches.size(), 2u);
         EXPECT_TRUE(Same(read.matches[0], first));
         EXPECT_TRUE(Same(read.matches[1], second));
       }},
      {"empty match list",
       [&] {
         Api::MatchList read{{first}};
         ASSERT_TRUE(read.Read(Api::MatchList{}.Write()));
         EXPECT_TRUE(read.matches.empty());
       }},
      {"seat",
       [&] {
         // Both ends of the 16-bit range and a usual value; port 0 is carried like the others.
         for (const std::uint16_t port : {std::uint16_t{0}, std::uint16_t{4000}, std::uint16_t{65535}}) {
           const Api::Seat sent{{second, "token-of-the-seat", "relay.example.org", port}};
           Api::Seat read;
           ASSERT_TRUE(read.Read(sent.Write())) << sent.Write();
           EXPECT_TRUE(Same(read.seat, sent.seat)) << sent.Write();
         }
       }},
      {"failure",
       [] {
         const Api::Failure sent{"name must be plain text of 1 to 64 bytes"};
         Api::Failure read;
         ASSERT_TRUE(read.Read(sent.Write()));
         EXPECT_EQ(read.error, sent.error);
       }},
      {"done is no failure",
       [] {
         // The body of a success has no error field, so the failure reader must return false for
         // it. That is what tells the two answers apart.
         Api::Failure read;
         EXPECT_FALSE(read.Read(Api::Done{}.Write()));
       }},
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(c.name);
    c.check();
  }
}

// The bytes the service and the games already exchange: a renamed field or path fails here.
TEST(MatchmakingApiTest, EachWriterPutsTheKnownBytesOnTheWire) {
  // Size comes before players here, yet the expected JSON has its keys in alphabetical order at
  // every level: id, name, players, size, and match, relay, token. The comparison is on whole
  // strings, so a change in key order fails as well.
  const MatchmakingMatch match{"7", "Bocce", 2, 1};
  // An empty filter still writes "name=". A space becomes %20 rather than +, and a two-byte letter
  // is escaped byte by byte. The byte FF never occurs in UTF-8, so the writer puts the replacement
  // character EF BF BD in its place instead of failing; that expected value is an ordinary literal
  // because a raw one would keep the escapes as text.
  const std::pair<std::string, std::string> cases[] = {
      {Api::ListQuery{0, 1, ""}.Write(), "/matches?page=0&pageSize=1&name="},
      {Api::ListQuery{2, 10, "Ann & Bob/\xC3\xA9"}.Write(),
       "/matches?page=2&pageSize=10&name=Ann%20%26%20Bob%2F%C3%A9"},
      {Api::CreateRequest{"Bocce", 2}.Write(), R"({"name":"Bocce","size":2})"},
      {Api::CreateRequest{"a\xFF", 2}.Write(), "{\"name\":\"a\xEF\xBF\xBD\",\"size\":2}"},
      {Api::SeatPath{"7", Api::SeatAction::Join}.Write(), "/matches/7/join"},
      {Api::SeatPath{"7", Api::SeatAction::Leave}.Write(), "/matches/7/leave"},
      {Api::SeatPath{"7", Api::SeatAction::KeepAlive}.Write(), "/matches/7/keepalive"},
      {Api::SeatRequest{"t"}.Write(), R"({"token":"t"})"},
      {Api::MatchList{{match}}.Write(), R"({"matches":[{"id":"7","name":"Bocce","players":1,"size":2}]})"},
      {Api::Seat{{match, "t", "127.0.0.1", 4000}}.Write(),
       R"({"match":{"id":"7","name":"Bocce","players":1,"size":2},"relay":{"host":"127.0.0.1","port":4000},"token":"t"})"},
      {Api::Done{}.Write(), R"({"ok":true})"},
      {Api::Failure{"no such match"}.Write(), R"({"error":"no such match"})"},
  };
  for (const auto& [written, expected] : cases)
    EXPECT_EQ(written, expected);
}

TEST(MatchmakingApiTest, TheServiceReadersRefuseWhatNoGameWrites) {
  struct QueryCase {
    std::string query;
    bool ok;
  };
  // An empty query is accepted, so each field is optional. Refused are a repeated field, values
  // over the limits (51 and 10001), an escaped line feed, C0 AF (an overlong form of "/", invalid
  // in UTF-8), an escape without hex digits, an unknown field and a query of nine parts.
  const QueryCase queries[] = {
      {"", true},
      {"page=1", true},
      {"name=a+b", true},
      {"page=0&page=1", false},
      {"pageSize=51", false},
      {"page=10001", false},
      {"name=%0a", false},
      {"name=%C0%AF", false},
      {"name=%zz", false},
      {"colour=red", false},
      {"a&b&c&d&e&f&g&h&i", false},
  };
  for (const QueryCase& c : queries) {
    // A fresh reader and message for each query, so nothing left by one case can decide the next.
    Api::ListQuery read;
    std::string error;
    EXPECT_EQ(read.Read(c.query, error), c.ok) << c.query;
    // The message is set exactly when the query is refused: an accepted one must leave it empty.
    EXPECT_EQ(error.empty(), c.ok) << c.query;
  }
  const std::pair<std::string, bool> bodies[] = {
      {R"({"name":"a"})", true},
      {R"({"name":"a","size":2})", true},
      {R"({"name":"a","size":3})", false},
      {R"({"name":""})", false},
      {R"({"name":"a","admin":1})", false},
      {"[1]", false},
      {"", false},
      {R"({"name":"a\u0085"})", false},
  };
  for (const auto& [body, ok] : bodies) {
    Api::CreateRequest read;
    std::string error;
    EXPECT_EQ(read.Read(body, error), ok) << body;
  }
  // One reader serves all four paths, as none of them may succeed: no action, an unknown action, a
  // part too many, and a wrong first part.
  Api::SeatPath path;
  for (const std::string bad : {"/matches/7", "/matches/7/explode", "/matches/7/join/again", "/match/7/join"})
    EXPECT_FALSE(path.Read(bad)) << bad;
  Api::SeatRequest seat;
  std::string error;
  // The field is present but null, which must give the fixed token message rather than pass as an
  // empty token.
  EXPECT_FALSE(seat.Read(R"({"token":null})", error));
  EXPECT_EQ(error, Api::SeatRequest::kBadToken);
}

}  // namespace
}  // namespace engine
