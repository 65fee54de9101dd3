#pragma once

#include <glm/vec2.hpp>
#include <memory>
#include <string>

#include "engine/core/Signal.h"
#include "engine/render/FramePacer.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

// The game's window with its OpenGL 3.3 core context (made current on creation). Only the
// engine sees SDL: the input layer listens to Events(); game code sees sizes and flags.
//
// Each frame: PumpEvents() (before the runtime's step, so the input hooks see this frame's
// events), the runtime's step (which renders), then Present().
class Window {
 public:
  struct Options {
    std::string title = "Bocce";
    int width = 1280;  // in screen points
    int height = 720;
    bool resizable = true;
    bool fullscreen = false;
    bool highDpi = true;
    bool vsync = true;
    // Used when vsync is off or unavailable; 0 does not pace (tests, benchmarks).
    double targetFrameRate = 60.0;
    bool hidden = false;
  };

  // Null, with the reason in *error and in the log, when SDL's video or the GL context fails.
  static std::unique_ptr<Window> Create(const Options& options, std::string* error = nullptr);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Hands every pending SDL event to Events(); also handles quitting, resizing and F11
  // (fullscreen on and off) itself.
  void PumpEvents();
  // Shows the frame drawn into the back buffer, then waits for the next one if pacing and
  // another frame follows (false for the last frame of a run: nothing is worth waiting for).
  // `paced` false hands over at once all the same (frames of a start or a scene load, which only
  // hold up what the player waits for).
  // At most one frame is still being drawn when Present returns: it waits for the previous
  // frame's commands to finish, as a presenting swap chain does. A surface that never blocks
  // (the offscreen driver) otherwise lets a software GL queue frame after frame of commands,
  // each holding its binned geometry, the more the slower its drawing threads run.
  void Present(bool anotherFrameFollows = true, bool paced = true);

  // Whether the GPU has finished the last presented frame (true when none is outstanding); never
  // waits.
  bool PreviousFrameDone() const;

  Signal<const SDL_Event&>& Events() { return events_; }
  // True when the window is minimised (or a phone sends the application to the background),
  // false when it comes back.
  Signal<bool>& Backgrounded() { return backgrounded_; }
  bool QuitRequested() const { return quitRequested_; }
  void RequestQuit() { quitRequested_ = true; }

  // The window in screen points, and what GL draws to in pixels (larger on high-density screens).
  glm::ivec2 Size() const;
  glm::ivec2 DrawableSize() const;
  float PixelsPerPoint() const;
  bool IsFullscreen() const;
  void SetFullscreen(bool fullscreen);
  bool VsyncActive() const { return vsyncActive_; }
  FramePacer& Pacer() { return pacer_; }
  // "OpenGL 4.5 (Core Profile) Mesa ..." and the GL renderer's name.
  const std::string& GlDescription() const { return glDescription_; }

 private:
  Window() = default;

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;        // SDL_GLContext
  void* previousFrame_ = nullptr;  // GLsync: the fence after the last presented frame
  Signal<const SDL_Event&> events_;
  Signal<bool> backgrounded_;
  FramePacer pacer_;
  std::string glDescription_;
  bool quitRequested_ = false;
  bool vsyncActive_ = false;
  bool sdlVideoOwned_ = false;
};

}  // namespace engine
