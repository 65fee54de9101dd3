#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <glm/vec2.hpp>
#include <string>
#include <string_view>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiSystem.h"
#include "support/LogCapture.h"
#include "support/RuntimeFixture.h"

namespace testing_support {

// A test-name-safe form of a case's description: letters and digits, the rest as '_'.
inline std::string CaseName(std::string_view text) {
  std::string out;
  for (char c : text)
    out.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
  return out;
}

// A runtime with the UI systems, scripted input and one canvas at a 1280x720 screen (the
// reference resolution, so one canvas unit is one pixel). Frames are 1/60 s.
class UiFixture : public ::testing::Test {
 protected:
  using Box = engine::UiBuilder::Box;

  void Frames(int count) {
    for (int i = 0; i < count; ++i)
      rt.Step(1.0 / 60.0);
  }
  // Plays the script to its end; fails the test when it reported a problem.
  void Play() {
    script.RunUntilIdle();
    EXPECT_TRUE(script.Failures().empty()) << script.Failures().front();
  }
  glm::vec2 CenterOf(const engine::SceneObject& object) const {
    return object.GetComponent<engine::RectTransform>()->ScreenRect().Center();
  }
  engine::SceneObject& Root() { return canvas.Owner(); }

  LogCapture log;
  engine::Runtime rt;
  engine::EventSystem& events = rt.AddSystem<engine::EventSystem>(rt);
  engine::UiSystem& ui = events.Ui();
  engine::Input& input = events.GetInput();
  engine::ScriptedInput& script = rt.AddSystem<engine::ScriptedInput>(rt);
  engine::Canvas& canvas = [this]() -> engine::Canvas& {
    ui.SetScreenSize({1280.0f, 720.0f});
    return engine::UiBuilder::CreateCanvas(rt, "Canvas", {1280.0f, 720.0f}, 0.5f);
  }();
};

}  // namespace testing_support

namespace glm {
inline void PrintTo(const vec2& v, std::ostream* os) {
  *os << "(" << v.x << ", " << v.y << ")";
}
}  // namespace glm
