#include "engine/core/FloatTrig.h"

// No <cmath> here: this file defines the C library's float names itself, and the two C libraries
// declare them differently (noexcept or not). The only library operation used is the
// square root, which IEEE rounds exactly on every machine. The build compiles this file with
// -ffp-contract=off so that no compiler fuses a multiply and an add on a machine that can.
#include <cstdint>
#include <cstring>
#include <limits>

namespace engine {
namespace {

constexpr double kPi = 0x1.921fb54442d18p+1;
constexpr double kHalfPi = 0x1.921fb54442d18p+0;
constexpr double kQuarterPi = 0x1.921fb54442d18p-1;
constexpr double kTwoOverPiDouble = 0x1.45f306dc9c883p-1;

// pi/2 in three pieces, the first two of 33 bits: for a whole n below 2^20, n times either is an
// exact double, and the three together are pi/2 to within 1e-37.
constexpr double kHalfPiHigh = 0x1.921fb544p+0;
constexpr double kHalfPiMiddle = 0x1.0b4611a6p-34;
constexpr double kHalfPiLow = 0x1.3198a2e037073p-69;
// Below this, |x| * 2/pi stays under 2^19 and the three-piece subtraction is exact enough.
constexpr double kThreePieceLimit = 0x1p19;

// The binary fraction of 2/pi, 32 bits a word, most significant first: 288 bits, enough for the
// largest float (its lowest mantissa bit weighs 2^104) with 128 bits to spare below the point.
constexpr std::uint32_t kTwoOverPi[] = {0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0, 0xDB629599,
                                        0x3C439041, 0xFE5163AB, 0xDEBBC561, 0xB7246E3A};
constexpr int kTwoOverPiBits = 32 * static_cast<int>(sizeof(kTwoOverPi) / sizeof(kTwoOverPi[0]));

// Taylor coefficients. On |r| <= pi/4 the first term left out is below 2^-64 of the result, so
// the error is the double rounding of the sums alone. The factorials up to 20! are exact doubles,
// so each coefficient is the correctly rounded quotient on every compiler.
constexpr double kSinTerms[] = {-1.0 / 6.0,
                                1.0 / 120.0,
                                -1.0 / 5040.0,
                                1.0 / 362880.0,
                                -1.0 / 39916800.0,
                                1.0 / 6227020800.0,
                                -1.0 / 1307674368000.0,
                                1.0 / 355687428096000.0,
                                -1.0 / 121645100408832000.0};
constexpr double kCosTerms[] = {-1.0 / 2.0,
                                1.0 / 24.0,
                                -1.0 / 720.0,
                                1.0 / 40320.0,
                                -1.0 / 3628800.0,
                                1.0 / 479001600.0,
                                -1.0 / 87178291200.0,
                                1.0 / 20922789888000.0,
                                -1.0 / 6402373705728000.0,
                                1.0 / 2432902008176640000.0};
// atan(t) = t - t^3/3 + t^5/5 - ...; used on |t| <= 1/32, where t^2 <= 2^-10 and the first term
// left out (t^15/15) is below 2^-70 of t.
constexpr double kAtanTerms[] = {-1.0 / 3.0, 1.0 / 5.0, -1.0 / 7.0, 1.0 / 9.0, -1.0 / 11.0, 1.0 / 13.0};
// atan(j/16) for j = 0 ... 16, correctly rounded (computed to 300 bits).
constexpr double kAtanOfSixteenths[] = {
    0x0.0p+0,
    0x1.ff55bb72cfdeap-5,
    0x1.fd5ba9aac2f6ep-4,
    0x1.7b97b4bce5b02p-3,
    0x1.f5b75f92c80ddp-3,
    0x1.362773707ebccp-2,
    0x1.6f61941e4def1p-2,
    0x1.a64eec3cc23fdp-2,
    0x1.dac670561bb4fp-2,
    0x1.0657e94db30d0p-1,
    0x1.1e00babdefeb4p-1,
    0x1.345f01cce37bbp-1,
    0x1.4978fa3269ee1p-1,
    0x1.5d58987169b18p-1,
    0x1.700a7c5784634p-1,
    0x1.819d0b7158a4dp-1,
    0x1.921fb54442d18p-1,
};

template <std::size_t N>
double Horner(const double (&terms)[N], double z) {
  double p = terms[N - 1];
  for (std::size_t i = N - 1; i-- > 0;)
    p = p * z + terms[i];
  return p;
}

std::uint32_t BitsOf(float x) {
  std::uint32_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

bool IsNegative(float x) {
  return (BitsOf(x) >> 31) != 0;
}
bool IsFinite(float x) {
  return (BitsOf(x) & 0x7f800000u) != 0x7f800000u;
}
bool IsNan(float x) {
  return (BitsOf(x) & 0x7fffffffu) > 0x7f800000u;
}

float WithSignOf(float magnitude, float sign) {
  std::uint32_t bits = (BitsOf(magnitude) & 0x7fffffffu) | (BitsOf(sign) & 0x80000000u);
  float out;
  std::memcpy(&out, &bits, sizeof out);
  return out;
}

double Abs(double x) {
  return x < 0.0 ? -x : x;
}
double SquareRoot(double x) {
  return __builtin_sqrt(x);
}

double SinOfReduced(double r) {
  if (r == 0.0)
    return r;  // keeps the sign of -0, which the sum below would lose
  const double z = r * r;
  return r + r * z * Horner(kSinTerms, z);
}

double CosOfReduced(double r) {
  const double z = r * r;
  return 1.0 + z * Horner(kCosTerms, z);
}

// 32 bits of 2/pi's fraction starting at bit `first`, counted from 1 just after the binary point.
// Bits at or before the point are zero; bits past the table are read as zero too (never needed).
std::uint32_t TwoOverPiWord(int first) {
  if (first < 1)
    return 1 - first >= 32 ? 0u : TwoOverPiWord(1) >> (1 - first);
  const int index = (first - 1) / 32;
  const int shift = (first - 1) % 32;
  const std::uint32_t high = index < kTwoOverPiBits / 32 ? kTwoOverPi[index] : 0u;
  const std::uint32_t low = index + 1 < kTwoOverPiBits / 32 ? kTwoOverPi[index + 1] : 0u;
  return shift == 0 ? high : (high << shift) | (low >> (32 - shift));
}

// A reduced angle: x = quadrant * pi/2 + r.
struct Reduced {
  int quadrant = 0;
  double r = 0.0;
};

// Up to 2^19: n = the nearest whole number to x * 2/pi, and r = x - n pi/2 with pi/2 in three
// pieces. x - n * high is exact (the two are within a factor of two of each other); each later
// subtraction rounds once, relative to r, and the pi/2 left out (n * 1e-37) is far under the
// closest any float in this range comes to a multiple of pi/2.
Reduced ReduceThreePieces(double x) {
  const double k = x * kTwoOverPiDouble;
  const double n = static_cast<double>(static_cast<std::int64_t>(k < 0.0 ? k - 0.5 : k + 0.5));
  return {static_cast<int>(n), ((x - n * kHalfPiHigh) - n * kHalfPiMiddle) - n * kHalfPiLow};
}

// Beyond that, exactly in integers: |x| = m * 2^k with a 24-bit m, so |x| * 2/pi is m times the
// bits of 2/pi shifted by k. Bits weighing 4 or more after the multiplication only add whole turns
// and are skipped; the next 128 bits give the quadrant and a fraction whose error (below 2^-102) is
// far under the closest any float comes to a multiple of pi/2 (1.6e-9, about 2^-29).
Reduced ReduceInIntegers(float x) {
  const std::uint32_t bits = BitsOf(x);
  const std::uint64_t m = (bits & 0x7fffffu) | 0x800000u;
  const int k = static_cast<int>((bits >> 23) & 0xffu) - 150;

  // The window holds bits k-1 ... k+126 of 2/pi, so |x| * 2/pi = m * window * 2^-126 (mod 4).
  // Four 32-bit limbs of the product, least significant first, the carry past 2^128 dropped.
  std::uint32_t product[4];
  std::uint64_t carry = 0;
  for (int limb = 0; limb < 4; ++limb) {
    const std::uint64_t t = m * TwoOverPiWord(k - 1 + 32 * (3 - limb)) + carry;
    product[limb] = static_cast<std::uint32_t>(t);
    carry = t >> 32;
  }
  int quadrant = static_cast<int>(product[3] >> 30);
  // The fraction is hi * 2^-62 + lo * 2^-126; past one half it rounds up to the next quadrant.
  std::int64_t hi =
      static_cast<std::int64_t>((static_cast<std::uint64_t>(product[3] & 0x3fffffffu) << 32) | product[2]);
  const std::uint64_t lo = (static_cast<std::uint64_t>(product[1]) << 32) | product[0];
  if (hi >= (std::int64_t{1} << 61)) {
    hi -= std::int64_t{1} << 62;
    quadrant += 1;
  }
  const double fraction = static_cast<double>(hi) * 0x1p-62 + static_cast<double>(lo) * 0x1p-126;
  const double r = fraction * kHalfPi;
  return x < 0.0f ? Reduced{-quadrant, -r} : Reduced{quadrant, r};
}

// x = quadrant * pi/2 + r with |r| <= pi/4 (up to rounding).
Reduced ReduceQuadrant(float x) {
  const double xd = x;
  if (Abs(xd) <= kQuarterPi)
    return {0, xd};
  if (Abs(xd) < kThreePieceLimit)
    return ReduceThreePieces(xd);
  return ReduceInIntegers(x);
}

unsigned QuadrantOf(const Reduced& reduced) {
  return static_cast<unsigned>(reduced.quadrant) & 3u;
}

double SinOf(const Reduced& reduced) {
  switch (QuadrantOf(reduced)) {
    case 0:
      return SinOfReduced(reduced.r);
    case 1:
      return CosOfReduced(reduced.r);
    case 2:
      return -SinOfReduced(reduced.r);
    default:
      return -CosOfReduced(reduced.r);
  }
}

double CosOf(const Reduced& reduced) {
  switch (QuadrantOf(reduced)) {
    case 0:
      return CosOfReduced(reduced.r);
    case 1:
      return -SinOfReduced(reduced.r);
    case 2:
      return -CosOfReduced(reduced.r);
    default:
      return SinOfReduced(reduced.r);
  }
}

// atan(a) for 0 <= a <= 1: with c the nearest sixteenth, atan(a) = atan(c) + atan(t) where
// t = (a - c) / (1 + a c) is at most 1/32, where the series is short.
double AtanOfAtMostOne(double a) {
  const int j = static_cast<int>(a * 16.0 + 0.5);
  const double c = j / 16.0;
  const double t = (a - c) / (1.0 + a * c);
  const double z = t * t;
  return kAtanOfSixteenths[j] + (t + t * z * Horner(kAtanTerms, z));
}

// atan(num / den) for num, den >= 0, not both zero (either may be infinite, not both), without
// forming a quotient above one.
double AtanOfRatio(double num, double den) {
  if (num > den)
    return kHalfPi - AtanOfAtMostOne(den / num);
  return AtanOfAtMostOne(num / den);
}

// sqrt(1 - x^2) for |x| <= 1: (1 - x) is exact near 1, where the difference matters.
double Cofactor(double x) {
  return SquareRoot((1.0 - x) * (1.0 + x));
}

float NotANumber() {
  return std::numeric_limits<float>::quiet_NaN();
}

}  // namespace

float FloatTrig::Sin(float x) {
  if (!IsFinite(x))
    return x - x;
  return static_cast<float>(SinOf(ReduceQuadrant(x)));
}

float FloatTrig::Cos(float x) {
  if (!IsFinite(x))
    return x - x;
  return static_cast<float>(CosOf(ReduceQuadrant(x)));
}

void FloatTrig::SinCos(float x, float& sine, float& cosine) {
  if (!IsFinite(x)) {
    sine = cosine = x - x;
    return;
  }
  const Reduced reduced = ReduceQuadrant(x);
  sine = static_cast<float>(SinOf(reduced));
  cosine = static_cast<float>(CosOf(reduced));
}

float FloatTrig::Tan(float x) {
  if (!IsFinite(x))
    return x - x;
  const Reduced reduced = ReduceQuadrant(x);
  const double s = SinOfReduced(reduced.r);
  const double c = CosOfReduced(reduced.r);
  return static_cast<float>((reduced.quadrant & 1) == 0 ? s / c : -c / s);
}

float FloatTrig::Asin(float x) {
  if (IsNan(x))
    return x + x;
  const double a = Abs(x);
  if (a > 1.0)
    return NotANumber();
  return WithSignOf(static_cast<float>(AtanOfRatio(a, Cofactor(a))), x);
}

float FloatTrig::Acos(float x) {
  if (IsNan(x))
    return x + x;
  const double a = Abs(x);
  if (a > 1.0)
    return NotANumber();
  const double angle = AtanOfRatio(Cofactor(a), a);
  return static_cast<float>(x < 0.0f ? kPi - angle : angle);
}

float FloatTrig::Atan(float x) {
  if (IsNan(x))
    return x + x;
  return WithSignOf(static_cast<float>(AtanOfRatio(Abs(x), 1.0)), x);
}

float FloatTrig::Atan2(float y, float x) {
  if (IsNan(x) || IsNan(y))
    return x + y;
  const double ay = Abs(y);
  const double ax = Abs(x);
  double angle = 0.0;
  if (!IsFinite(x) && !IsFinite(y))
    angle = kQuarterPi;
  else if (ay != 0.0 || ax != 0.0)
    angle = AtanOfRatio(ay, ax);
  // Any x with its sign bit set, -0 included, looks back along the negative axis.
  if (IsNegative(x))
    angle = kPi - angle;
  return WithSignOf(static_cast<float>(angle), y);
}

}  // namespace engine

// The C library's names, defined on the forms above for the whole program (see FloatTrig.h).
// noexcept as the desktop's headers declare them; the linkage name is the same either way.
extern "C" {
float sinf(float x) noexcept {
  return engine::FloatTrig::Sin(x);
}
float cosf(float x) noexcept {
  return engine::FloatTrig::Cos(x);
}
void sincosf(float x, float* sine, float* cosine) noexcept {
  engine::FloatTrig::SinCos(x, *sine, *cosine);
}
float tanf(float x) noexcept {
  return engine::FloatTrig::Tan(x);
}
float asinf(float x) noexcept {
  return engine::FloatTrig::Asin(x);
}
float acosf(float x) noexcept {
  return engine::FloatTrig::Acos(x);
}
float atanf(float x) noexcept {
  return engine::FloatTrig::Atan(x);
}
float atan2f(float y, float x) noexcept {
  return engine::FloatTrig::Atan2(y, x);
}
}
