#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "app/AppOptions.h"
#include "app/MatchRunner.h"
#include "app/MenuAutoplay.h"
#include "app/ReplaySpeed.h"
#include "engine/core/Runtime.h"
#include "engine/core/Signal.h"
#include "engine/input/SdlInputAdapter.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/WindowDisplayLink.h"

namespace engine {
class AudioSystem;
class GlRenderer;
class Scene;
class Text;
class Window;
}  // namespace engine

namespace bocce {

// The game's frames from the first to the last, with everything they share: the runtime, its
// links to the window, the match or the menus being played and the counters of the run. Frame
// runs one frame on its own, so that whoever owns the loop (a loop in App::Run on the desktop, a
// frame callback in a browser) only asks Running, calls Frame, and ends with Finish.
//
// Built in the order the members are declared and torn down in the reverse: the links to the
// window and the match go before the runtime they reach into.
class RunLoop {
 public:
  // `window` and `glRenderer` are null for a headless run; given, they outlive the loop.
  RunLoop(const AppOptions& options, engine::Window* window, engine::GlRenderer* glRenderer);
  RunLoop(const RunLoop&) = delete;
  RunLoop& operator=(const RunLoop&) = delete;

  // Whether another frame is due: nothing has failed, the match is not over, the frame count is
  // not reached, the window was not closed and a headless run has not stopped at the menu.
  bool Running() const;
  void Frame();
  // After the last frame: a replay's verdict, the memory report and the stopping line of the
  // log. Returns the process's exit code.
  int Finish();

 private:
  using Clock = std::chrono::steady_clock;

  void StartWhatWasAskedFor();
  // This frame's length in seconds; none when the window was asked to close.
  std::optional<double> PaceFrame();
  void StepGame(double seconds);
  void StepReplay();
  void StepFastAutoplay();
  void WatchAutoplay();
  void SettleMemory();
  // Whether a headless run through the menus has just reached the main menu (and said so).
  bool ReachedTheMenu();
  void PresentWindow();
  bool PaceThisFrame() const;
  bool DropThisFrame() const;
  void NoteSceneShown();
  void ReportMemory(const std::string& when) const;

  const AppOptions& options_;
  engine::Window* window_;
  engine::GlRenderer* glRenderer_;
  engine::NullRenderer nullRenderer_;
  engine::Renderer& renderer_;
  int exitCode_ = 0;
  engine::Runtime runtime_;
  // A window replay runs several game frames for one shown at its higher speeds: only the last
  // of them is drawn.
  bool drawFrames_ = true;
  engine::AudioSystem* audio_ = nullptr;
  // Touches, mouse, keys and typed text reach the game through the input system; the link keeps
  // the window's events flowing to it for as long as the runtime lives.
  std::optional<engine::SdlInputAdapter::Link> inputLink_;
  // The game's display requests (frame rate, vsync, screen sleep) reach the window.
  std::optional<engine::WindowDisplayLink> displayLink_;
  // A minimised window is the application sent to the background.
  engine::ScopedConnection<bool> backgroundLink_;
  std::optional<MatchRunner> match_;
  // A window replay's speed, pause and single steps, with their keys and label.
  std::optional<ReplaySpeed> replaySpeed_;
  engine::Text* replayLabel_ = nullptr;
  std::optional<engine::SdlInputAdapter::KeyLink> replayKeys_;
  std::optional<MenuAutoplay> menuAutoplay_;
  bool stopAtMenu_ = false;
  // Frames until the new scene has settled; -1 while no scene change waits.
  int sceneSettlesIn_ = -1;
  engine::ScopedConnection<const engine::Scene&, const engine::Scene&> sceneChanges_;
  Clock::time_point last_;         // when the previous frame was paced
  Clock::time_point started_;      // when the loop was built
  std::string lastShownScene_;     // the active scene of the last frame presented
  bool interactiveShown_ = false;  // a scene past the loading scene has reached the screen
  std::uint64_t frame_ = 0;        // frames run so far
  std::optional<int> matchOver_;   // the exit code the match (or the menu's autoplay) ended with
  bool stopped_ = false;           // the window closed, or a headless run reached the menu
};

}  // namespace bocce
