/*
 * Turns the command line into options, answers a bad command line, a help request or a version
 * request on the spot, and otherwise runs the game and returns its exit code.
 */
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/CommandLine.h"
#include "engine/core/FrameLoop.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const auto parsed = bocce::CommandLine::Parse(args);
  if (!parsed.ok()) {
    std::fprintf(stderr, "bocce: %s\n%s", parsed.error.c_str(), bocce::CommandLine::Usage().c_str());
    return 2;
  }
  if (parsed.options.help) {
    std::fputs(bocce::CommandLine::Usage().c_str(), stdout);
    return 0;
  }
  if (parsed.options.version) {
    std::printf("bocce %s\n", bocce::App::Version());
    return 0;
  }
  // Held on the heap so that ownership can be given up below.
  auto app = std::make_unique<bocce::App>(parsed.options);
  const int exitCode = app->Run();
  // In a browser the frames run after main has returned: the app stays for them.
  if (engine::FrameLoop::ReturnsBeforeTheEnd())
    (void)app.release();
  return exitCode;
}
