#include "app/App.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <csignal>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app/CourtView.h"
#include "app/GameScenes.h"
#include "app/MapPictures.h"
#include "app/MatchRunner.h"
#include "app/MenuAutoplay.h"
#include "app/PlatformSetup.h"
#include "app/ReplayPlayback.h"
#include "app/ReplaySpeed.h"
#include "app/WindowMemory.h"
#include "economy/Internet.h"
#include "economy/NrbfReader.h"
#include "economy/ProfileJson.h"
#include "economy/Settings.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/ApplicationLifecycle.h"
#include "engine/core/DataDirectory.h"
#include "engine/core/FileStore.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessMemory.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/SystemLanguage.h"
#include "engine/input/Input.h"
#include "engine/input/SdlInputAdapter.h"
#include "engine/render/DisplaySettings.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Window.h"
#include "engine/render/WindowDisplayLink.h"
#include "engine/services/Analytics.h"
#include "engine/services/HttpClient.h"
#include "engine/services/LocalAnalytics.h"
#include "engine/ui/Text.h"
#include "match/MatchRecorder.h"
#include "services/GameManager.h"
#include "services/SceneNames.h"

namespace bocce {
namespace {

// Headless frames are a fixed 1/60 s of game time and run back to back unless paced.
constexpr double kHeadlessFrameSeconds = 1.0 / 60.0;
// A window frame counts its real length, but a stall (a dragged window, a breakpoint) counts as
// this much: the runtime's clock clamps it again for physics.
constexpr double kMaxWindowFrameSeconds = 0.25;

// Two: the main thread's and one for every other thread. The game allocates on the main thread;
// the renderer's and the sound device's threads allocate little once running.
constexpr int kAllocatorArenas = 2;
// With a window the software renderer frees much of what it allocates (shader compilation,
// per-frame bins) in pieces the allocator keeps; handing them back once a second (1 to 2 ms)
// took 11 MiB off the peak of a window run's first 1500 frames.
constexpr std::uint64_t kReturnFreeMemoryFrames = 60;

volatile std::sig_atomic_t gStopRequested = 0;

void OnStopSignal(int) { gStopRequested = 1; }

}  // namespace

#ifndef BOCCE_VERSION
#define BOCCE_VERSION "dev"
#endif

const char* App::Version() { return BOCCE_VERSION; }

int App::ShowProfile() {
  // Reads only: a support tool must not repair or replace what it was asked to show.
  const auto path = Settings::FilePath();
  using Status = engine::FileStore::ReadResult::Status;
  const engine::FileStore::ReadResult file = engine::FileStore::Read(path);
  switch (file.status) {
    case Status::Missing:
      std::fprintf(stderr, "bocce: no profile at %s; a first run starts from these defaults\n", path.c_str());
      std::fputs(ProfileJson::Dump(Settings::Data()).c_str(), stdout);
      return 0;
    case Status::NotAFile:
    case Status::Unreadable:
      std::fprintf(stderr, "bocce: the profile at %s cannot be read: %s\n", path.c_str(), file.error.c_str());
      return 1;
    case Status::Ok:
      break;
  }
  const auto read = NrbfReader::Read(file.bytes);
  if (!read.Ok()) {
    std::fprintf(stderr, "bocce: the profile at %s is damaged: %s\n", path.c_str(), read.Error.c_str());
    return 1;
  }
  std::fputs(ProfileJson::Dump(Settings::SaveData::FromRecord(*read.Record)).c_str(), stdout);
  return 0;
}

int App::Run() {
  engine::Log::SetLevel(options_.logLevel);
  // Installed (a package, `cmake --install`), the game reads the assets laid out beside it.
  {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) engine::Resources::UseInstalledAssets(self);
  }
  if (options_.dataDir) engine::DataDirectory::Set(*options_.dataDir);
  if (options_.profileShow) return ShowProfile();
  if (options_.mapPictures) return MapPictures::Render(*options_.mapPictures);
  if (options_.replay) {
    std::string why;
    std::optional<ReplayRecord> record = ReplayPlayback::Load(*options_.replay, why);
    if (!record) {
      std::fprintf(stderr, "bocce: cannot play the replay '%s': %s\n", options_.replay->c_str(), why.c_str());
      return 1;
    }
    ReplayPlayback::Apply(*record, options_);
    Settings::SetReadOnly(true);
    MatchRecorder::StartPlayback(std::move(*record));
  }
  if (!engine::DataDirectory::Ensure()) return 1;
  engine::Log::OpenFile(engine::DataDirectory::Path() / "bocce.log");
  // Every match played is kept as a replay; a replay being played is not recorded again.
  MatchRecorder::SetRecording(!options_.replay);
  if (options_.seed) engine::Random::Seed(*options_.seed);
  if (options_.language) engine::SetSystemLanguageOverride(*options_.language);
  engine::Analytics::Install(std::make_unique<engine::LocalAnalytics>());
  PlatformSetup::Install(PlatformSetup::Read(options_));

  // Before any thread starts (the window's renderer starts several): see LimitAllocatorArenas.
  engine::ProcessMemory::LimitAllocatorArenas(kAllocatorArenas);

  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);

  // The window (and with it the GL context) outlives the runtime and the renderer: the runtime's
  // objects may free GL objects while the context is still current.
  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::GlRenderer> glRenderer;
  if (!options_.headless) {
    // A window opened for a picture keeps the default size and is not remembered.
    const bool rememberWindow = !options_.screenshot;
    window = engine::Window::Create(rememberWindow ? WindowMemory::Recall(engine::Window::Options{})
                                                   : engine::Window::Options{});
    if (!window) {
      // The log has already said why; say what to do about it.
      std::fputs("bocce: no window (no display? run with --headless, or set SDL_VIDEODRIVER=offscreen to draw "
                 "without one)\n",
                 stderr);
      PlatformSetup::Uninstall();
      engine::Analytics::Install(nullptr);
      engine::Log::CloseFile();
      return 1;
    }
    glRenderer = std::make_unique<engine::GlRenderer>(*window);
  }

  engine::NullRenderer nullRenderer;
  engine::Renderer& renderer = glRenderer ? static_cast<engine::Renderer&>(*glRenderer) : nullRenderer;
  int exitCode = 0;
  {
    engine::Runtime runtime;
    // A window replay runs several game frames for one shown at its higher speeds: only the last
    // of them is drawn.
    bool drawFrames = true;
    runtime.AddHook(engine::FramePhase::Render, [&] {
      if (drawFrames) renderer.RenderFrame(runtime);
    });
    // A window run tries the sound device and falls back to silence when none opens.
    engine::AudioSystem& audio =
        engine::AudioSystem::Install(runtime, window ? engine::AudioOutput::Device : engine::AudioOutput::Null);
    engine::Log::Info(std::string("bocce starting: ") + (window ? "window" : "headless") + ", audio " +
                      audio.Backend().Name() +
                      ", data in " + engine::DataDirectory::Path().string() + ", assets in " +
                      engine::Resources::Root().string() + ", seed " +
                      std::to_string(engine::Random::CurrentSeed()) + ", language " +
                      std::string(engine::SystemLanguageName(engine::CurrentSystemLanguage())));
    // Touches, mouse, keys and typed text reach the game through the input system; the link
    // keeps the window's events flowing to it for as long as the runtime lives.
    std::optional<engine::SdlInputAdapter::Link> inputLink;
    if (window) inputLink.emplace(engine::SdlInputAdapter::Attach(*window, runtime.AddSystem<engine::Input>(runtime)));
    // The game's display requests (frame rate, vsync, screen sleep) reach the window; screenshots
    // the game takes for itself read the back buffer. Headless runs only record the requests and
    // get black screenshots.
    std::optional<engine::WindowDisplayLink> displayLink;
    // A minimised window is the application sent to the background.
    engine::ScopedConnection<bool> backgroundLink;
    if (window) {
      backgroundLink = engine::ScopedConnection<bool>(
          window->Backgrounded(), [&runtime](bool paused) {
            runtime.AddSystem<engine::ApplicationLifecycle>().SetPaused(paused);
          });
      displayLink.emplace(*window, runtime.AddSystem<engine::DisplaySettings>());
      runtime.AddSystem<engine::ScreenCapture>(runtime).SetSource(
          [&] { return std::make_shared<engine::Texture>(glRenderer->ReadScreen()); });
    }
    GameManager::Instance();
    if (options_.view == "court") CourtView::Build(runtime);
    std::optional<MatchRunner> match;
    if (options_.match) {
      match.emplace(options_, runtime, stdout);
      if (!match->Start()) exitCode = 1;
    } else if (!options_.view) {
      if (!GameScenes::Start(runtime)) exitCode = 1;
    }
    // A window replay's speed, pause and single steps, with their keys and label.
    std::optional<ReplaySpeed> replaySpeed;
    engine::Text* replayLabel = nullptr;
    std::optional<engine::SdlInputAdapter::KeyLink> replayKeys;
    if (options_.replay && window) {
      replaySpeed.emplace(options_.replaySpeed);
      replayLabel = &ReplayPlayback::CreateLabel(runtime);
      replayKeys.emplace(engine::SdlInputAdapter::OnKeyDown(*window, [&](engine::Key key) { replaySpeed->OnKey(key); }));
    }
    std::optional<MenuAutoplay> menuAutoplay;
    if (!options_.match && !options_.view && options_.autoplay) menuAutoplay.emplace(options_, runtime, stdout);
    // A headless run through the menus with nothing to stop it (no frame count, no autoplay) ends
    // once the main menu is up, so that `bocce --headless` never waits for a person who is not there.
    const bool stopAtMenu = !window && !options_.match && !options_.view && !options_.frames && !options_.autoplay;

    // A few frames into each scene (once the old scene's GL objects are swept and the new one's
    // drawn) what the allocator holds free goes back to the system; with a window, where the
    // memory goes is logged (debug) then, and after the last frame.
    int sceneSettlesIn = -1;
    engine::ScopedConnection<const engine::Scene&, const engine::Scene&> sceneChanges(
        runtime.Scenes().ActiveSceneChanged(), [&](const engine::Scene&, const engine::Scene&) { sceneSettlesIn = 3; });
    const auto reportMemory = [&](const std::string& when) {
      if (!glRenderer || engine::Log::Level() > engine::LogLevel::Debug) return;
      engine::Log::Debug("Memory " + when + ": " + engine::ProcessMemory::Now().Describe() + "; sounds " +
                         std::to_string(engine::AudioClip::LiveCount()) + " (" +
                         std::to_string(engine::AudioClip::LiveSampleBytes() / 1024) + " KiB); " +
                         glRenderer->MemoryTally().Describe());
    };

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    std::uint64_t frame = 0;
    std::optional<int> matchOver;
    while (exitCode == 0 && !matchOver && !gStopRequested && (!options_.frames || frame < *options_.frames)) {
      double seconds = kHeadlessFrameSeconds;
      if (window) {
        window->PumpEvents();
        if (window->QuitRequested()) break;
        const auto now = Clock::now();
        seconds = frame == 0 || options_.fixedStep
                      ? kHeadlessFrameSeconds
                      : std::min(kMaxWindowFrameSeconds, std::chrono::duration<double>(now - last).count());
        last = now;
      } else if (options_.realtime) {
        const auto due = last + std::chrono::duration<double>(kHeadlessFrameSeconds);
        std::this_thread::sleep_until(due);
        const auto now = Clock::now();
        seconds = std::chrono::duration<double>(now - last).count();
        last = now;
      }
      if (replaySpeed) {
        // Game frames of 1/60 s, as headless: the replay's steps fall where they fell.
        const int frames = replaySpeed->FramesBeforeShowing();
        for (int i = 0; i < frames && !matchOver; ++i) {
          drawFrames = i + 1 == frames;
          runtime.Step(kHeadlessFrameSeconds);
          if (match) matchOver = match->AfterFrame();
          if (ReplayPlayback::Stuck()) matchOver = 1;
        }
        drawFrames = true;
        replayLabel->SetText(replaySpeed->Label());
        // Paused or between slow frames: the same picture again.
        if (frames == 0) renderer.RenderFrame(runtime);
      } else {
        runtime.Step(seconds);
        if (match && options_.replay && ReplayPlayback::Stuck()) matchOver = 1;
      }
      ++frame;
      if (window && frame % kReturnFreeMemoryFrames == 0) engine::ProcessMemory::ReturnFreeMemory();
      if (sceneSettlesIn > 0 && --sceneSettlesIn == 0) {
        engine::ProcessMemory::ReturnFreeMemory();
        reportMemory("in scene '" + runtime.Scenes().ActiveScene().name + "' at frame " + std::to_string(frame));
      }
      if (match && !replaySpeed && !matchOver) matchOver = match->AfterFrame();
      if (menuAutoplay) matchOver = menuAutoplay->AfterFrame();
      if (stopAtMenu && runtime.Scenes().ActiveScene().name == SceneNames::kMainMenu) {
        std::printf("main menu ready after %llu frames\n", static_cast<unsigned long long>(frame));
        std::fflush(stdout);
        break;
      }
      if (window) {
        // The back buffer holds this frame only until the swap. An autoplayed match without a
        // frame count is shot on its last frame.
        const bool lastFrame = options_.frames ? frame == *options_.frames : matchOver.has_value();
        std::string why;
        if (options_.screenshot && lastFrame && !glRenderer->SaveScreenshot(*options_.screenshot, &why)) {
          std::fprintf(stderr, "bocce: cannot save the screenshot '%s': %s\n", options_.screenshot->c_str(),
                       why.c_str());
          exitCode = 1;
        }
        window->Present(!lastFrame && !matchOver && exitCode == 0);
      }
    }
    if (matchOver && exitCode == 0) exitCode = *matchOver;
    if (options_.replay && match) {
      const bool cutShort = options_.frames && frame >= *options_.frames && !match->Decided();
      const int verdict = ReplayPlayback::Report(stdout, match->Decided(), cutShort);
      if (exitCode == 0) exitCode = verdict;
    }
    reportMemory("after the last frame (" + std::to_string(frame) + ")");
    // The run is over: everything the game saves, it saves as the runtime goes (OnDestroy); the
    // sound device is only let go.
    audio.LeaveDeviceToProcessExit();
    engine::Log::Info("bocce stopping after " + std::to_string(frame) + " frames (" +
                      std::to_string(runtime.Clock().GameTime()) + " s of game time)");
  }
  // The process ends when Run returns. Tearing the GL context down joins the software renderer's
  // threads (some 30 ms); the process's exit frees the context, the renderer's GL objects and the
  // window just as well, so they are let go instead.
  if (window && !options_.screenshot) WindowMemory::Remember(*window);
  (void)glRenderer.release();
  (void)window.release();
  // An online check still running ends within its time limit.
  engine::HttpClient::WaitIdle(Internet::kMaxTimeLimitSeconds + 0.5);
  PlatformSetup::Uninstall();
  engine::Analytics::Install(nullptr);
  engine::Log::CloseFile();
  return exitCode;
}

}  // namespace bocce
