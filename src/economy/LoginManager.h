#pragma once

#include <functional>
#include <string>

namespace bocce {

// Sign-in to the device's game services at start. Static only.
class LoginManager {
 public:
  // The loading scene's call: signs in (by the platform's path), loads the profile
  // (Settings::Load) and runs the first cloud merge. `finished` is called exactly once, on the
  // main thread and never inside this call, when all of that is over, whether sign-in
  // succeeded or not.
  static void Login(std::function<void()> finished);
  // False until a sign-in succeeds; then true for the rest of the run.
  static bool LoggedIn();
  // The name to propose for the player.
  static const std::string& UserName();

  static void ResetForTesting();

  LoginManager() = delete;

 private:
  static void LoginWithGoogle();
  static void LoginWithApple();
  static void LoginDefault();
  static void Succeeded(const std::string& platformUserName);
  static void Failed();
};

}  // namespace bocce
