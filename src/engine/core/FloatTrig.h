#pragma once

namespace engine {

// The float trigonometry of every build: the desktop's C library and the browser's round the last
// bit of sinf, cosf, tanf, asinf, acosf and atan2f differently, and one bit in one throw is enough
// for a replay or a two-device match to drift apart. These forms use only IEEE double arithmetic
// (add, multiply, divide, square root), which both builds round alike, and give the correctly
// rounded float except where the exact value lies within about 2^-53 (relative) of a midpoint
// between two floats. Against long double: sin, cos and tan of every third float between pi/4 and
// 2^19, both signs (109 million), missed twice (sin of +-9830.3984375, 6.6e-10 of a float's spacing
// past the midpoint); none missed in 44 million floats spread over the whole range for each of
// the six one-argument functions, 194 million in [-1, 1] for asin, acos and atan, or 20 million
// pairs for atan2. The glibc float functions missed 0.1 to 2 % of the same 44 million.
//
// FloatTrig.cpp also defines the C library's float names (sinf, cosf, sincosf, tanf, asinf, acosf,
// atanf, atan2f) on these forms, so that every caller in the program reaches them: our code, the
// inline maths of the vector library, and the physics library, whether linked statically (the
// browser) or shared (the desktop, where the executable exports them and its definitions come
// first in the dynamic linker's search). Angles are in radians.
class FloatTrig {
 public:
  static float Sin(float x);
  static float Cos(float x);
  static void SinCos(float x, float& sine, float& cosine);
  static float Tan(float x);
  // NaN outside [-1, 1].
  static float Asin(float x);
  static float Acos(float x);
  static float Atan(float x);
  // The angle of (x, y) in [-pi, pi], with the signed zeros and infinities of the C library.
  static float Atan2(float y, float x);
};

}  // namespace engine
