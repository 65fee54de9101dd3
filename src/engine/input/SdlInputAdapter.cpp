/*
 * Turns SDL events into engine input events and hands them to Input's queue. Attach subscribes to
 * a window's events and passes each one through Feed, which calls Translate and enqueues whatever
 * comes back; an empty result means the event is dropped. Translate leans on small helpers for
 * positions, buttons and keys, and keeps no state between calls. Attach also keeps SDL's text
 * input in step with Input, while OnKeyDown bypasses the queue and calls its handler straight from
 * the window's event signal.
 */
#include "engine/input/SdlInputAdapter.h"

#include <SDL.h>

#include "engine/input/Input.h"
#include "engine/render/Window.h"

namespace engine {
namespace {

// SDL's markers for mouse events made from touches and touch events made from the mouse
// (SDL_TOUCH_MOUSEID and SDL_MOUSE_TOUCHID, spelled out: their macros use C casts).
constexpr Uint32 kTouchMouseId = 0xFFFFFFFFu;
constexpr SDL_TouchID kMouseTouchId = -1;

// Scales points to pixels on each axis and flips y. With 640x360 points on 1280x720 pixels both
// scales are 2, so the top-left point (0, 0) becomes (1, 719) and y = 359 becomes 1. A window size
// of zero or less falls back to a scale of 1 instead of dividing by zero.
glm::vec2 MousePixels(int x, int y, const SdlInputAdapter::WindowSize& w) {
  const float sx = w.sizeInPoints.x > 0.0f ? w.drawableSize.x / w.sizeInPoints.x : 1.0f;
  const float sy = w.sizeInPoints.y > 0.0f ? w.drawableSize.y / w.sizeInPoints.y : 1.0f;
  // The centre of the pointed-at pixel, so that the top row is inside the screen (y < height).
  return {(static_cast<float>(x) + 0.5f) * sx, w.drawableSize.y - (static_cast<float>(y) + 0.5f) * sy};
}

// Touches come as fractions of the window, so the size in points plays no part: (0.25, 0.25) on
// 1280x720 gives (320, 540).
glm::vec2 TouchPixels(float x, float y, const SdlInputAdapter::WindowSize& w) {
  return {x * w.drawableSize.x, (1.0f - y) * w.drawableSize.y};
}

// Buttons beyond these three give nothing, and Translate then drops both their press and their
// release.
std::optional<MouseButton> Button(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return MouseButton::Left;
    case SDL_BUTTON_RIGHT:
      return MouseButton::Right;
    case SDL_BUTTON_MIDDLE:
      return MouseButton::Middle;
    default:
      return std::nullopt;
  }
}

}  // namespace

// The three ranges are mapped by offset, so Key must list A to Z, Alpha0 to Alpha9 and F1 to F12
// consecutively and in SDL's order: SDLK_c is Key::A + 2.
Key SdlInputAdapter::TranslateKey(int k) {
  if (k >= SDLK_a && k <= SDLK_z)
    return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9)
    return static_cast<Key>(static_cast<int>(Key::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12)
    return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_DELETE:
      return Key::Delete;
    case SDLK_RETURN:
      return Key::Return;
    case SDLK_KP_ENTER:
      return Key::KeypadEnter;
    case SDLK_ESCAPE:
      return Key::Escape;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_HOME:
      return Key::Home;
    case SDLK_END:
      return Key::End;
    case SDLK_PAGEUP:
      return Key::PageUp;
    case SDLK_PAGEDOWN:
      return Key::PageDown;
    case SDLK_LSHIFT:
      return Key::LeftShift;
    case SDLK_RSHIFT:
      return Key::RightShift;
    case SDLK_LCTRL:
      return Key::LeftControl;
    case SDLK_RCTRL:
      return Key::RightControl;
    case SDLK_LALT:
      return Key::LeftAlt;
    case SDLK_RALT:
      return Key::RightAlt;
    default:
      return Key::Unknown;
  }
}

std::optional<InputEvent> SdlInputAdapter::Translate(const SDL_Event& e, const WindowSize& window) {
  switch (e.type) {
    case SDL_MOUSEMOTION:
      if (e.motion.which == kTouchMouseId)
        return std::nullopt;
      return InputEvent::MouseMove(MousePixels(e.motion.x, e.motion.y, window));
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == kTouchMouseId)
        return std::nullopt;
      const auto button = Button(e.button.button);
      if (!button)
        return std::nullopt;
      const glm::vec2 p = MousePixels(e.button.x, e.button.y, window);
      return e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::MouseDown(p, *button)
                                           : InputEvent::MouseUp(p, *button);
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == kTouchMouseId)
        return std::nullopt;
      // With flipped scrolling SDL reports both axes negated, so a preciseY of -0.5 becomes 0.5
      // here. The precise values keep the fractions that the whole-number fields lose.
      const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      return InputEvent::MouseWheel(glm::vec2(e.wheel.preciseX, e.wheel.preciseY) * flip);
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Without this check, one mouse click could arrive both as a mouse press and as a finger.
      if (e.tfinger.touchId == kMouseTouchId)
        return std::nullopt;
      // A finger's id is unique only on its touch device; two devices are rare enough to mix.
      const std::int64_t id = static_cast<std::int64_t>(e.tfinger.fingerId);
      const glm::vec2 p = TouchPixels(e.tfinger.x, e.tfinger.y, window);
      if (e.type == SDL_FINGERDOWN)
        return InputEvent::TouchDown(id, p);
      if (e.type == SDL_FINGERMOTION)
        return InputEvent::TouchMove(id, p);
      return InputEvent::TouchUp(id, p);
    }
    case SDL_TEXTINPUT:
      // The characters are copied into the event's own string, so it can wait in the queue after
      // SDL's event is gone.
      return InputEvent::TextTyped(e.text.text);
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const Key key = TranslateKey(e.key.keysym.sym);
      if (key == Key::Unknown)
        return std::nullopt;
      return e.type == SDL_KEYDOWN ? InputEvent::KeyDown(key, e.key.repeat != 0) : InputEvent::KeyUp(key);
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
        return InputEvent::FocusLost();
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

bool SdlInputAdapter::Feed(Input& input, const SDL_Event& event, const WindowSize& window) {
  auto translated = Translate(event, window);
  if (!translated)
    return false;
  input.Enqueue(std::move(*translated));
  return true;
}

// Translate's filter does not apply here, so a key the engine does not name still reaches the
// handler, as Key::Unknown.
SdlInputAdapter::KeyLink SdlInputAdapter::OnKeyDown(engine::Window& window,
                                                    std::function<void(Key)> pressed) {
  KeyLink link;
  link.events = ScopedConnection<const SDL_Event&>(window.Events(),
                                                   [pressed = std::move(pressed)](const SDL_Event& event) {
                                                     if (event.type == SDL_KEYDOWN && event.key.repeat == 0)
                                                       pressed(TranslateKey(event.key.keysym.sym));
                                                   });
  return link;
}

// The event handler holds references to both arguments, so the window and the input must outlive
// the returned link.
SdlInputAdapter::Link SdlInputAdapter::Attach(engine::Window& window, Input& input) {
  Link link;
  link.events =
      ScopedConnection<const SDL_Event&>(window.Events(), [&window, &input](const SDL_Event& event) {
        // Read anew for each event, so a resize or a change of pixel density counts from the next
        // event on.
        const glm::ivec2 points = window.Size();
        const glm::ivec2 pixels = window.DrawableSize();
        Feed(input, event, WindowSize{glm::vec2(points), glm::vec2(pixels)});
      });
  link.textInput = ScopedConnection<bool>(input.TextInputActiveChanged(), [](bool active) {
    if (active) {
      SDL_StartTextInput();
    } else {
      SDL_StopTextInput();
    }
  });
  // The handler above runs only when the signal fires, so the present state is applied once here.
  // The stop matters too, since SDL may already have text input on.
  if (input.TextInputActive()) {
    SDL_StartTextInput();
  } else {
    SDL_StopTextInput();
  }
  return link;
}

}  // namespace engine
