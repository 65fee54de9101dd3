#pragma once

// The bare SDL+GL start the game's start is measured against: SDL's video, a 1280x720 window with
// a GL 3.3 core context as the game asks for it, one cleared frame finished and swapped, and back
// to nothing. Links SDL and the GL loader only (bench/bare/BareStart.cpp is a program of it).
#include <SDL.h>
#include <epoxy/gl.h>

namespace bench_support {

inline bool ShowOneBareFrame() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return false;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  const bool ok = context != nullptr;
  if (ok) {
    SDL_GL_MakeCurrent(window, context);
    glClearColor(0.2f, 0.3f, 0.2f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFinish();
    SDL_GL_SwapWindow(window);
    SDL_GL_DeleteContext(context);
  }
  if (window)
    SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return ok;
}

}  // namespace bench_support
