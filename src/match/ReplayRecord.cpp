/*
 * Turns a match record into JSON text and back. Reading goes through small typed readers that
 * check presence, type and range and throw at the first problem; the record is built locally, so a
 * caller gets either a completely read one or nullopt with a message in `error`. Writer and reader
 * share no list of fields, so a name or spelling changed in one must be changed in the other.
 */
#include "match/ReplayRecord.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>

#include "match/Player.h"

namespace bocce {

// At 50 steps a second, the longest aim is 30 s (3D, or two 2D presses of 15 s), so the bound must
// be at least 2 * 50 * 30 = 3000.
static_assert(ReplayRecord::kMostStepsPerThrow >=
                  2 * 50 * std::max(Player::kAim3DSeconds, 2 * Player::kAim2DSeconds),
              "the bound on a throw's steps must stay twice the longest aiming countdown");

namespace {

using Json = nlohmann::json;

constexpr std::string_view SideName(BallOwner side) {
  switch (side) {
    case BallOwner::Server:
      return "server";
    case BallOwner::Client:
      return "client";
    case BallOwner::None:
      break;
  }
  return "none";
}

// The inverse of SideName. An unknown word gives nullopt, which keeps it apart from "none", a
// valid answer.
std::optional<BallOwner> ParseSide(const std::string& name) {
  if (name == "server")
    return BallOwner::Server;
  if (name == "client")
    return BallOwner::Client;
  if (name == "none")
    return BallOwner::None;
  return std::nullopt;
}

// Widening a float to JSON's double is exact, so Vector gets the same float back when it narrows
// the number again.
Json Vec(const glm::vec3& v) {
  return Json::array({v.x, v.y, v.z});
}

// Hashes are written as hexadecimal text: JSON readers elsewhere keep numbers as doubles, which
// hold 53 bits of a 64-bit hash.
std::string Hex(std::uint64_t value) {
  // Sixteen digits and the terminating zero; 255 becomes 00000000000000ff.
  char text[17];
  std::snprintf(text, sizeof text, "%016" PRIx64, value);
  return text;
}

// Each reader throws a message naming the field; FromJson turns it into the error.
struct BadField {
  std::string what;
};

// The reference points into `object`, so the document must outlive it. A parent that is not an
// object is reported as a missing field: "map": 3 fails as missing "index".
const Json& Field(const Json& object, const char* name) {
  if (!object.is_object() || !object.contains(name))
    throw BadField{std::string("missing \"") + name + "\""};
  return object.at(name);
}

std::string String(const Json& object, const char* name) {
  const Json& v = Field(object, name);
  if (!v.is_string())
    throw BadField{std::string("\"") + name + "\" is not text"};
  return v.get<std::string>();
}

bool Bool(const Json& object, const char* name) {
  const Json& v = Field(object, name);
  if (!v.is_boolean())
    throw BadField{std::string("\"") + name + "\" is not true or false"};
  return v.get<bool>();
}

std::int64_t Integer(const Json& object, const char* name, std::int64_t min, std::int64_t max);

// Only a count above the bound gets the message of its own; a negative, fractional or absent one
// falls through to the errors of Integer.
std::int64_t Steps(const Json& throwObject) {
  const Json& v = Field(throwObject, "steps");
  if (v.is_number_integer() && v.is_number_unsigned() &&
      v.get<std::uint64_t>() > static_cast<std::uint64_t>(ReplayRecord::kMostStepsPerThrow)) {
    throw BadField{"a throw claims " + std::to_string(v.get<std::uint64_t>()) +
                   " steps, more than the longest turn takes (" +
                   std::to_string(ReplayRecord::kMostStepsPerThrow) + " steps of 0.02 s)"};
  }
  return Integer(throwObject, "steps", 0, ReplayRecord::kMostStepsPerThrow);
}

std::int64_t Integer(const Json& object, const char* name, std::int64_t min, std::int64_t max) {
  const Json& v = Field(object, name);
  if (!v.is_number_integer())
    throw BadField{std::string("\"") + name + "\" is not a whole number"};
  // An unsigned value above `max` is replaced by max + 1 before it can turn negative as a signed
  // number: with a max of 1000, 18446744073709551615 becomes 1001 and fails the range check. This
  // needs a `max` that is not negative and lies below the largest int64.
  const std::int64_t n = v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(max)
                             ? max + 1
                             : v.get<std::int64_t>();
  if (n < min || n > max)
    throw BadField{std::string("\"") + name + "\" is out of range"};
  return n;
}

glm::vec3 Vector(const Json& object, const char* name) {
  const Json& v = Field(object, name);
  if (!v.is_array() || v.size() != 3)
    throw BadField{std::string("\"") + name + "\" is not three numbers"};
  glm::vec3 out(0.0f);
  for (int i = 0; i < 3; ++i) {
    const Json& c = v.at(static_cast<std::size_t>(i));
    // Finite as the float it is played with, not only as the double JSON reads.
    if (!c.is_number() || !std::isfinite(c.get<double>()) ||
        std::abs(c.get<double>()) > static_cast<double>(std::numeric_limits<float>::max()))
      throw BadField{std::string("\"") + name + "\" holds a value that is not a finite number"};
    // The range check above keeps this narrowing defined: 1e39 is a finite double but exceeds the
    // largest float, about 3.4e38, and is refused.
    out[i] = static_cast<float>(c.get<double>());
  }
  return out;
}

BallOwner Side(const Json& object, const char* name) {
  const std::optional<BallOwner> side = ParseSide(String(object, name));
  if (!side)
    throw BadField{std::string("\"") + name + "\" is not server, client or none"};
  return *side;
}

std::uint64_t Hash(const Json& object, const char* name) {
  const std::string text = String(object, name);
  // Sixteen digits are the most that fit 64 bits, so stoull cannot overflow, and the digit check
  // keeps out the sign, spaces and 0x prefix it would accept. Shorter text passes: "1f" reads as
  // 31.
  if (text.empty() || text.size() > 16 || text.find_first_not_of("0123456789abcdef") != std::string::npos)
    throw BadField{std::string("\"") + name + "\" is not a hexadecimal hash"};
  return std::stoull(text, nullptr, 16);
}

}  // namespace

std::string ReplayRecord::ToJson() const {
  // Starts as an explicit array so that a record without throws writes [] and not null, which
  // FromJson would refuse.
  Json throwList = Json::array();
  for (const Throw& t : throws) {
    throwList.push_back({{"round", t.round},
                         {"side", SideName(t.side)},
                         {"littleBall", t.littleBall},
                         {"from", Vec(t.from)},
                         {"aim", Vec(t.aim)},
                         {"kind", t.lob ? "lob" : "toss"},
                         {"backSpin", t.backSpin},
                         {"focusAim", t.focusAim},
                         {"steadyAim", t.steadyAim},
                         {"steps", t.steps},
                         {"restHash", Hex(t.restHash)}});
  }
  Json roundList = Json::array();
  for (const Round& r : rounds) {
    roundList.push_back({{"round", r.round},
                         {"pointsServer", r.pointsServer},
                         {"pointsClient", r.pointsClient},
                         {"totalServer", r.totalServer},
                         {"totalClient", r.totalClient}});
  }
  // The JSON library sorts an object's keys, so the text does not follow the order given here.
  const Json out = {{"format", format},
                    {"build", build},
                    {"seed", seed},
                    {"difficulty", difficulty},
                    {"map", {{"index", mapIndex}, {"template", mapTemplate}}},
                    {"sets", {{"server", setServer}, {"client", setClient}}},
                    {"throws", throwList},
                    {"rounds", roundList},
                    {"winner", SideName(winner)}};
  return out.dump(1) + "\n";
}

std::optional<ReplayRecord> ReplayRecord::FromJson(std::string_view text, std::string& error) {
  // With exceptions switched off, malformed text comes back as a discarded value, tested next.
  const Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = "not a JSON object";
    return std::nullopt;
  }
  try {
    ReplayRecord r;
    // Read before the other fields, so that a newer file is reported as newer and not as lacking
    // some field.
    r.format = static_cast<int>(Integer(doc, "format", 1, 1000));
    if (r.format > kFormat) {
      error = "format " + std::to_string(r.format) + " is newer than this build reads (" +
              std::to_string(kFormat) + ")";
      return std::nullopt;
    }
    r.build = String(doc, "build");
    const Json& seed = Field(doc, "seed");
    // The seed may use all 64 bits, more than the signed bounds of Integer can express, so it is
    // checked here.
    if (!seed.is_number_unsigned() && !(seed.is_number_integer() && seed.get<std::int64_t>() >= 0))
      throw BadField{"\"seed\" is not a whole number"};
    r.seed = seed.get<std::uint64_t>();
    r.difficulty = String(doc, "difficulty");
    const Json& map = Field(doc, "map");
    r.mapIndex = static_cast<int>(Integer(map, "index", 0, 1000));
    r.mapTemplate = String(map, "template");
    const Json& sets = Field(doc, "sets");
    r.setServer = String(sets, "server");
    r.setClient = String(sets, "client");
    const Json& throwList = Field(doc, "throws");
    if (!throwList.is_array())
      throw BadField{"\"throws\" is not a list"};
    for (const Json& t : throwList) {
      Throw out;
      out.round = static_cast<int>(Integer(t, "round", 1, 1000));
      out.side = Side(t, "side");
      // Side accepts "none" because the match's winner may be that; a throw must belong to a side.
      if (out.side == BallOwner::None)
        throw BadField{"a throw has no side"};
      out.littleBall = Bool(t, "littleBall");
      out.from = Vector(t, "from");
      out.aim = Vector(t, "aim");
      const std::string kind = String(t, "kind");
      if (kind != "lob" && kind != "toss")
        throw BadField{"\"kind\" is not lob or toss"};
      out.lob = kind == "lob";
      out.backSpin = Bool(t, "backSpin");
      out.focusAim = Bool(t, "focusAim");
      out.steadyAim = Bool(t, "steadyAim");
      out.steps = Steps(t);
      out.restHash = Hash(t, "restHash");
      r.throws.push_back(out);
    }
    const Json& roundList = Field(doc, "rounds");
    if (!roundList.is_array())
      throw BadField{"\"rounds\" is not a list"};
    for (const Json& j : roundList) {
      Round out;
      out.round = static_cast<int>(Integer(j, "round", 1, 1000));
      out.pointsServer = static_cast<int>(Integer(j, "pointsServer", 0, 100));
      out.pointsClient = static_cast<int>(Integer(j, "pointsClient", 0, 100));
      out.totalServer = static_cast<int>(Integer(j, "totalServer", 0, 1000));
      out.totalClient = static_cast<int>(Integer(j, "totalClient", 0, 1000));
      r.rounds.push_back(out);
    }
    r.winner = Side(doc, "winner");
    return r;
  } catch (const BadField& bad) {
    error = bad.what;
  } catch (const Json::exception& e) {
    // Catches what the library itself throws, so that its errors also reach the caller as text.
    error = e.what();
  }
  return std::nullopt;
}

}  // namespace bocce
