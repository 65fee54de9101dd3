/*
 * Writes lines straight to the browser's console, not through stdout.
 */
#include <emscripten/console.h>

#include "engine/core/PageConsole.h"

namespace engine {

void PageConsole::Write(const std::string& line) {
  // Passed as a C string: an embedded null ends the line.
  emscripten_console_log(line.c_str());
}

}  // namespace engine
