// Prints one digest per float trigonometric function over a fixed spread of inputs, reached three
// ways: FloatTrig itself, the C library's name through a pointer (what a shared or static library
// such as the physics one calls), and the standard library's float overload (what the vector
// library's inline maths calls). Built for the desktop and for the browser, the two programs must
// print the same lines: tests/web/float_trig_same_bits.sh compares them.
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/FloatTrig.h"
#include "support/FloatBits.h"

namespace {

using engine::FloatTrig;

// FNV-1a over the results' bits; every NaN counts as one pattern, since NaN payloads are not
// something the game keeps.
class Digest {
 public:
  void Add(float x) {
    const std::uint32_t b = std::isnan(x) ? 0x7fc00000u : testing_support::FloatBits(x);
    for (int shift = 0; shift < 32; shift += 8) {
      hash_ ^= (b >> shift) & 0xffu;
      hash_ *= 0x100000001b3ull;
    }
  }
  std::uint64_t Value() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

// Every binade of both signs through a fixed odd stride over all bit patterns, then ordinary
// angles and unit values, the kind the match feeds in.
std::vector<float> Inputs() {
  std::vector<float> xs;
  std::uint32_t bits = 0x2468ace1u;
  for (int i = 0; i < 400000; ++i) {
    bits += 0x9E3779B1u;
    xs.push_back(testing_support::FloatFromBits(bits));
  }
  for (int i = -200000; i <= 200000; ++i)
    xs.push_back(static_cast<float>(i) / 20000.0f);
  return xs;
}

using Unary = float (*)(float);
using Binary = float (*)(float, float);

void PrintUnary(const char* name, const char* route, Unary f, const std::vector<float>& xs) {
  Digest d;
  for (const float x : xs)
    d.Add(f(x));
  std::printf("%s %s %016" PRIx64 "\n", name, route, d.Value());
}

void PrintBinary(const char* name, const char* route, Binary f, const std::vector<float>& xs) {
  Digest d;
  for (std::size_t i = 0; i + 1 < xs.size(); ++i)
    d.Add(f(xs[i], xs[i + 1]));
  std::printf("%s %s %016" PRIx64 "\n", name, route, d.Value());
}

// Through volatile pointers, so that no compiler folds or inlines the call away.
Unary volatile cSin = ::sinf;
Unary volatile cCos = ::cosf;
Unary volatile cTan = ::tanf;
Unary volatile cAsin = ::asinf;
Unary volatile cAcos = ::acosf;
Unary volatile cAtan = ::atanf;
Binary volatile cAtan2 = ::atan2f;

float SinCosSum(float x) {
  float s = 0.0f, c = 0.0f;
  ::sincosf(x, &s, &c);
  return s + 2.0f * c;
}
float FormSinCosSum(float x) {
  return FloatTrig::Sin(x) + 2.0f * FloatTrig::Cos(x);
}

}  // namespace

int main() {
  const std::vector<float> xs = Inputs();
  struct Row {
    const char* name;
    Unary form;
    Unary c;
    Unary standard;
  };
  const Row rows[] = {{"sin", FloatTrig::Sin, cSin, [](float x) { return std::sin(x); }},
                      {"cos", FloatTrig::Cos, cCos, [](float x) { return std::cos(x); }},
                      {"tan", FloatTrig::Tan, cTan, [](float x) { return std::tan(x); }},
                      {"asin", FloatTrig::Asin, cAsin, [](float x) { return std::asin(x); }},
                      {"acos", FloatTrig::Acos, cAcos, [](float x) { return std::acos(x); }},
                      {"atan", FloatTrig::Atan, cAtan, [](float x) { return std::atan(x); }}};
  for (const Row& row : rows) {
    PrintUnary(row.name, "form", row.form, xs);
    PrintUnary(row.name, "c", row.c, xs);
    PrintUnary(row.name, "std", row.standard, xs);
  }
  PrintBinary("atan2", "form", FloatTrig::Atan2, xs);
  PrintBinary("atan2", "c", cAtan2, xs);
  PrintBinary(
      "atan2", "std", [](float y, float x) { return std::atan2(y, x); }, xs);
  PrintUnary("sincos", "form", FormSinCosSum, xs);
  PrintUnary("sincos", "c", SinCosSum, xs);
  return 0;
}
