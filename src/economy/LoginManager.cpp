/*
 * Signs the player in by the platform's path, then loads the profile and, on success, runs the
 * first cloud merge. Login gathers callers and starts one sign-in for all of them; the platform's
 * answer leads to Succeeded or Failed, and both end in Over, which posts the waiting handlers to
 * the main thread. On success Over waits for the merge to end. Callbacks carry the generation they
 * started with and do nothing after a reset.
 */
#include "economy/LoginManager.h"

#include <utility>
#include <vector>

#include "economy/Settings.h"
#include "economy/SocialManager.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/services/GameServices.h"
#include "services/Localization.h"

namespace bocce {
namespace {

struct State {
  bool loggedIn = false;
  std::string userName;
  // The callers of the sign-in in progress; each is called once when it is over.
  std::vector<std::function<void()>> finished;
  bool inProgress = false;
  std::uint64_t generation = 0;
};

State& S() {
  static State state;
  return state;
}

std::string Player1() {
  return Localization::GetString(Localization::Keys::MainMenuScene_Settings_Player1).value_or("Player 1");
}

// The sign-in is over: every waiting caller hears it, on the main thread.
void Over() {
  State& s = S();
  s.inProgress = false;
  // The list is taken out whole, so a Login made after this starts a new sign-in with its own
  // callers.
  for (auto& f : std::exchange(s.finished, {})) {
    if (f)
      engine::MainThread::Post(std::move(f));
  }
}

}  // namespace

bool LoginManager::LoggedIn() {
  return S().loggedIn;
}
const std::string& LoginManager::UserName() {
  return S().userName;
}

void LoginManager::Login(std::function<void()> finished) {
  State& s = S();
  s.finished.push_back(std::move(finished));
  // A caller that comes during a sign-in only joins the list and is told when that one ends.
  if (s.inProgress)
    return;
  s.inProgress = true;
  switch (engine::GameServices::Service().GetPlatform()) {
    case engine::GameServices::Platform::Android:
      LoginWithGoogle();
      return;
    case engine::GameServices::Platform::Ios:
      LoginWithApple();
      return;
    case engine::GameServices::Platform::Desktop:
      LoginDefault();
      return;
  }
}

void LoginManager::LoginWithGoogle() {
  engine::GameServices& services = engine::GameServices::Service();
  // Activated before Authenticate is called; the other two paths authenticate directly.
  services.Activate();
  const std::uint64_t generation = S().generation;
  services.Authenticate([generation](bool success) {
    if (generation != S().generation)
      return;
    engine::GameServices& answered = engine::GameServices::Service();
    if (success) {
      engine::Log::Info("User ID:" + answered.LocalUserId() + " UserName: " + answered.LocalUserName());
      Succeeded(answered.LocalUserName());
    } else {
      engine::Log::Info("Google failed to Authorize your login");
      Failed();
    }
  });
}

// The secure store needs no sign-in of its own; the device's account (the desktop user here)
// only names the player when the game services know it.
void LoginManager::LoginWithApple() {
  // Gives UserName a value while the answer is still awaited.
  S().userName = Player1();
  const std::uint64_t generation = S().generation;
  engine::GameServices::Service().Authenticate([generation](bool success) {
    if (generation != S().generation)
      return;
    // A refused authentication still counts as signed in on this path: the empty name makes
    // Succeeded fall back to the default player name. Only the Google path can reach Failed.
    Succeeded(success ? engine::GameServices::Service().LocalUserName() : std::string());
  });
}

void LoginManager::LoginDefault() {
  S().userName = Player1();
  const std::uint64_t generation = S().generation;
  engine::GameServices::Service().Authenticate([generation](bool success) {
    if (generation != S().generation)
      return;
    Succeeded(success ? engine::GameServices::Service().LocalUserName() : std::string());
  });
}

// The order matters: loggedIn is set first because GPGManager's merge does nothing without it, and
// the profile is loaded before the merge that works on it.
void LoginManager::Succeeded(const std::string& platformUserName) {
  State& s = S();
  s.loggedIn = true;
  s.userName = platformUserName.empty() ? Player1() : platformUserName;
  Settings::Load();
  const std::uint64_t generation = s.generation;
  SocialManager::SyncSettings([generation] {
    if (generation == S().generation)
      Over();
  });
  engine::Log::Info("Successfully logged in:" + s.userName);
}

// The profile is loaded before its player name is read. LoggedIn keeps its value and no merge is
// started, so the callers are told right away.
void LoginManager::Failed() {
  State& s = S();
  Settings::Load();
  s.userName = Settings::Data().PlayerName.empty() ? Player1() : Settings::Data().PlayerName;
  engine::Log::Info("Error logging in");
  Over();
}

void LoginManager::ResetForTesting() {
  State& s = S();
  // Kept through the reset so that an answer to the earlier sign-in is recognised as old.
  const std::uint64_t next = s.generation + 1;
  s = State{};
  s.generation = next;
}

}  // namespace bocce
