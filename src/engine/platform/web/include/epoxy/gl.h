#pragma once

// The browser build's stand-in for the desktop's GL loader: WebGL2 is OpenGL ES 3.0, whose
// functions emscripten links directly, so nothing is loaded. The engine's GL code includes
// <epoxy/gl.h> on both platforms and asks these two questions of the context it runs on.

#include <GLES3/gl3.h>

// An ES context: the shaders get "#version 300 es".
inline bool epoxy_is_desktop_gl() {
  return false;
}

// 30 for ES 3.0, as the desktop loader counts versions.
inline int epoxy_gl_version() {
  return 30;
}
