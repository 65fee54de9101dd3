/*
 * Runs an Overlay inside a bare Runtime, with no renderer, and checks its passes, draw list and
 * controls. Each frame the overlay calls OnOverlay on its registered clients, and a test's draw
 * function issues the drawing and controls there. Controls take the current value and return the
 * new one, so the test stores the result for the next pass. Rects go in measured from the top
 * left, while scripted taps and the resulting draw commands are measured from the bottom left.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Screen.h"
#include "engine/ui/Overlay.h"
#include "engine/ui/OverlayClient.h"
#include "support/RuntimeFixture.h"

namespace engine {
namespace {

// A client whose pass is whatever the test says.
class Client final : public OverlayClient {
 public:
  std::function<void(Overlay&)> draw;
  int passes = 0;
  void OnOverlay(Overlay& overlay) override {
    ++passes;
    // Calling an empty std::function throws, so a client without a draw function just counts its
    // passes.
    if (draw)
      draw(overlay);
  }
};

class OverlayTest : public ::testing::Test {
 protected:
  void Frames(int count) {
    for (int i = 0; i < count; ++i)
      rt.Step(1.0 / 60.0);
  }

  testing_support::LogCapture log;
  Runtime rt;
  Input& input = rt.AddSystem<Input>(rt);
  ScriptedInput& script = rt.AddSystem<ScriptedInput>(rt);
  Overlay& overlay = rt.AddSystem<Overlay>(rt);
  Client client;
  // The lambda sets the size while the members are being initialized, after rt, which it needs.
  // The expected rects rely on the height of 300: a top-left y becomes 300 - y - height.
  Screen& screen = [this]() -> Screen& {
    Screen& s = rt.AddSystem<Screen>();
    s.Set(400, 300);
    return s;
  }();
};

TEST_F(OverlayTest, RunsEachClientOncePerFrameWithoutARendererAndStopsAfterRemoval) {
  overlay.Add(client);
  overlay.Add(client);  // a second add is the same client
  Frames(3);
  EXPECT_EQ(client.passes, 3);
  // A renderer asking for the list later in the frame gets the frame's pass, not a second one.
  const Runtime::HookId ask = rt.AddHook(FramePhase::Render, [this] { overlay.DrawList(); });
  Frames(2);
  // Two more frames make 3 + 2 = 5; a second pass for each DrawList call would make 7.
  EXPECT_EQ(client.passes, 5);
  rt.RemoveHook(ask);
  overlay.Remove(client);
  Frames(2);
  EXPECT_EQ(client.passes, 5);
}

TEST_F(OverlayTest, AClientRemovedDuringThePassIsNotCalledAgain) {
  Client second;
  // The client added first runs first, so second is gone before its turn in the very first frame.
  // The next frame removes it again, which must do no harm.
  client.draw = [&](Overlay& o) { o.Remove(second); };
  overlay.Add(client);
  overlay.Add(second);
  Frames(2);
  EXPECT_EQ(client.passes, 2);
  EXPECT_EQ(second.passes, 0);
  EXPECT_FALSE(overlay.Contains(second));
}

TEST_F(OverlayTest, RectsFromTheTopLeftBecomeBottomLeftScreenRects) {
  client.draw = [](Overlay& o) {
    o.DrawTexture(Rect{10, 20, 100, 50}, nullptr, Color{1, 0, 0, 0.5f});
    o.DrawTexture(o.FullScreen(), nullptr);
  };
  overlay.Add(client);
  Frames(1);
  const UiDrawList& list = overlay.LastDrawList();
  ASSERT_EQ(list.commands.size(), 2u);
  // The bottom edge is 300 - 20 - 50 = 230 from the bottom of the screen.
  EXPECT_EQ(list.commands[0].rect, (Rect{10, 300 - 20 - 50, 100, 50}));
  EXPECT_EQ(list.commands[0].color, (Color{1, 0, 0, 0.5f}));
  EXPECT_EQ(list.commands[1].rect, (Rect{0, 0, 400, 300}));
}

TEST_F(OverlayTest, AToggleFlipsOnAPressInsideItOnly) {
  bool value = false;
  const Rect toggle{10, 10, 200, 60};  // top-left pixels: y 10..70 from the top
  client.draw = [&](Overlay& o) { value = o.Toggle(toggle, value, "Log"); };
  overlay.Add(client);
  script.Tap({300.0f, 260.0f});  // beside it
  script.RunUntilIdle();
  EXPECT_FALSE(value);
  // A tap at y 260 from the bottom is 40 from the top, inside 10..70. The earlier tap was at the
  // same height but at x 300, past the right edge at 210.
  script.Tap({50.0f, 300.0f - 40.0f});
  script.RunUntilIdle();
  EXPECT_TRUE(value);
  script.Tap({50.0f, 300.0f - 40.0f});
  script.RunUntilIdle();
  EXPECT_FALSE(value) << "the release does not flip it back; the next press does";
}

TEST_F(OverlayTest, ATextAreaEditsOnlyWhileItHasTheKeyboard) {
  std::string text = "old";
  const Rect area{0, 100, 400, 200};
  client.draw = [&](Overlay& o) { text = o.TextArea(area, text); };
  overlay.Add(client);
  script.Type("x");
  script.RunUntilIdle();
  EXPECT_EQ(text, "old") << "typing before the area is pressed goes nowhere";
  // The area covers y 0..200 from the bottom, so this tap gives it the keyboard. The last typed
  // character is two bytes of UTF-8 and Backspace must remove both, leaving "oldab" before Return
  // adds the line break.
  script.Tap({200.0f, 100.0f}).Type("ab\xC3\xA9").PressKey(Key::Backspace).PressKey(Key::Return).Type("c");
  script.RunUntilIdle();
  EXPECT_EQ(text, "oldab\nc");
  EXPECT_TRUE(input.TextInputActive());
  script.Tap({200.0f, 250.0f}).Type("z");  // a press above the area takes the keyboard away
  script.RunUntilIdle();
  EXPECT_EQ(text, "oldab\nc");
  // -1 means that no control has the focus.
  EXPECT_EQ(overlay.FocusedControl(), -1);
  EXPECT_FALSE(input.TextInputActive());
}

TEST_F(OverlayTest, LabelsAreClippedToTheirRect) {
  client.draw = [](Overlay& o) {
    o.DrawLabel(Rect{20, 20, 120, 40}, "Log text that runs on and on and wraps");
  };
  overlay.Add(client);
  Frames(1);
  const UiDrawList& list = overlay.LastDrawList();
  // An empty list would let the loop below pass without checking anything.
  ASSERT_FALSE(list.commands.empty()) << "the UI font (DejaVu Sans) should be readable here";
  const Rect box{20, 300 - 20 - 40, 120, 40};
  for (const UiDrawCommand& c : list.commands) {
    EXPECT_TRUE(c.hasClip);
    EXPECT_EQ(c.clip, box);
    EXPECT_GE(c.rect.x, box.x);
    EXPECT_TRUE(c.texture) << "glyphs come from the atlas";
  }
}

}  // namespace
}  // namespace engine
