#include "app/RunLoop.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <thread>

#include "app/CourtView.h"
#include "app/GameScenes.h"
#include "app/ReplayPlayback.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/ApplicationLifecycle.h"
#include "engine/core/DataDirectory.h"
#include "engine/core/Log.h"
#include "engine/core/PageConsole.h"
#include "engine/core/ProcessMemory.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/SystemLanguage.h"
#include "engine/input/Input.h"
#include "engine/render/DisplaySettings.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Window.h"
#include "engine/ui/Text.h"
#include "services/GameManager.h"
#include "services/SceneNames.h"

namespace bocce {
namespace {

// Headless frames are a fixed 1/60 s of game time and run back to back unless paced.
constexpr double kHeadlessFrameSeconds = 1.0 / 60.0;
// A window frame counts its real length, but a stall (a dragged window, a breakpoint) counts as
// this much: the runtime's clock clamps it again for physics.
constexpr double kMaxWindowFrameSeconds = 0.25;
// With a window the software renderer frees much of what it allocates (shader compilation,
// per-frame bins) in pieces the allocator keeps; handing them back once a second (1 to 2 ms)
// took 11 MiB off the peak of a window run's first 1500 frames.
constexpr std::uint64_t kReturnFreeMemoryFrames = 60;
// A window start runs its frames unpaced until the first scene a player acts in is shown: the
// loading scene's few frames take well under a millisecond each, and sleeping each out to 1/60 s
// was most of the wait for the menu. A sign-in that hangs gets paced frames again after this long,
// so that the bar does not spin a core while it waits.
constexpr double kMaxUnpacedStartSeconds = 1.0;

}  // namespace

RunLoop::RunLoop(const AppOptions& options, engine::Window* window, engine::GlRenderer* glRenderer)
    : options_(options),
      window_(window),
      glRenderer_(glRenderer),
      renderer_(glRenderer ? static_cast<engine::Renderer&>(*glRenderer) : nullRenderer_) {
  runtime_.AddHook(engine::FramePhase::Render, [this] {
    if (drawFrames_)
      renderer_.RenderFrame(runtime_);
  });
  // A window run tries the sound device and falls back to silence when none opens.
  audio_ = &engine::AudioSystem::Install(runtime_,
                                         window_ ? engine::AudioOutput::Device : engine::AudioOutput::Null);
  engine::Log::Info(std::string("bocce starting: ") + (window_ ? "window" : "headless") + ", audio " +
                    audio_->Backend().Name() + ", data in " + engine::DataDirectory::Path().string() +
                    ", assets in " + engine::Resources::Root().string() + ", seed " +
                    std::to_string(engine::Random::CurrentSeed()) + ", language " +
                    std::string(engine::SystemLanguageName(engine::CurrentSystemLanguage())));
  if (window_) {
    inputLink_.emplace(
        engine::SdlInputAdapter::Attach(*window_, runtime_.AddSystem<engine::Input>(runtime_)));
    backgroundLink_ = engine::ScopedConnection<bool>(window_->Backgrounded(), [this](bool paused) {
      runtime_.AddSystem<engine::ApplicationLifecycle>().SetPaused(paused);
    });
    displayLink_.emplace(*window_, runtime_.AddSystem<engine::DisplaySettings>());
    // Screenshots the game takes for itself read the back buffer; headless ones are black.
    runtime_.AddSystem<engine::ScreenCapture>(runtime_).SetSource(
        [this] { return std::make_shared<engine::Texture>(glRenderer_->ReadScreen()); });
  }
  StartWhatWasAskedFor();
  // A headless run through the menus with nothing to stop it (no frame count, no autoplay) ends
  // once the main menu is up, so that `bocce --headless` never waits for a person who is not there.
  stopAtMenu_ = !window_ && !options_.match && !options_.view && !options_.frames && !options_.autoplay;

  // A few frames into each scene (once the old scene's GL objects are swept and the new one's
  // drawn) what the allocator holds free goes back to the system; with a window, where the
  // memory goes is logged (debug) then, and after the last frame. Connected only now: the
  // scene the start loaded is not waited for.
  sceneChanges_ = engine::ScopedConnection<const engine::Scene&, const engine::Scene&>(
      runtime_.Scenes().ActiveSceneChanged(), [this](const engine::Scene&, const engine::Scene& next) {
        sceneSettlesIn_ = 3;
        engine::PageConsole::Write("scene: " + next.name);
      });
  if (!runtime_.Scenes().ActiveScene().name.empty())
    engine::PageConsole::Write("scene: " + runtime_.Scenes().ActiveScene().name);
  last_ = Clock::now();
  started_ = last_;
}

// The court view, a match straight from the command line or the scenes from loading on; then a
// window replay's controls and the menu's autoplayer.
void RunLoop::StartWhatWasAskedFor() {
  GameManager::Instance();
  if (options_.view == "court")
    CourtView::Build(runtime_);
  if (options_.match) {
    match_.emplace(options_, runtime_, stdout);
    if (!match_->Start())
      exitCode_ = 1;
  } else if (!options_.view) {
    if (!GameScenes::Start(runtime_))
      exitCode_ = 1;
  }
  if (options_.replay && window_) {
    replaySpeed_.emplace(options_.replaySpeed);
    replayLabel_ = &ReplayPlayback::CreateLabel(runtime_);
    replayKeys_.emplace(
        engine::SdlInputAdapter::OnKeyDown(*window_, [this](engine::Key key) { replaySpeed_->OnKey(key); }));
  }
  if (!options_.match && !options_.view && options_.autoplay)
    menuAutoplay_.emplace(options_, runtime_, stdout);
}

bool RunLoop::Running() const {
  return exitCode_ == 0 && !matchOver_ && !stopped_ && (!options_.frames || frame_ < *options_.frames);
}

// Paced, stepped, counted, watched for the run's end, then shown.
void RunLoop::Frame() {
  const std::optional<double> seconds = PaceFrame();
  if (!seconds) {
    stopped_ = true;
    return;
  }
  // A frame of the start or of a scene load that the GPU is not ready for is stepped but not
  // drawn: the next one shows it all the same, and nothing waits for the GPU meanwhile.
  const bool dropped = DropThisFrame();
  drawFrames_ = !dropped;
  StepGame(*seconds);
  drawFrames_ = true;
  ++frame_;
  SettleMemory();
  // A fast autoplay may have seen the run's end on one of its earlier game frames.
  if (!matchOver_)
    WatchAutoplay();
  if (ReachedTheMenu()) {
    stopped_ = true;
    return;
  }
  if (window_ && !dropped)
    PresentWindow();
}

bool RunLoop::DropThisFrame() const {
  if (!window_ || replaySpeed_ || PaceThisFrame())
    return false;
  const bool lastByCount = options_.frames && frame_ + 1 >= *options_.frames;
  return !lastByCount && !window_->PreviousFrameDone();
}

std::optional<double> RunLoop::PaceFrame() {
  double seconds = kHeadlessFrameSeconds;
  if (window_) {
    window_->PumpEvents();
    if (window_->QuitRequested())
      return std::nullopt;
    const auto now = Clock::now();
    seconds = frame_ == 0 || options_.fixedStep
                  ? kHeadlessFrameSeconds
                  : std::min(kMaxWindowFrameSeconds, std::chrono::duration<double>(now - last_).count());
    last_ = now;
  } else if (options_.realtime) {
    const auto due = last_ + std::chrono::duration<double>(kHeadlessFrameSeconds);
    std::this_thread::sleep_until(due);
    const auto now = Clock::now();
    seconds = std::chrono::duration<double>(now - last_).count();
    last_ = now;
  }
  return seconds;
}

void RunLoop::StepGame(double seconds) {
  if (replaySpeed_) {
    StepReplay();
    return;
  }
  if (window_ && options_.autoplaySpeed > 1) {
    StepFastAutoplay();
    return;
  }
  runtime_.Step(seconds);
  if (match_ && options_.replay && ReplayPlayback::Stuck())
    matchOver_ = 1;
}

// Game frames of 1/60 s, as headless: the replay's steps fall where they fell.
void RunLoop::StepReplay() {
  const int frames = replaySpeed_->FramesBeforeShowing();
  for (int i = 0; i < frames && !matchOver_; ++i) {
    drawFrames_ = i + 1 == frames;
    runtime_.Step(kHeadlessFrameSeconds);
    if (match_)
      matchOver_ = match_->AfterFrame();
    if (ReplayPlayback::Stuck())
      matchOver_ = 1;
  }
  drawFrames_ = true;
  replayLabel_->SetText(replaySpeed_->Label());
  // Paused or between slow frames: the same picture again.
  if (frames == 0)
    renderer_.RenderFrame(runtime_);
}

// Several game frames of 1/60 s, as headless, and only the last drawn; the run's end (the match
// over, back on the menu) is still seen on the frame it happens.
void RunLoop::StepFastAutoplay() {
  const int frames = options_.autoplaySpeed;
  for (int i = 0; i < frames && !matchOver_; ++i) {
    drawFrames_ = i + 1 == frames;
    runtime_.Step(kHeadlessFrameSeconds);
    // The last one is watched by Frame, as every shown frame is.
    if (i + 1 < frames)
      WatchAutoplay();
  }
  drawFrames_ = true;
}

// After each game frame: what the match or the menu's autoplayer makes of it.
void RunLoop::WatchAutoplay() {
  if (match_ && !replaySpeed_ && !matchOver_)
    matchOver_ = match_->AfterFrame();
  if (menuAutoplay_)
    matchOver_ = menuAutoplay_->AfterFrame();
}

void RunLoop::SettleMemory() {
  if (window_ && frame_ % kReturnFreeMemoryFrames == 0)
    engine::ProcessMemory::ReturnFreeMemory();
  if (sceneSettlesIn_ > 0 && --sceneSettlesIn_ == 0) {
    engine::ProcessMemory::ReturnFreeMemory();
    ReportMemory("in scene '" + runtime_.Scenes().ActiveScene().name + "' at frame " +
                 std::to_string(frame_));
  }
}

bool RunLoop::ReachedTheMenu() {
  if (!stopAtMenu_ || runtime_.Scenes().ActiveScene().name != SceneNames::kMainMenu)
    return false;
  std::printf("main menu ready after %llu frames\n", static_cast<unsigned long long>(frame_));
  std::fflush(stdout);
  return true;
}

void RunLoop::PresentWindow() {
  // The back buffer holds this frame only until the swap. An autoplayed match without a frame
  // count is shot on its last frame.
  const bool lastFrame = options_.frames ? frame_ == *options_.frames : matchOver_.has_value();
  std::string why;
  if (options_.screenshot && lastFrame && !glRenderer_->SaveScreenshot(*options_.screenshot, &why)) {
    std::fprintf(stderr, "bocce: cannot save the screenshot '%s': %s\n", options_.screenshot->c_str(),
                 why.c_str());
    exitCode_ = 1;
  }
  window_->Present(!lastFrame && !matchOver_ && exitCode_ == 0, PaceThisFrame());
  NoteSceneShown();
}

// Unpaced while a scene loads, and at the start until the first scene past the loading scene has
// been shown (within kMaxUnpacedStartSeconds).
bool RunLoop::PaceThisFrame() const {
  if (runtime_.Scenes().IsLoadPending())
    return false;
  const bool starting = !interactiveShown_ && runtime_.Scenes().ActiveScene().name == SceneNames::kLoading;
  return !starting ||
         std::chrono::duration<double>(Clock::now() - started_).count() > kMaxUnpacedStartSeconds;
}

// The frame a scene first reaches the screen, for bench/StartBench.cpp and for people reading the
// debug log; the first one past the loading scene ends the unpaced start.
void RunLoop::NoteSceneShown() {
  const std::string& name = runtime_.Scenes().ActiveScene().name;
  if (name == lastShownScene_)
    return;
  lastShownScene_ = name;
  if (name != SceneNames::kLoading)
    interactiveShown_ = true;
  engine::Log::Debug("Scene '" + name + "' first shown at frame " + std::to_string(frame_) + ", " +
                     std::to_string(static_cast<long long>(
                         std::chrono::duration<double, std::milli>(Clock::now() - started_).count())) +
                     " ms after the run loop began.");
}

void RunLoop::ReportMemory(const std::string& when) const {
  if (!glRenderer_ || engine::Log::Level() > engine::LogLevel::Debug)
    return;
  engine::Log::Debug("Memory " + when + ": " + engine::ProcessMemory::Now().Describe() + "; sounds " +
                     std::to_string(engine::AudioClip::LiveCount()) + " (" +
                     std::to_string(engine::AudioClip::LiveSampleBytes() / 1024) + " KiB); " +
                     glRenderer_->MemoryTally().Describe());
}

int RunLoop::Finish() {
  if (matchOver_ && exitCode_ == 0)
    exitCode_ = *matchOver_;
  if (options_.replay && match_) {
    const bool cutShort = options_.frames && frame_ >= *options_.frames && !match_->Decided();
    const int verdict = ReplayPlayback::Report(stdout, match_->Decided(), cutShort);
    if (exitCode_ == 0)
      exitCode_ = verdict;
  }
  ReportMemory("after the last frame (" + std::to_string(frame_) + ")");
  // The run is over: everything the game saves, it saves as the runtime goes (OnDestroy); the
  // sound device is only let go.
  audio_->LeaveDeviceToProcessExit();
  engine::Log::Info("bocce stopping after " + std::to_string(frame_) + " frames (" +
                    std::to_string(runtime_.Clock().GameTime()) + " s of game time)");
  return exitCode_;
}

}  // namespace bocce
