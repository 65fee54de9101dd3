/*
 * Checks how SDL events turn into engine input events. The first cases build one SDL_Event by hand
 * and pass it to the static Translate together with the window's two sizes; the result is an
 * optional that stays empty when the event is not for the engine. The last case takes the whole
 * path instead: an event pushed onto SDL's queue is taken out by the window's pump, passed over
 * the attached link, and seen in Input after the runtime has stepped.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/input/SdlInputAdapter.h"
#include "engine/render/Window.h"

namespace {

using engine::InputEventType;
using engine::Key;
using engine::SdlInputAdapter;

// A high-density window: 640x360 points drawn at 1280x720 pixels.
const SdlInputAdapter::WindowSize kWindow{{640, 360}, {1280, 720}};

// SDL_Event is a union, so all of it is zeroed before the type is set. Fields a test leaves alone
// are then zero, and a mouse event cannot carry the touch mouse id by chance.
SDL_Event Blank(Uint32 type) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = type;
  return e;
}

TEST(InputSdlAdapter, MousePositionsBecomePixelsFromTheBottomLeft) {
  SDL_Event e = Blank(SDL_MOUSEMOTION);
  e.motion.x = 0;
  e.motion.y = 0;
  auto top = SdlInputAdapter::Translate(e, kWindow);
  ASSERT_TRUE(top.has_value());
  EXPECT_EQ(top->type, InputEventType::MouseMove);
  // A point is two pixels wide and high here, so x is (0 + 0.5) * 2 = 1 and y, flipped, is 720 -
  // (0 + 0.5) * 2 = 719.
  EXPECT_EQ(top->position, glm::vec2(1, 719));  // the centre of the top-left point
  e.motion.x = 639;
  e.motion.y = 359;
  EXPECT_EQ(SdlInputAdapter::Translate(e, kWindow)->position, glm::vec2(1279, 1));

  SDL_Event down = Blank(SDL_MOUSEBUTTONDOWN);
  down.button.button = SDL_BUTTON_RIGHT;
  down.button.x = 320;
  down.button.y = 180;
  auto d = SdlInputAdapter::Translate(down, kWindow);
  ASSERT_TRUE(d.has_value());
  EXPECT_EQ(d->type, InputEventType::MouseDown);
  EXPECT_EQ(d->button, engine::MouseButton::Right);
  // x is 320.5 * 2 = 641 and y is 720 - 180.5 * 2 = 359.
  EXPECT_EQ(d->position, glm::vec2(641, 359));
}

TEST(InputSdlAdapter, TouchesComeInPixelsAndMadeUpMiceAreDropped) {
  SDL_Event finger = Blank(SDL_FINGERDOWN);
  finger.tfinger.fingerId = 9;
  finger.tfinger.touchId = 1;
  finger.tfinger.x = 0.25f;
  finger.tfinger.y = 0.25f;
  auto t = SdlInputAdapter::Translate(finger, kWindow);
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(t->type, InputEventType::TouchDown);
  EXPECT_EQ(t->touchId, 9);
  // Finger positions are fractions of the window, so they scale by the pixel size with no
  // half-point shift: 0.25 * 1280 = 320 and 720 - 0.25 * 720 = 540.
  EXPECT_EQ(t->position, glm::vec2(320, 540));

  // SDL can report one touch as a mouse press too, and a mouse press as a touch. Passing on both
  // would make one press count twice, so the copy is known by its reserved id and dropped.
  SDL_Event fromTouch = Blank(SDL_MOUSEBUTTONDOWN);
  fromTouch.button.which = 0xFFFFFFFFu;  // SDL_TOUCH_MOUSEID
  fromTouch.button.button = SDL_BUTTON_LEFT;
  EXPECT_FALSE(SdlInputAdapter::Translate(fromTouch, kWindow).has_value());

  SDL_Event fromMouse = finger;
  fromMouse.tfinger.touchId = -1;  // SDL_MOUSE_TOUCHID
  EXPECT_FALSE(SdlInputAdapter::Translate(fromMouse, kWindow).has_value());
}

TEST(InputSdlAdapter, TextKeysWheelAndFocus) {
  SDL_Event text = Blank(SDL_TEXTINPUT);
  std::strcpy(text.text.text, "č");
  EXPECT_EQ(SdlInputAdapter::Translate(text, kWindow)->text, "č");

  SDL_Event key = Blank(SDL_KEYDOWN);
  key.key.keysym.sym = SDLK_BACKSPACE;
  key.key.repeat = 1;
  auto k = SdlInputAdapter::Translate(key, kWindow);
  ASSERT_TRUE(k.has_value());
  EXPECT_EQ(k->key, Key::Backspace);
  EXPECT_TRUE(k->repeat);
  key.key.keysym.sym = SDLK_CAPSLOCK;  // not a key the engine names
  EXPECT_FALSE(SdlInputAdapter::Translate(key, kWindow).has_value());

  SDL_Event wheel = Blank(SDL_MOUSEWHEEL);
  wheel.wheel.preciseY = 1.0f;
  wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  EXPECT_EQ(SdlInputAdapter::Translate(wheel, kWindow)->wheel, glm::vec2(0, -1));

  SDL_Event focus = Blank(SDL_WINDOWEVENT);
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  EXPECT_EQ(SdlInputAdapter::Translate(focus, kWindow)->type, InputEventType::FocusLost);
  EXPECT_FALSE(SdlInputAdapter::Translate(Blank(SDL_QUIT), kWindow).has_value());
}

TEST(InputSdlAdapter, KeyTable) {
  const struct {
    int sdl;
    Key key;
  } cases[] = {{SDLK_a, Key::A},
               {SDLK_z, Key::Z},
               {SDLK_0, Key::Alpha0},
               {SDLK_9, Key::Alpha9},
               {SDLK_F11, Key::F11},
               {SDLK_RETURN, Key::Return},
               {SDLK_KP_ENTER, Key::KeypadEnter},
               {SDLK_ESCAPE, Key::Escape},
               {SDLK_LEFT, Key::Left},
               {SDLK_DELETE, Key::Delete}};
  // The SDL code is streamed because the loop goes on after a mismatch, and it tells which row
  // failed.
  for (const auto& c : cases)
    EXPECT_EQ(SdlInputAdapter::TranslateKey(c.sdl), c.key) << c.sdl;
}

}  // namespace

namespace {

TEST(InputSdlAdapterWindow, AttachedWindowEventsReachTheInputAndTextInputFollowsFields) {
  // SDL picks its video driver when video starts, so this has to come before the window is
  // created.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  engine::Window::Options options;
  options.width = 200;
  options.height = 120;
  options.targetFrameRate = 0.0;
  std::string error;
  auto window = engine::Window::Create(options, &error);
  if (!window)
    GTEST_SKIP() << "no window can be made here: " << error;

  engine::Runtime rt;
  engine::Input& input = rt.AddSystem<engine::Input>(rt);
  {
    // The link must be kept in a named variable: events flow for as long as it lives, and the end
    // of this block cuts them off before the release below is sent.
    const auto link = SdlInputAdapter::Attach(*window, input);
    EXPECT_FALSE(SDL_IsTextInputActive());
    input.SetTextInputActive(true);
    EXPECT_TRUE(SDL_IsTextInputActive());
    input.SetTextInputActive(false);
    EXPECT_FALSE(SDL_IsTextInputActive());

    SDL_Event down = Blank(SDL_MOUSEBUTTONDOWN);
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 10;
    down.button.y = 20;
    ASSERT_EQ(SDL_PushEvent(&down), 1);
    window->PumpEvents();
    rt.Step(1.0 / 60.0);
    EXPECT_TRUE(input.GetMouseButtonDown(engine::MouseButton::Left));
    // Here a point is one pixel, so the result is 10 + 0.5 across and 120 - 20.5 = 99.5 up.
    EXPECT_EQ(input.MousePosition(), glm::vec2(10.5f, 120 - 20.5f));
  }
  // Once the link is gone, the window's events no longer reach the input.
  SDL_Event up = Blank(SDL_MOUSEBUTTONUP);
  up.button.button = SDL_BUTTON_LEFT;
  ASSERT_EQ(SDL_PushEvent(&up), 1);
  window->PumpEvents();
  rt.Step(1.0 / 60.0);
  // The press made inside the block still counts as held. A release that got through would have
  // cleared it in the step just before.
  EXPECT_TRUE(input.GetMouseButton(engine::MouseButton::Left));
}

}  // namespace
