// The service's command line: every value is read as written or refused with a clear error.
#include <gtest/gtest.h>

#include "matchmaker/MatchmakingServiceOptions.h"

namespace matchmaker {
namespace {

// Feeds tables of argument lists to Parse and compares the verdict, the values read and the
// presence of an error text with what each row expects. The first test covers ports and connection
// counts, the second the two caps on open matches. Each row starts from fresh options, so nothing
// read for one carries over to the next.
TEST(MatchmakingServiceOptionsTest, PortsAndCountsAreWholeNumbersInRange) {
  struct Case {
    std::vector<std::string> args;
    bool accepted;
    int port;  // when accepted
  };
  // C's strtol would read 1e3 as 1, 8080.0 as 8080, and both +80 and a blank before 80 as 80;
  // these rows demand a refusal instead. Port 65535 is accepted only beside an explicit
  // --relay-port, while 65534 passes alone. Accepted rows that do not name --port expect the
  // default, 8080.
  const Case cases[] = {
      {{"--port", "8080"}, true, 8080},
      {{"--port", "0"}, true, 0},
      {{"--port", "65534"}, true, 65534},
      {{"--port", "65535", "--relay-port", "9000"}, true, 65535},
      {{"--port", "65535"}, false, 0},
      {{"--port", "65536"}, false, 0},
      {{"--port", "1e3"}, false, 0},
      {{"--port", "8080.0"}, false, 0},
      {{"--port", "+80"}, false, 0},
      {{"--port", "-1"}, false, 0},
      {{"--port", " 80"}, false, 0},
      {{"--port", ""}, false, 0},
      {{"--relay-port", "1e3"}, false, 0},
      {{"--relay-connections", "2e3"}, false, 0},
      {{"--relay-connections", "2000"}, true, 8080},
      {{"--http-connections", "5000"}, true, 8080},
      {{"--http-connections", "5e3"}, false, 0},
      {{"--http-connections", "0"}, false, 0},
      {{"--http-connections-per-address", "1000"}, true, 8080},
      {{"--relay-hellos-per-address", "64"}, true, 8080},
      {{"--relay-hellos-per-address", "0"}, false, 0},
      {{"--http-connections-per-address", "100000"}, false, 0},
  };
  for (const Case& c : cases) {
    MatchmakingServiceOptions options;
    bool help = false;
    std::string error;
    const bool accepted = MatchmakingServiceOptions::Parse(c.args, options, help, error);
    EXPECT_EQ(accepted, c.accepted) << c.args[0] << " " << c.args[1];
    // The port is compared only when both sides say accepted, since refused rows hold a 0 that
    // means nothing.
    if (accepted && c.accepted) {
      EXPECT_EQ(options.port, c.port) << c.args[1];
    }
    if (!accepted) {
      EXPECT_FALSE(error.empty());
    }
  }
}

TEST(MatchmakingServiceOptionsTest, TheOpenMatchCapsAreReadAndZeroIsRefused) {
  MatchmakingServiceOptions defaults;
  EXPECT_EQ(defaults.openMatches.open, 5000u);
  EXPECT_EQ(defaults.openMatches.openPerAddress, 16u);
  struct Case {
    std::vector<std::string> args;
    bool accepted;
    std::size_t open;
    std::size_t perAddress;
  };
  // The first row sets both caps in one command line; the zeros in refused rows are never
  // compared.
  const Case cases[] = {
      {{"--open-matches", "200", "--open-matches-per-address", "3"}, true, 200, 3},
      {{"--open-matches", "0"}, false, 0, 0},
      {{"--open-matches-per-address", "0"}, false, 0, 0},
      {{"--open-matches", "1e4"}, false, 0, 0},
      {{"--open-matches-per-address", "-2"}, false, 0, 0},
  };
  for (const Case& c : cases) {
    MatchmakingServiceOptions options;
    bool help = false;
    std::string error;
    EXPECT_EQ(MatchmakingServiceOptions::Parse(c.args, options, help, error), c.accepted) << c.args[1];
    if (c.accepted) {
      EXPECT_EQ(options.openMatches.open, c.open);
      EXPECT_EQ(options.openMatches.openPerAddress, c.perAddress);
    } else {
      EXPECT_FALSE(error.empty());
    }
  }
}

}  // namespace
}  // namespace matchmaker
