#pragma once

#include <functional>
#include <glm/vec2.hpp>
#include <optional>

#include "engine/core/Signal.h"
#include "engine/input/InputEvent.h"

union SDL_Event;

namespace engine {

class Input;
class Window;

// Translates SDL's events into the engine's input events. Attach links a window to the input
// (or the window's owner calls Feed for every event it polls). This file is the whole of the
// input layer's dependency on SDL; Input itself knows only InputEvent.
//
// Coordinates: SDL gives mouse positions in window points from the top-left corner and touch
// positions normalised to 0..1 from the top-left; the engine wants drawable pixels from the
// bottom-left. The window passes its size in points and its drawable size in pixels (they
// differ on high-density screens). The mouse events that SDL makes up from touches are dropped:
// Input derives its own from the first finger.
class SdlInputAdapter {
 public:
  struct WindowSize {
    glm::vec2 sizeInPoints{1280.0f, 720.0f};
    glm::vec2 drawableSize{1280.0f, 720.0f};
  };

  // The engine event for an SDL event; nothing for events the input layer does not use.
  static std::optional<InputEvent> Translate(const SDL_Event& event, const WindowSize& window);
  // Translates and queues; true when the event was for the input layer.
  static bool Feed(Input& input, const SDL_Event& event, const WindowSize& window);
  // The engine key for an SDL key code (SDL_Keycode); Unknown for keys the engine does not name.
  static Key TranslateKey(int sdlKeycode);

  // Feeds every event of the window to the input for as long as the link lives, with the
  // window's current sizes, and starts or stops SDL's text input (the on-screen keyboard on
  // phones) when a text field asks for it. Text input starts off.
  struct Link {
    ScopedConnection<const SDL_Event&> events;
    ScopedConnection<bool> textInput;
  };
  static Link Attach(engine::Window& window, Input& input);

  // Calls `pressed` with each key the window reports going down (auto-repeat left out), however
  // the runtime's frames run: for controls that must answer while the game does not advance.
  struct KeyLink {
    ScopedConnection<const SDL_Event&> events;
  };
  static KeyLink OnKeyDown(engine::Window& window, std::function<void(Key)> pressed);
};

}  // namespace engine
