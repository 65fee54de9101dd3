#pragma once

#include <memory>
#include <optional>

#include "app/AppOptions.h"

namespace engine {
class GlRenderer;
class Window;
}  // namespace engine

namespace bocce {

class RunLoop;

// The program: sets up the engine and the game's services, runs frames (RunLoop) until asked to
// stop or until the requested number of frames has run, then lets the services go. Run returns
// the process exit code; in a browser it returns before the first frame (engine::FrameLoop) and
// the App must outlive it.
class App {
 public:
  explicit App(AppOptions options);
  ~App();
  int Run();
  // The version this build was made as ("1.5.0").
  static const char* Version();

 private:
  // The log, the data directory, the services and the stop signals; an exit code when the run
  // ends here (a tool that prints or draws and exits, or a set-up that failed).
  std::optional<int> SetUp();
  bool LoadReplay();
  int ShowProfile();
  // One frame of the loop; false once the run is over.
  bool NextFrame();
  // After the last frame: the loop's verdict, the profile's last word and the services let go.
  // Returns the process exit code.
  int Finish();
  // False, having said why, when there is no window to open.
  bool OpenWindow();
  void TearDown();
  static void UninstallServices();

  AppOptions options_;
  // The window (and with it the GL context) outlives the run loop and its runtime, whose objects
  // may free GL objects while the context is still current.
  std::unique_ptr<engine::Window> window_;
  std::unique_ptr<engine::GlRenderer> glRenderer_;
  // The frames' state, on the heap: in a browser it outlives Run, which returns before the
  // first frame.
  std::unique_ptr<RunLoop> loop_;
};

}  // namespace bocce
