/*
 * Discards every line, since the desktop has no page console.
 */
#include "engine/core/PageConsole.h"

namespace engine {

void PageConsole::Write(const std::string&) {}

}  // namespace engine
