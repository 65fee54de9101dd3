#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/FloatTrig.h"
#include "support/FloatBits.h"

// FloatTrig against a reference that owes nothing to any float function of the C library: the
// long double functions (64-bit mantissa here), rounded once to float. Wherever the two round
// alike, the forms give the correctly rounded float, which is what makes them the same on every
// build. Bits are compared exactly; any NaN matches any NaN.
namespace {

using engine::FloatTrig;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kMax = std::numeric_limits<float>::max();
constexpr float kDenormMin = std::numeric_limits<float>::denorm_min();
constexpr float kMinNormal = std::numeric_limits<float>::min();
const float kNan = std::numeric_limits<float>::quiet_NaN();

using testing_support::FloatBits;
using testing_support::FloatFromBits;

std::string Describe(float x) {
  char text[64];
  std::snprintf(text, sizeof text, "%a (%.9g)", static_cast<double>(x), static_cast<double>(x));
  return text;
}

bool SameFloat(float a, float b) {
  return (std::isnan(a) && std::isnan(b)) || FloatBits(a) == FloatBits(b);
}

#define EXPECT_SAME_FLOAT(actual, expected, what) \
  EXPECT_TRUE(SameFloat(actual, expected))        \
      << what << ": got " << Describe(actual) << ", want " << Describe(expected)

float Next(float x, int ulps) {
  for (int i = 0; i < ulps; ++i)
    x = std::nextafter(x, kInf);
  for (int i = 0; i > ulps; --i)
    x = std::nextafter(x, -kInf);
  return x;
}

// Inputs where the last bit is easiest to get wrong: signed zeros, the smallest floats, the
// neighbours of pi/4 and of 2^19 (where the forms change how they reduce), of pi/2 and of
// multiples of pi, exact powers of two, the largest float, and the floats that come closest to a
// multiple of pi/2 of all (found by a search over every float: their sine or cosine is below 1e-8,
// so the reduction must keep some 60 bits past the cancellation).
std::vector<float> AngleEdges() {
  std::vector<float> xs = {0.0f,
                           kDenormMin,
                           kMinNormal,
                           1e-30f,
                           0x1p-12f,
                           0x1p-11f,
                           0.5f,
                           1.0f,
                           2.0f,
                           3.0f,
                           10.0f,
                           100.0f,
                           355.0f,
                           1e4f,
                           65536.0f,
                           1e6f,
                           16777216.0f,
                           1e10f,
                           1e20f,
                           1e30f,
                           kMax,
                           0x1.47d0fep+34f,
                           0x1.47d0fep+35f,
                           0x1.47d0fep+36f,
                           0x1.f37c8ap+95f,
                           0x1.f37c8ap+96f,
                           0x1.f37c8ap+97f,
                           0x1.32ede2p+85f,
                           0x1.b08c4ap+111f,
                           0x1.4ac55cp+21f,
                           0x1p19f,
                           Next(0x1p19f, -1),
                           Next(0x1p19f, 1)};
  for (const double turns : {0.125, 0.25, 0.5, 0.75, 1.0, 50.0})
    for (int ulps = -2; ulps <= 2; ++ulps)
      xs.push_back(Next(static_cast<float>(2.0 * std::numbers::pi * turns), ulps));
  const std::size_t positives = xs.size();
  for (std::size_t i = 0; i < positives; ++i)
    xs.push_back(-xs[i]);
  return xs;
}

// Inputs of asin and acos: the domain's ends and their neighbours inside and out, signed zeros,
// the smallest floats, one half (where the two halves of the range meet in many libraries).
std::vector<float> UnitEdges() {
  std::vector<float> xs = {0.0f,           kDenormMin,     kMinNormal,    1e-30f,      0x1p-12f,
                           0.5f,           Next(0.5f, -1), Next(0.5f, 1), 0.70710677f, 0.8660254f,
                           Next(1.0f, -1), Next(1.0f, -2), 1.0f};
  const std::size_t positives = xs.size();
  for (std::size_t i = 0; i < positives; ++i)
    xs.push_back(-xs[i]);
  return xs;
}

// A spread over every binade of the float range, both signs: the bit patterns visited by a fixed
// odd stride through all 2^32 of them (NaNs and infinities among them).
std::vector<float> Spread(int count) {
  std::vector<float> xs;
  std::uint32_t bits = 0x12345678u;
  for (int i = 0; i < count; ++i) {
    bits += 0x9E3779B1u;
    xs.push_back(FloatFromBits(bits));
  }
  return xs;
}

// The spread squeezed into [-1, 1], where asin and acos are defined, sampled uniformly in value
// and also towards zero and towards the ends.
std::vector<float> UnitSpread(int count) {
  std::vector<float> xs;
  for (const float x : Spread(count)) {
    if (!std::isfinite(x))
      continue;
    const float unit = std::fabs(x) <= 1.0f ? x : static_cast<float>(std::fmod(static_cast<double>(x), 1.0));
    xs.push_back(unit);
    xs.push_back(std::copysign(1.0f - std::fabs(unit) * 0x1p-20f, unit));
  }
  return xs;
}

std::vector<float> NonFinite() {
  return {kInf, -kInf, kNan, -kNan};
}

struct OneArgumentCase {
  const char* name;
  float (*form)(float);
  long double (*reference)(long double);
  std::vector<float> inputs;
};

float RoundedOnce(long double value) {
  return static_cast<float>(value);
}

template <typename... Lists>
std::vector<float> Joined(const Lists&... lists) {
  std::vector<float> all;
  (all.insert(all.end(), lists.begin(), lists.end()), ...);
  return all;
}

TEST(FloatTrigTest, EachFunctionGivesTheReferenceBitsOnEdgesAndAcrossTheRange) {
  const std::vector<float> angles = Joined(AngleEdges(), NonFinite(), Spread(40000));
  const std::vector<float> units =
      Joined(UnitEdges(), NonFinite(), UnitSpread(20000),
             std::vector<float>{Next(1.0f, 1), -Next(1.0f, 1), 2.0f, -2.0f, kMax});
  const std::vector<OneArgumentCase> cases = {
      {"sin", FloatTrig::Sin, [](long double x) { return sinl(x); }, angles},
      {"cos", FloatTrig::Cos, [](long double x) { return cosl(x); }, angles},
      {"tan", FloatTrig::Tan, [](long double x) { return tanl(x); }, angles},
      {"atan", FloatTrig::Atan, [](long double x) { return atanl(x); }, angles},
      {"asin", FloatTrig::Asin, [](long double x) { return asinl(x); }, units},
      {"acos", FloatTrig::Acos, [](long double x) { return acosl(x); }, units},
  };
  for (const OneArgumentCase& c : cases) {
    int wrong = 0;
    for (const float x : c.inputs) {
      const float got = c.form(x);
      const float want = RoundedOnce(c.reference(x));
      if (!SameFloat(got, want) && ++wrong <= 5)
        ADD_FAILURE() << c.name << "(" << Describe(x) << "): got " << Describe(got) << ", want "
                      << Describe(want);
    }
    EXPECT_EQ(wrong, 0) << c.name << " differs from the reference on " << wrong << " of " << c.inputs.size()
                        << " inputs";
  }
}

TEST(FloatTrigTest, ResultsOutsideTheDomainAreNotANumber) {
  for (const float x : {Next(1.0f, 1), 1.5f, kMax, kInf, kNan}) {
    for (const float signedX : {x, -x}) {
      EXPECT_TRUE(std::isnan(FloatTrig::Asin(signedX))) << "asin " << Describe(signedX);
      EXPECT_TRUE(std::isnan(FloatTrig::Acos(signedX))) << "acos " << Describe(signedX);
    }
  }
  for (const float x : {kInf, -kInf, kNan}) {
    EXPECT_TRUE(std::isnan(FloatTrig::Sin(x))) << Describe(x);
    EXPECT_TRUE(std::isnan(FloatTrig::Cos(x))) << Describe(x);
    EXPECT_TRUE(std::isnan(FloatTrig::Tan(x))) << Describe(x);
  }
}

TEST(FloatTrigTest, Atan2GivesTheReferenceBitsForEverySignAndSpecialPair) {
  // Every pair of these covers the C library's special cases: signed zeros on either axis, the
  // infinities in all four corners, NaN in either place, the smallest and largest floats (whose
  // quotient leaves the float range both ways).
  std::vector<float> specials = {0.0f, kDenormMin, kMinNormal, 1.0f, 3.0f, kMax, kInf};
  const std::size_t positives = specials.size();
  for (std::size_t i = 0; i < positives; ++i)
    specials.push_back(-specials[i]);
  specials.push_back(kNan);
  for (const float y : specials)
    for (const float x : specials)
      EXPECT_SAME_FLOAT(FloatTrig::Atan2(y, x), RoundedOnce(atan2l(y, x)),
                        "atan2(" << Describe(y) << ", " << Describe(x) << ")");

  // Pairs spread over the whole range, and pairs of ordinary sizes in all four quadrants (the
  // computer's aim and the camera's look directions are of this kind).
  std::vector<std::pair<float, float>> pairs;
  const std::vector<float> wide = Spread(20001);
  for (std::size_t i = 0; i + 1 < wide.size(); ++i)
    pairs.emplace_back(wide[i], wide[i + 1]);
  for (int k = 0; k < 20000; ++k)
    pairs.emplace_back(static_cast<float>(k * 7919 % 20001 - 10000) / 997.0f,
                       static_cast<float>(k * 104729 % 20001 - 10000) / 991.0f);
  int wrong = 0;
  for (const auto& [y, x] : pairs) {
    if (!SameFloat(FloatTrig::Atan2(y, x), RoundedOnce(atan2l(y, x))) && ++wrong <= 5)
      ADD_FAILURE() << "atan2(" << Describe(y) << ", " << Describe(x) << ")";
  }
  EXPECT_EQ(wrong, 0);
}

TEST(FloatTrigTest, SinCosGivesTheSameBitsAsSinAndCos) {
  for (const float x : Joined(AngleEdges(), NonFinite(), Spread(5000))) {
    float sine = 0.0f, cosine = 0.0f;
    FloatTrig::SinCos(x, sine, cosine);
    EXPECT_SAME_FLOAT(sine, FloatTrig::Sin(x), "sine of " << Describe(x));
    EXPECT_SAME_FLOAT(cosine, FloatTrig::Cos(x), "cosine of " << Describe(x));
  }
}

}  // namespace
