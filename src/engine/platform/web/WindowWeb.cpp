// The browser's Window: the page's canvas with a WebGL2 (OpenGL ES 3.0) context. The canvas is
// sized by the page's style sheet (the whole screen); SDL follows it at the device's pixel ratio.
// The browser paces frames (each frame is an animation-frame callback), so nothing here waits: no
// fences (WebGL2 refuses a client wait with a time-out) and no pacer sleep.

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <epoxy/gl.h>

#include "engine/core/Log.h"
#include "engine/render/Window.h"

namespace engine {
namespace {

std::unique_ptr<Window> Fail(std::string* error, const std::string& text) {
  Log::Error(text);
  if (error)
    *error = text;
  return nullptr;
}

// A hidden page gets no animation frames, so its frame would come only once it is shown again:
// the change is told to the game when the browser tells it, between frames.
EM_BOOL OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent* event, void* user) {
  static_cast<Signal<bool>*>(user)->Emit(event->hidden != 0);
  return EM_FALSE;
}

}  // namespace

std::unique_ptr<Window> Window::Create(const Options& options, std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return Fail(error, std::string("Cannot start SDL video: ") + SDL_GetError());
  std::unique_ptr<Window> w(new Window());
  w->sdlVideoOwned_ = true;

  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  // Markers that must stay off some objects test the stencil (see Material).
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

  // Resizable: the canvas keeps the size the page gives it and follows the browser's window.
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN;
  if (options.highDpi)
    flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                options.width, options.height, flags);
  if (!w->window_)
    return Fail(error, std::string("Cannot open the canvas: ") + SDL_GetError());
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_)
    return Fail(error, std::string("Cannot create a WebGL2 context: ") + SDL_GetError());
  SDL_GL_MakeCurrent(w->window_, static_cast<SDL_GLContext>(w->context_));
  // The browser's animation frames follow the display.
  w->vsyncActive_ = true;
  w->pacer_.SetRate(0.0);
  emscripten_set_visibilitychange_callback(&w->backgrounded_, EM_FALSE, &OnVisibilityChange);

  w->glDescription_ = std::string(reinterpret_cast<const char*>(glGetString(GL_VERSION))) + " on " +
                      reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const glm::ivec2 size = w->Size(), pixels = w->DrawableSize();
  Log::Info("Window " + std::to_string(size.x) + "x" + std::to_string(size.y) + " (" +
            std::to_string(pixels.x) + "x" + std::to_string(pixels.y) + " pixels), " + w->glDescription_);
  return w;
}

Window::~Window() {
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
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
    // A page cannot be closed from inside, and the browser's own key toggles fullscreen.
    if (event.type == SDL_QUIT)
      quitRequested_ = true;
    events_.Emit(event);
  }
}

// The browser shows the canvas once the frame's callback returns.
void Window::Present(bool, bool) {}

// No fences in a page: the browser draws a frame once its callback has returned.
bool Window::PreviousFrameDone() const {
  return true;
}

bool Window::IsFullscreen() const {
  return EM_ASM_INT({ return document.fullscreenElement ? 1 : 0; }) != 0;
}

// Only a tap may ask a browser for fullscreen: the page asks on the first one (page.js).
void Window::SetFullscreen(bool fullscreen) {
  Log::Info(std::string("Fullscreen ") + (fullscreen ? "on" : "off") + " is the browser's to change.");
}

}  // namespace engine
