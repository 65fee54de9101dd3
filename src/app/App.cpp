#include "app/App.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/MapPictures.h"
#include "app/PlatformSetup.h"
#include "app/ReplayPlayback.h"
#include "app/RunLoop.h"
#include "app/WindowMemory.h"
#include "economy/Internet.h"
#include "economy/NrbfReader.h"
#include "economy/ProfileJson.h"
#include "economy/Settings.h"
#include "engine/core/DataDirectory.h"
#include "engine/core/FileStore.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessMemory.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/SystemLanguage.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Window.h"
#include "engine/services/Analytics.h"
#include "engine/services/HttpClient.h"
#include "engine/services/LocalAnalytics.h"
#include "engine/services/SdlUrlOpener.h"
#include "engine/services/UrlOpener.h"
#include "match/MatchRecorder.h"

namespace bocce {
namespace {

// Two: the main thread's and one for every other thread. The game allocates on the main thread;
// the renderer's and the sound device's threads allocate little once running.
constexpr int kAllocatorArenas = 2;

volatile std::sig_atomic_t gStopRequested = 0;

void OnStopSignal(int) {
  gStopRequested = 1;
}

}  // namespace

#ifndef BOCCE_VERSION
#define BOCCE_VERSION "dev"
#endif

const char* App::Version() {
  return BOCCE_VERSION;
}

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

App::App(AppOptions options) : options_(std::move(options)) {}

App::~App() = default;

int App::Run() {
  if (const std::optional<int> done = SetUp())
    return *done;
  if (!options_.headless && !OpenWindow())
    return 1;
  loop_ = std::make_unique<RunLoop>(options_, window_.get(), glRenderer_.get());
  const auto pacing = window_ ? engine::FrameLoop::Pacing::Display : engine::FrameLoop::Pacing::BackToBack;
  return engine::FrameLoop::Run(
      pacing, [this] { return NextFrame(); }, [this] { return Finish(); });
}

bool App::NextFrame() {
  if (gStopRequested || !loop_->Running())
    return false;
  loop_->Frame();
  return true;
}

int App::Finish() {
  int exitCode = loop_->Finish();
  // After the loop is gone: its scenes save as they are destroyed.
  loop_.reset();
  if (options_.match && !Settings::LastWriteFailure().empty()) {
    // What the match earned is not on disk: a script that runs matches must hear of it.
    std::fprintf(stderr, "bocce: the profile could not be saved: %s\n", Settings::LastWriteFailure().c_str());
    if (exitCode == 0)
      exitCode = 1;
  }
  TearDown();
  return exitCode;
}

std::optional<int> App::SetUp() {
  engine::Log::SetLevel(options_.logLevel);
  // Installed (a package, `cmake --install`), the game reads the assets laid out beside it.
  {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec)
      engine::Resources::UseInstalledAssets(self);
  }
  if (options_.dataDir)
    engine::DataDirectory::Set(*options_.dataDir);
  if (options_.profileShow)
    return ShowProfile();
  if (options_.mapPictures)
    return MapPictures::Render(*options_.mapPictures);
  if (options_.replay && !LoadReplay())
    return 1;
  if (!engine::DataDirectory::Ensure())
    return 1;
  engine::Log::OpenFile(engine::DataDirectory::Path() / "bocce.log");
  // Every match played is kept as a replay; a replay being played is not recorded again.
  MatchRecorder::SetRecording(!options_.replay);
  if (options_.seed)
    engine::Random::Seed(*options_.seed);
  if (options_.language)
    engine::SetSystemLanguageOverride(*options_.language);
  engine::Analytics::Install(std::make_unique<engine::LocalAnalytics>());
  PlatformSetup::Install(PlatformSetup::Read(options_));

  // Before any thread starts (the window's renderer starts several): see LimitAllocatorArenas.
  engine::ProcessMemory::LimitAllocatorArenas(kAllocatorArenas);

  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
  return std::nullopt;
}

// The replay's map, difficulty and sets become the options; the profile is only read meanwhile.
bool App::LoadReplay() {
  std::string why;
  std::optional<ReplayRecord> record = ReplayPlayback::Load(*options_.replay, why);
  if (!record) {
    std::fprintf(stderr, "bocce: cannot play the replay '%s': %s\n", options_.replay->c_str(), why.c_str());
    return false;
  }
  ReplayPlayback::Apply(*record, options_);
  Settings::SetReadOnly(true);
  MatchRecorder::StartPlayback(std::move(*record));
  return true;
}

bool App::OpenWindow() {
  // A window opened for a picture keeps the default size and is not remembered.
  const bool rememberWindow = !options_.screenshot;
  window_ = engine::Window::Create(rememberWindow ? WindowMemory::Recall(engine::Window::Options{})
                                                  : engine::Window::Options{});
  if (!window_) {
    // The log has already said why; say what to do about it.
    std::fputs(
        "bocce: no window (no display? run with --headless, or set SDL_VIDEODRIVER=offscreen to draw "
        "without one)\n",
        stderr);
    UninstallServices();
    return false;
  }
  glRenderer_ = std::make_unique<engine::GlRenderer>(*window_);
  // A person is in front of a window: the game's links open in the browser.
  engine::UrlOpener::Install(std::make_unique<engine::SdlUrlOpener>());
  return true;
}

void App::TearDown() {
  // The process ends when Run returns. Tearing the GL context down joins the software renderer's
  // threads (some 30 ms); the process's exit frees the context, the renderer's GL objects and the
  // window just as well, so they are let go instead.
  if (window_ && !options_.screenshot)
    WindowMemory::Remember(*window_);
  (void)glRenderer_.release();
  (void)window_.release();
  // An online check still running ends within its time limit.
  engine::HttpClient::WaitIdle(Internet::kMaxTimeLimitSeconds + 0.5);
  UninstallServices();
}

void App::UninstallServices() {
  PlatformSetup::Uninstall();
  engine::Analytics::Install(nullptr);
  engine::UrlOpener::Install(nullptr);
  engine::Log::CloseFile();
}

}  // namespace bocce
