// The HTTP reader takes requests whole or refuses them at the first byte past a bound, however
// the bytes are cut into pieces and whatever the body's encoding.
#include <gtest/gtest.h>

#include "matchmaker/HttpRequestReader.h"

namespace matchmaker {
namespace {

using Outcome = HttpRequestReader::Outcome;

// Builds `count` header lines, each ended by CRLF but without the blank line that closes a head,
// so a caller adds that itself. Headers(2) gives "X-Filler-0: 1\r\nX-Filler-1: 1\r\n"; the number
// in the name keeps the lines from being repeats of one header.
std::string Headers(int count) {
  std::string out;
  for (int i = 0; i < count; ++i)
    out += "X-Filler-" + std::to_string(i) + ": 1\r\n";
  return out;
}

// Encodes `body` in HTTP chunks of at most `piece` bytes: a 4096-byte body in pieces of 1000
// becomes four chunks headed 3e8 and a last one headed 60, which is 96 bytes in hex. `piece` must
// be above zero, or the loop would not advance. An empty body yields just the closing chunk.
std::string Chunked(const std::string& body, std::size_t piece) {
  std::string out;
  char size[32];
  for (std::size_t at = 0; at < body.size(); at += piece) {
    const std::string part = body.substr(at, piece);
    // Chunk sizes are bare hexadecimal on the wire. A 64-bit size takes at most 16 digits, so with
    // CRLF and the terminator 32 bytes are plenty.
    std::snprintf(size, sizeof size, "%zx\r\n", part.size());
    out += size + part + "\r\n";
  }
  // The zero chunk ends the body and the empty line after it ends a trailer section that holds
  // nothing.
  return out + "0\r\n\r\n";
}

struct Case {
  const char* what;
  std::string bytes;
  Outcome outcome;
  int status;        // when refused
  std::string body;  // when complete
};

// Feeds `bytes` in pieces of `piece` bytes, as a slow or fragmenting client would.
Outcome Feed(HttpRequestReader& reader, const std::string& bytes, std::size_t piece, std::size_t& taken) {
  taken = 0;
  Outcome outcome = Outcome::NeedMore;
  // Stops at the first final outcome, so `taken` tells how far the reader got. If the bytes run
  // out first, NeedMore is returned, which no case in the table expects and which therefore fails
  // the test.
  while (taken < bytes.size() && outcome == Outcome::NeedMore) {
    // substr on the view copies nothing and shortens the last piece to what is left.
    const std::string_view part = std::string_view(bytes).substr(taken, piece);
    std::size_t used = 0;
    outcome = reader.Read(part, used);
    // Counts what the reader used and not the piece length, because a request may end in the
    // middle of a piece.
    taken += used;
    if (outcome == Outcome::NeedMore && used != part.size())
      return Outcome::Refused;  // a reader that leaves bytes while it needs more would hang
  }
  return outcome;
}

TEST(HttpRequestReaderTest, EachRequestIsTakenWholeOrRefusedWithItsStatus) {
  const std::string body4k(4096, 'b');
  // Several pairs of rows sit on either side of a bound: 32 and 33 headers, bodies of 4096 and
  // 4097 bytes. The rows for 4097 and for the C800000 chunk (200 MiB) send no body bytes, so the
  // refusal must come from the announced size alone. In the trailer row the encoding header, 30
  // fillers and 3 trailers make 34, so trailers count towards the same 32 as headers.
  const Case cases[] = {
      {"a plain GET", "GET /matches HTTP/1.1\r\nHost: x\r\n\r\n", Outcome::Complete, 0, ""},
      {"a POST with a length", "POST /matches HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello", Outcome::Complete,
       0, "hello"},
      {"a POST without a length has no body", "POST /matches/1/join HTTP/1.1\r\nHost: x\r\n\r\n",
       Outcome::Complete, 0, ""},
      {"bare newlines", "GET / HTTP/1.1\nHost: x\n\n", Outcome::Complete, 0, ""},
      {"32 headers", "GET / HTTP/1.1\r\n" + Headers(32) + "\r\n", Outcome::Complete, 0, ""},
      {"the 33rd header", "GET / HTTP/1.1\r\n" + Headers(33) + "\r\n", Outcome::Refused, 431, ""},
      {"a head past 8 KiB", "GET / HTTP/1.1\r\nX-Long: " + std::string(9000, 'a') + "\r\n\r\n",
       Outcome::Refused, 431, ""},
      {"a request line past 8 KiB", "GET /" + std::string(9000, 'a') + " HTTP/1.1\r\n\r\n", Outcome::Refused,
       414, ""},
      {"a 4 KiB body", "POST / HTTP/1.1\r\nContent-Length: 4096\r\n\r\n" + body4k, Outcome::Complete, 0,
       body4k},
      {"a body one byte too long", "POST / HTTP/1.1\r\nContent-Length: 4097\r\n\r\n", Outcome::Refused, 413,
       ""},
      {"a chunked 4 KiB body",
       "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n" + Chunked(body4k, 1000), Outcome::Complete, 0,
       body4k},
      {"a chunked body one byte too long",
       "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n" + Chunked(body4k + "b", 1000),
       Outcome::Refused, 413, ""},
      {"one huge chunk", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nC800000\r\n", Outcome::Refused,
       413, ""},
      {"a chunk size past 64 bits",
       "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFFFFFFFFFFFFFF\r\n", Outcome::Refused, 413,
       ""},
      {"a chunk size that is no number", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n",
       Outcome::Refused, 400, ""},
      {"a chunk longer than it says",
       "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nabc\r\n0\r\n\r\n", Outcome::Refused, 400,
       ""},
      {"trailers past the header count",
       "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n" + Headers(30) + "\r\n0\r\n" + Headers(3) + "\r\n",
       Outcome::Refused, 431, ""},
      {"both a length and chunked",
       "POST / HTTP/1.1\r\nContent-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n", Outcome::Refused, 400,
       ""},
      {"two different lengths", "POST / HTTP/1.1\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\n",
       Outcome::Refused, 400, ""},
      {"a length with a sign", "POST / HTTP/1.1\r\nContent-Length: +3\r\n\r\n", Outcome::Refused, 400, ""},
      {"another encoding", "POST / HTTP/1.1\r\nTransfer-Encoding: gzip\r\n\r\n", Outcome::Refused, 501, ""},
      {"another version", "GET / HTTP/2.0\r\n\r\n", Outcome::Refused, 505, ""},
      {"no version", "GET /\r\n\r\n", Outcome::Refused, 400, ""},
      {"a header without a colon", "GET / HTTP/1.1\r\nnonsense\r\n\r\n", Outcome::Refused, 400, ""},
  };
  for (const Case& c : cases) {
    // One byte at a time cuts between every CR and LF, seven bytes cuts lines and chunk sizes at
    // uneven places, and 1 MiB hands each case over in a single piece.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{1} << 20}) {
      // A fresh reader for each run, so nothing is carried over from the previous case. The
      // default limits are the ones the table's bounds are written against.
      HttpRequestReader reader{HttpRequestReader::Limits{}};
      std::size_t taken = 0;
      const Outcome outcome = Feed(reader, c.bytes, piece, taken);
      EXPECT_EQ(outcome, c.outcome) << c.what << " in pieces of " << piece;
      // Status and body are compared only when the outcome is the expected one; a wrong outcome
      // has already been reported above.
      if (outcome == Outcome::Refused && c.outcome == Outcome::Refused) {
        EXPECT_EQ(reader.RefusalStatus(), c.status) << c.what << ": " << reader.RefusalReason();
      }
      if (outcome == Outcome::Complete && c.outcome == Outcome::Complete) {
        EXPECT_EQ(reader.Request().body, c.body) << c.what;
        // Each complete case ends with the last byte of its request, so a smaller count would mean
        // that the reader stopped early.
        EXPECT_EQ(taken, c.bytes.size()) << c.what;
      }
    }
  }
}

TEST(HttpRequestReaderTest, AFloodIsRefusedLongBeforeItEnds) {
  // A million header lines, or a chunked body of megabytes: the reader stops within its caps.
  std::string headers = "GET / HTTP/1.1\r\n" + Headers(100000);
  // 4 MiB in chunks of 512 bytes, none of which is too large by itself; only the running total can
  // exceed the bound.
  std::string chunked =
      "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n" + Chunked(std::string(1 << 22, 'c'), 512);
  for (const std::string* flood : {&headers, &chunked}) {
    HttpRequestReader reader{HttpRequestReader::Limits{}};
    std::size_t taken = 0;
    EXPECT_EQ(Feed(reader, *flood, 4096, taken), Outcome::Refused);
    // Both floods pass their bound within the first two pieces of 4096. The 33rd header line ends
    // after some 530 bytes, and the ninth chunk, which would take the body past 4096, is announced
    // after about 4200.
    EXPECT_LT(taken, std::size_t{16 * 1024});
  }
}

TEST(HttpRequestReaderTest, PipelinedRequestsAreTakenOneAtATimeAndKeepAliveFollowsTheVersion) {
  const std::string two = "GET /a HTTP/1.1\r\n\r\nGET /b HTTP/1.0\r\n\r\n";
  HttpRequestReader reader{HttpRequestReader::Limits{}};
  std::size_t used = 0;
  // The reader is given both requests but must stop at the end of the first; `used` is then where
  // the second one starts.
  ASSERT_EQ(reader.Read(two, used), Outcome::Complete);
  EXPECT_EQ(reader.Request().target, "/a");
  EXPECT_TRUE(reader.Request().keepAlive);
  // The same reader serves the next request on a connection, and Reset comes between the two.
  reader.Reset();
  std::size_t more = 0;
  ASSERT_EQ(reader.Read(std::string_view(two).substr(used), more), Outcome::Complete);
  EXPECT_EQ(reader.Request().target, "/b");
  EXPECT_FALSE(reader.Request().keepAlive);
  // The two counts add up to the whole input: no byte was skipped or taken twice.
  EXPECT_EQ(used + more, two.size());

  reader.Reset();
  // A Connection header overrides the version's default in both directions: close on 1.1 here,
  // Keep-Alive on 1.0 below.
  ASSERT_EQ(reader.Read("GET / HTTP/1.1\r\nConnection: close\r\n\r\n", used), Outcome::Complete);
  EXPECT_FALSE(reader.Request().keepAlive);
  reader.Reset();
  ASSERT_EQ(reader.Read("GET / HTTP/1.0\r\nConnection: Keep-Alive\r\n\r\n", used), Outcome::Complete);
  EXPECT_TRUE(reader.Request().keepAlive);
}

}  // namespace
}  // namespace matchmaker
