#pragma once

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <ostream>
#include <utility>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Rect.h"
#include "engine/core/Runtime.h"
#include "support/LogCapture.h"

namespace testing_support {

// A component with no behaviour of its own, to run routines on.
class RoutineHost : public engine::Component {};

// A fresh runtime per test with a host for the routines under test, on an object of its own so
// that destroying a target never stops the routine that animates it. Logged messages are
// captured from construction on.
class RuntimeFixture : public ::testing::Test {
 protected:
  engine::RoutineHandle Start(engine::Routine routine) { return host.StartRoutine(std::move(routine)); }
  bool Running(engine::RoutineHandle handle) const { return host.IsRoutineRunning(handle); }
  // Runs `count` frames of `seconds` real time each.
  void Frames(int count, double seconds) {
    for (int i = 0; i < count; ++i)
      rt.Step(seconds);
  }

  LogCapture log;
  engine::Runtime rt;
  RoutineHost& host = rt.CreateObject("RoutineHost").AddComponent<RoutineHost>();
};

}  // namespace testing_support

// Readable failure messages for the value types the tests compare.
namespace glm {
inline void PrintTo(const vec3& v, std::ostream* os) {
  *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline void PrintTo(const quat& q, std::ostream* os) {
  *os << "quat(w " << q.w << ", x " << q.x << ", y " << q.y << ", z " << q.z << ")";
}
}  // namespace glm

namespace engine {
inline void PrintTo(const Rect& r, std::ostream* os) {
  *os << "Rect(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}
inline void PrintTo(const Color& c, std::ostream* os) {
  *os << "Color(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
}  // namespace engine
