/*
 * Turns command-line arguments into MatchmakingServiceOptions. Parse walks the list once, taking a
 * flag and its value together, checks the value with Number or Whole and stores it in its field.
 * Ranges are checked while the value is still a double, before it is cast to a narrower type. The
 * first bad argument ends the walk with a message, and a rule that spans two flags is checked
 * after the loop.
 */
#include "matchmaker/MatchmakingServiceOptions.h"

#include <charconv>
#include <cmath>

#include "matchmaker/RedisMatchStore.h"

namespace matchmaker {

namespace {

// Parses the whole text as a number from `low` to `high`, both included. On a false return `value`
// may already hold the refused number, so callers must not use it.
bool Number(const std::string& text, double low, double high, double& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check refuses trailing text: "30s" stops at the "s". The finite check is there because
  // from_chars also reads "inf" and "nan".
  return error == std::errc() && end == text.data() + text.size() && std::isfinite(value) && value >= low &&
         value <= high;
}

// A port, a count: decimal digits only ("1e3" or "8080.0" are not read as numbers of their own).
bool Whole(const std::string& text, double low, double high, double& value) {
  // Signs, points, exponents and spaces all fail the digit test. Twelve digits at most are held
  // exactly by a double, so the later casts to integer types lose nothing.
  if (text.empty() || text.size() > 12 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  return Number(text, low, high, value);
}

}  // namespace

// The defaults are written out as text, so a changed default in the options or their limits needs
// the same change here.
const char* MatchmakingServiceOptions::Usage() {
  return "usage: bocce-matchmaker [flags]\n"
         "  --port N              HTTP port (default 8080; 0 picks a free one)\n"
         "  --bind ADDR           address to listen on (default 127.0.0.1; 0.0.0.0 for every interface)\n"
         "  --relay-port N        the relay's UDP port (default the HTTP port + 1)\n"
         "  --relay-host HOST     the relay's address as games are to dial it (default the bind address)\n"
         "  --instance NAME       this instance's name in a shared list (default relay-host:relay-port)\n"
         "  --redis URL           keep the list in Redis (redis://HOST[:PORT][/DB]) to share it\n"
         "  --match-ttl S         seconds a match lives without keep-alives (default 30)\n"
         "  --requests-per-second N  per client address (default 20; 0 for no cap)\n"
         "  --open-matches N      matches waiting for a guest at once, in the whole list (default 5000)\n"
         "  --open-matches-per-address N  of those, created from one client address (default 16)\n"
         "  --relay-bytes-per-second N, --relay-packets-per-second N, --relay-idle S\n"
         "                        each seat's caps and how long it may stay silent\n"
         "  --relay-connections N at most this many relay connections at once (default 2048)\n"
         "  --relay-hellos-per-address N  relay connections from one address yet to say hello (default 32)\n"
         "  --http-connections N  at most this many HTTP connections at once (default 2048)\n"
         "  --http-connections-per-address N  of those, from one client address (default 256)\n"
         "  --help\n";
}

// `args` must begin with the first flag, as a program name would be read as one. Fields without a
// flag keep what the caller put there, a repeated flag overwrites the earlier value, and after a
// failure the flags already read stay applied.
bool MatchmakingServiceOptions::Parse(const std::vector<std::string>& args,
                                      MatchmakingServiceOptions& options, bool& help, std::string& error) {
  help = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    // The one flag without a value. Parsing goes on after it, so a bad flag further along still
    // makes the call fail with `help` set.
    if (flag == "--help") {
      help = true;
      continue;
    }
    // The last argument has nothing after it, and the flag's name has not been looked at yet, so
    // the message covers both cases.
    if (i + 1 >= args.size()) {
      error = "unknown flag or missing value: " + flag;
      return false;
    }
    // Moves past the value as well, so the loop's own step lands on the next flag. Whatever
    // follows a flag is taken as its value, even if it starts with dashes.
    const std::string& value = args[++i];
    double number = 0;
    // Returns false so that a branch can set the message and leave in one statement.
    auto bad = [&] {
      error = "bad value for " + flag + ": " + value;
      return false;
    };
    if (flag == "--port") {
      if (!Whole(value, 0, 65535, number))
        return bad();
      options.port = static_cast<std::uint16_t>(number);
    } else if (flag == "--relay-port") {
      if (!Whole(value, 0, 65535, number))
        return bad();
      options.relayPort = static_cast<std::uint16_t>(number);
    } else if (flag == "--bind") {
      if (value.empty() || value.size() > 64)
        return bad();
      options.bindAddress = value;
    } else if (flag == "--relay-host") {
      // 253 characters is the longest a DNS name can be in text form.
      if (value.empty() || value.size() > 253)
        return bad();
      options.relayHost = value;
    } else if (flag == "--instance") {
      if (value.empty() || value.size() > 64)
        return bad();
      options.instance = value;
    } else if (flag == "--redis") {
      // The parsed address is dropped: this only checks the URL early. The text is kept, and Start
      // parses it again.
      RedisMatchStore::Address address;
      if (!RedisMatchStore::ParseUrl(value, address))
        return bad();
      options.redisUrl = value;
    } else if (flag == "--match-ttl") {
      // Fractions are allowed here, unlike for ports and counts: 1.5 is a valid life for a match.
      if (!Number(value, 1, 86400, number))
        return bad();
      options.matchTtlSeconds = number;
    } else if (flag == "--requests-per-second") {
      if (!Number(value, 0, 1e6, number))
        return bad();
      options.requestsPerSecond = number;
    } else if (flag == "--open-matches") {
      if (!Whole(value, 1, 1e6, number))
        return bad();
      options.openMatches.open = static_cast<std::size_t>(number);
    } else if (flag == "--open-matches-per-address") {
      if (!Whole(value, 1, 1e6, number))
        return bad();
      options.openMatches.openPerAddress = static_cast<std::size_t>(number);
    } else if (flag == "--relay-bytes-per-second") {
      if (!Number(value, 1, 1e9, number))
        return bad();
      options.relayLimits.bytesPerSecond = number;
    } else if (flag == "--relay-packets-per-second") {
      if (!Number(value, 1, 1e7, number))
        return bad();
      options.relayLimits.packetsPerSecond = number;
    } else if (flag == "--relay-idle") {
      if (!Number(value, 1, 3600, number))
        return bad();
      options.relayLimits.idleSeconds = number;
    } else if (flag == "--relay-connections") {
      // ENet allows a host no more than 4095 peers.
      if (!Whole(value, 2, 4095, number))
        return bad();
      options.maxRelayConnections = static_cast<std::size_t>(number);
    } else if (flag == "--relay-hellos-per-address") {
      if (!Whole(value, 1, 4095, number))
        return bad();
      options.relayLimits.helloPerAddress = static_cast<std::size_t>(number);
    } else if (flag == "--http-connections") {
      if (!Whole(value, 1, 60000, number))
        return bad();
      options.httpLimits.maxConnections = static_cast<std::size_t>(number);
    } else if (flag == "--http-connections-per-address") {
      if (!Whole(value, 1, 60000, number))
        return bad();
      options.httpLimits.maxConnectionsPerAddress = static_cast<std::size_t>(number);
    } else {
      // Reached only when some argument follows the unknown flag; as the last argument it is
      // reported by the check at the top of the loop.
      error = "unknown flag " + flag;
      return false;
    }
  }
  // The relay's port defaults to the HTTP port + 1, which 65535 does not have.
  if (options.port == 65535 && !options.relayPort) {
    // Checked after the loop because --relay-port may come after --port. An explicit --relay-port
    // 0 passes, since the option then holds a value.
    error = "--port 65535 leaves no port above it for the relay: give --relay-port";
    return false;
  }
  return true;
}

}  // namespace matchmaker
