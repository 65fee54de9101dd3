/*
 * Opens an SDL window with an OpenGL context, feeds its events to listeners and presents frames at
 * a bounded pace. Creation runs in stages, each stored in the Window at once, so an early return
 * lets the destructor undo just what was made. After that, pumping events updates the window's own
 * state before passing them on, and presenting leaves a fence behind that the next present waits
 * for. The GL calls need the context that creation made current.
 */
#include "engine/render/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

std::unique_ptr<Window> Fail(std::string* error, const std::string& text) {
  Log::Error(text);
  if (error)
    *error = text;
  return nullptr;
}

}  // namespace

std::unique_ptr<Window> Window::Create(const Options& options, std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    return Fail(error, std::string("Cannot start SDL video: ") + SDL_GetError());
  }
  std::unique_ptr<Window> w(new Window());
  // Set only after the video subsystem has started, so that the destructor balances that start
  // with one quit.
  w->sdlVideoOwned_ = true;

  // SDL reads these attributes when it creates the window and the context, so they must be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  // Markers that must stay off some objects test the stencil (see Material).
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL;
  if (options.resizable)
    flags |= SDL_WINDOW_RESIZABLE;
  if (options.highDpi)
    flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen)
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                options.width, options.height, flags);
  if (!w->window_)
    return Fail(error, std::string("Cannot open the window: ") + SDL_GetError());
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_)
    return Fail(error, std::string("Cannot create an OpenGL 3.3 core context: ") + SDL_GetError());
  SDL_GL_MakeCurrent(w->window_, static_cast<SDL_GLContext>(w->context_));
  // epoxy reports the version as major * 10 + minor: 3.3 is 33, and a 2.1 context gives 21, which
  // the message splits back into 2 and 1.
  if (epoxy_gl_version() < 33) {
    return Fail(error, "OpenGL 3.3 is needed, this context offers " +
                           std::to_string(epoxy_gl_version() / 10) + "." +
                           std::to_string(epoxy_gl_version() % 10));
  }

  // The swap interval belongs to the current context, so this comes after making it current. Vsync
  // counts as active only if SDL accepted the request.
  w->vsyncActive_ = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (!w->vsyncActive_)
    SDL_GL_SetSwapInterval(0);
  // The offscreen driver's swap returns at once whatever the interval: pace it ourselves.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && std::string(driver) == "offscreen")
    w->vsyncActive_ = false;
  // A rate of 0 leaves the waiting to the swap, so that a frame is not held up twice.
  w->pacer_.SetRate(w->vsyncActive_ ? 0.0 : options.targetFrameRate);

  w->glDescription_ = std::string("OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) +
                      " on " + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + " (" +
                      (driver ? driver : "?") + " video)";
  Log::Info("Window " + std::to_string(options.width) + "x" + std::to_string(options.height) + ", " +
            w->glDescription_ + (w->vsyncActive_ ? ", vsync" : ", paced"));
  return w;
}

// Runs in reverse order of creation: the fence needs the live context, and the context goes before
// its window. The checks let a half-built window pass through here.
Window::~Window() {
  if (previousFrame_)
    glDeleteSync(static_cast<GLsync>(previousFrame_));
  if (context_)
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_)
    SDL_DestroyWindow(window_);
  if (sdlVideoOwned_)
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::PumpEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
        quitRequested_ = true;
        break;
      case SDL_KEYDOWN:
        // Holding the key sends repeats; without this check the window would flip back and forth.
        if (event.key.keysym.sym == SDLK_F11 && event.key.repeat == 0)
          SetFullscreen(!IsFullscreen());
        break;
      case SDL_APP_DIDENTERBACKGROUND:
        backgrounded_.Emit(true);
        break;
      case SDL_APP_WILLENTERFOREGROUND:
        backgrounded_.Emit(false);
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_MINIMIZED)
          backgrounded_.Emit(true);
        if (event.window.event == SDL_WINDOWEVENT_RESTORED)
          backgrounded_.Emit(false);
        break;
      default:
        break;
    }
    // Listeners get the event after the switch, including those handled there, so a listener to a
    // quit event already sees QuitRequested() as true.
    events_.Emit(event);
  }
}

// The fence waited for here was set by the call before, so the CPU runs at most about one frame
// ahead. The first call finds none and does not wait.
void Window::Present(bool anotherFrameFollows, bool paced) {
  SDL_GL_SwapWindow(window_);
  if (previousFrame_) {
    auto* fence = static_cast<GLsync>(previousFrame_);
    // The flush bit sends the fence to the GPU, without which the wait might never be satisfied;
    // the timeout is in nanoseconds.
    glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000);  // a second at most
    glDeleteSync(fence);
    previousFrame_ = nullptr;
  }
  if (anotherFrameFollows)
    previousFrame_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  if (anotherFrameFollows && paced)
    pacer_.Wait();
}

bool Window::PreviousFrameDone() const {
  if (!previousFrame_)
    return true;
  // A zero timeout only polls. A failed wait also counts as done, so a caller that polls is not
  // left waiting on it.
  return glClientWaitSync(static_cast<GLsync>(previousFrame_), 0, 0) != GL_TIMEOUT_EXPIRED;
}

bool Window::IsFullscreen() const {
  // SDL's desktop fullscreen flag contains this bit, so the test holds for both kinds of
  // fullscreen.
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void Window::SetFullscreen(bool fullscreen) {
  if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Warning(std::string("Cannot change to ") + (fullscreen ? "fullscreen" : "windowed") + ": " +
                 SDL_GetError());
  }
}

}  // namespace engine
