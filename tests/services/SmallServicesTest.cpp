/*
 * Checks small scene components by their visible effects: log text, draw commands, display
 * settings and click counts. Most tests share a UI fixture that supplies the runtime, a scripted
 * pointer and keyboard, and the helpers that run frames. Input is first queued on the script and
 * takes effect when Play runs it, so each check follows a Play. The pointer tests add a camera, a
 * box with a collider and a button, to tell presses on the 3D view from presses on the UI.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/DisplaySettings.h"
#include "engine/render/Screen.h"
#include "engine/ui/Overlay.h"
#include "services/ClickEvent.h"
#include "services/DebugGUI.h"
#include "services/FPSTarget.h"
#include "services/MouseOnGuiActivator.h"
#include "services/ScreenOrientation.h"
#include "services/ScreenSleep.h"
#include "services/ScreenshotManager.h"
#include "support/UiFixture.h"

namespace bocce {
namespace {

using Pointer = engine::ScriptedInput::Pointer;

// New messages go in front, so cutting the text to its first part drops the oldest ones.
TEST(DebugGuiTest, CollectsNewestFirstAndCutsPastFiveThousandToTheFirstFourThousand) {
  testing_support::LogCapture capture;
  engine::Runtime rt;
  DebugGUI& gui = rt.CreateObject("Debug").AddComponent<DebugGUI>();
  // 4990 characters and a line break make 4991. The next message adds 20 + 1, which gives 5012 and
  // sets off the cut.
  gui.Log(std::string(4990, 'o'), {}, engine::LogLevel::Info);
  ASSERT_EQ(gui.LogText().size(), 4991u) << "the message and its line break, under the limit";
  const std::string message(20, 'n');
  gui.Log(message, {}, engine::LogLevel::Info);
  ASSERT_EQ(gui.LogText().size(), DebugGUI::kCutLogLength);
  EXPECT_EQ(gui.LogText().substr(0, 21), message + "\n");
  // Index 21 is the first character after the new message and its break: the older text follows
  // directly.
  EXPECT_EQ(gui.LogText()[21], 'o');

  // It listens to the engine's log while enabled, and only then.
  engine::Log::Warning("from the engine");
  // Searching backwards from position 0 can only match at the very start, so this asks whether the
  // text begins with the message.
  EXPECT_EQ(gui.LogText().rfind("from the engine\n", 0), 0u);
  gui.SetEnabled(false);
  engine::Log::Warning("not heard");
  EXPECT_EQ(gui.LogText().find("not heard"), std::string::npos);
}

// Adds nothing to the fixture; it gives these tests their suite name and PointerTest its base.
class SmallServicesUiTest : public testing_support::UiFixture {};

TEST_F(SmallServicesUiTest, DebugGuiLogToggleOpensAnEditableViewOfTheLog) {
  DebugGUI& gui = rt.CreateObject("Debug").AddComponent<DebugGUI>();
  gui.Log("first", {}, engine::LogLevel::Info);
  const engine::Overlay& overlay = *rt.GetSystem<engine::Overlay>();
  Frames(1);
  // The number of commands with the log closed is the baseline; only growth is checked, not an
  // exact count.
  const std::size_t closed = overlay.LastDrawList().commands.size();
  // The toggle's rect is (10, 10, 200, 60) from the top-left corner of the 1280x720 screen.
  script.Tap({40.0f, 720.0f - 40.0f});
  Play();
  EXPECT_TRUE(gui.ToggleState());
  EXPECT_GT(overlay.LastDrawList().commands.size(), closed) << "the text area and the log's glyphs";
  // The press on the toggle also landed in the text area under it, which now has the keyboard.
  script.Type("!");
  Play();
  // The typed character lands after the line break, at the end of the message, and shows up in
  // LogText: the view edits the log itself, not a copy.
  EXPECT_EQ(gui.LogText().rfind("first\n!", 0), 0u) << gui.LogText();
  // Pointer positions count y from the bottom, so 680 is 40 px below the top edge, inside the
  // toggle's 10 to 70. The same tap that opened the view closes it.
  script.Tap({40.0f, 720.0f - 40.0f});
  Play();
  EXPECT_FALSE(gui.ToggleState());
}

TEST_F(SmallServicesUiTest, ScreenshotArrivesAtTheEndOfTheFrameWithTheScreenSize) {
  // Differs from the 1280x720 of the other tests, so the picture's size has to come from the
  // current screen.
  ui.SetScreenSize({640.0f, 360.0f});
  ScreenshotManager* screenshots = ScreenshotManager::Instance();
  ASSERT_NE(screenshots, nullptr);
  engine::TextureHandle image;
  // Stays true once set. The hook below looks during the Render phase, so a picture delivered
  // before that point of the second frame would be caught.
  bool seenByLateUpdate = false;
  const auto late =
      rt.AddHook(engine::FramePhase::Render, [&] { seenByLateUpdate = seenByLateUpdate || image; });
  // The request is made inside the second frame, in its Input phase, so that asking and delivery
  // can fall within one frame.
  rt.AddHook(engine::FramePhase::Input, [&] {
    if (rt.Clock().FrameCount() == 2)
      screenshots->TakeScreenShot([&](engine::TextureHandle t) { image = t; });
  });
  screenshots->TakeScreenShot(nullptr);  // nothing to hand it to: nothing happens
  Frames(1);
  EXPECT_FALSE(image);
  Frames(1);
  ASSERT_TRUE(image) << "in the frame it was asked for";
  EXPECT_FALSE(seenByLateUpdate) << "not before the frame was drawn";
  EXPECT_EQ(image->Width(), 640);
  EXPECT_EQ(image->Height(), 360);
  rt.RemoveHook(late);
}

TEST_F(SmallServicesUiTest, DisplayRequestsAreRecorded) {
  auto& display = rt.AddSystem<engine::DisplaySettings>();
  // Declared outside the block because the object is woken only after the build scope has closed.
  engine::SceneObject* holder = nullptr;
  {
    // As a scene sets it: the field is set before the component wakes.
    engine::Runtime::BuildScope building(rt);
    holder = &rt.CreateObject("Orientation");
    holder->AddComponent<ScreenOrientation>().SetOrientation(engine::DeviceOrientation::Portrait);
  }
  EXPECT_EQ(display.Orientation(), engine::DeviceOrientation::AutoRotation);
  rt.Wake(*holder);
  EXPECT_EQ(display.Orientation(), engine::DeviceOrientation::Portrait) << "when it wakes";
  // No build scope is needed here: the timeout is applied when the component starts, in the first
  // frame, so a value set after adding it is still in time.
  ScreenSleep& sleep = rt.CreateObject("Sleep").AddComponent<ScreenSleep>();
  sleep.SetSleepTimeout(engine::DisplaySettings::kSleepNever);
  EXPECT_EQ(display.SleepTimeout(), engine::DisplaySettings::kSleepSystemSetting) << "not before it starts";
  Frames(1);
  EXPECT_EQ(display.SleepTimeout(), engine::DisplaySettings::kSleepNever);
}

// The first checks come before any frame, so the component applies its values as it is added;
// after that it puts them back within one frame.
TEST_F(SmallServicesUiTest, FpsTargetHoldsThirtyEvenWhenSomethingElseChangesIt) {
  auto& display = rt.AddSystem<engine::DisplaySettings>();
  rt.CreateObject("Fps").AddComponent<FPSTarget>();
  EXPECT_EQ(display.VSyncCount(), 0);
  EXPECT_EQ(display.TargetFrameRate(), 30);
  display.SetTargetFrameRate(60);
  Frames(1);
  EXPECT_EQ(display.TargetFrameRate(), 30);
}

// A box in front of a camera at the origin looking down +z, and a UI button in a corner.
class PointerTest : public SmallServicesUiTest {
 protected:
  // The base has to be set up first, since the button below is built under its UI root.
  void SetUp() override {
    SmallServicesUiTest::SetUp();
    engine::PhysicsWorld::Install(rt);
    engine::SceneObject& cameraObject = rt.CreateObject("Camera");
    cameraObject.SetTag(ClickEvent::kMainCameraTag);
    cameraObject.AddComponent<engine::Camera>();
    // The box spans z from 4.5 to 5.5 on the camera's axis, so a ray through the middle of the
    // screen hits it.
    box.SetPosition({0.0f, 0.0f, 5.0f});
    box.AddComponent<engine::BoxCollider>().SetSize({1.0f, 1.0f, 1.0f});
    click.OnClick().Connect([this] { ++clicks; });
    engine::UiBuilder::CreateButton(Root(), "Play", Box::At({0, 0}, {100, 50}, {200, 100}), "Play");
    Frames(2);  // physics poses
  }

  // The centre of the 1280x720 screen. BesideBox keeps the same height but lies 460 px to the
  // right, clear of the box and of the button.
  glm::vec2 OnBox() const { return {640.0f, 360.0f}; }
  glm::vec2 BesideBox() const { return {1100.0f, 360.0f}; }
  // The result of the lookup is dereferenced without a check, so the button has to exist when this
  // is called.
  glm::vec2 OnButton() { return CenterOf(*ScriptedInputElement("Play")); }
  engine::SceneObject* ScriptedInputElement(const char* name) {
    return engine::ScriptedInput::FindElement(rt, name);
  }

  // These initialisers run before SetUp and in this order: the runtime comes from the base class,
  // and click needs box.
  engine::SceneObject& box = rt.CreateObject("Box");
  ClickEvent& click = box.AddComponent<ClickEvent>();
  int clicks = 0;
};

// The cases run on the same objects, so each one also shows that the one before left nothing
// behind.
TEST_F(PointerTest, AClickNeedsBothThePressAndTheReleaseOnTheObject) {
  struct Case {
    const char* name;
    bool pressOn;
    bool releaseOn;
    Pointer pointer;
    int clicks;
  };
  const Case cases[] = {
      {"press and release on it", true, true, Pointer::Mouse, 1},
      {"press on it, release beside it", true, false, Pointer::Mouse, 0},
      {"press beside it, release on it", false, true, Pointer::Mouse, 0},
      {"a finger: press and release on it", true, true, Pointer::Touch, 1},
      {"a finger: press on it, release beside it", true, false, Pointer::Touch, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clicks = 0;
    script.Drag(c.pressOn ? OnBox() : BesideBox(), c.releaseOn ? OnBox() : BesideBox(), 3, c.pointer);
    Play();
    EXPECT_EQ(clicks, c.clicks);
    // A press remembered after "press on it, release beside it" would let the next case, which
    // only releases on the box, count as a click.
    EXPECT_FALSE(click.DownDetected());
  }
}

// The same tap is made twice at the same spot; only the setting changes between them, so the
// setting alone decides whether the covered box is clicked.
TEST_F(PointerTest, AClickIsNotSeenThroughTheUiUnlessAskedTo) {
  // Put the button over the box's centre.
  engine::UiBuilder::CreateButton(Root(), "Cover", Box::At({0.5f, 0.5f}, {0, 0}, {100, 100}), "Cover");
  script.Tap(OnBox());
  Play();
  EXPECT_EQ(clicks, 0);
  click.SetIgnorePointerOverUIElement(true);
  script.Tap(OnBox());
  Play();
  EXPECT_EQ(clicks, 1);
}

// Where the press began decides, not where the pointer is now: the target stays hidden when a
// press from the button moves onto the box, and stays visible the other way round.
TEST_F(PointerTest, MouseOnGuiActivatorHidesItsTargetOnlyDuringAPressBegunOnTheUi) {
  engine::SceneObject& aim = rt.CreateObject("AimMarker");
  MouseOnGuiActivator& activator = rt.CreateObject("Activator").AddComponent<MouseOnGuiActivator>();
  activator.SetTarget(&aim);
  // Each pass ends with the pointer released and the target visible, which is the state the next
  // pass starts from.
  for (Pointer pointer : {Pointer::Mouse, Pointer::Touch}) {
    SCOPED_TRACE(pointer == Pointer::Mouse ? "mouse" : "finger");
    script.Press(OnButton(), pointer).Wait(2);
    Play();
    EXPECT_FALSE(aim.ActiveSelf()) << "held on the button";
    script.MoveTo(OnBox(), 2).Wait(1);  // still held, now over the 3D view
    Play();
    EXPECT_FALSE(aim.ActiveSelf());
    script.Release();
    Play();
    EXPECT_TRUE(aim.ActiveSelf()) << "the finger lifted";

    script.Press(OnBox(), pointer).Wait(2);
    Play();
    EXPECT_TRUE(aim.ActiveSelf()) << "a press on the 3D view";
    script.MoveTo(OnButton(), 2).Release();
    Play();
    EXPECT_TRUE(aim.ActiveSelf());
  }
}

}  // namespace
}  // namespace bocce
