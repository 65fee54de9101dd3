#pragma once

#include <functional>
#include <optional>
#include <string>

namespace bocce {

// Whether the device is online, asked before an advertisement is requested.
//
// The check is an HTTP GET of a test address (a setting; by default the health address of the
// game's own match-making service, so that nobody else is asked) that never blocks the frame loop: it
// runs on a worker thread with a time limit of at most 2 seconds and the answer is delivered on
// the main thread at the start of a later frame, never inside the call. Online means a response
// came with a status from 200 to 298 and its body could be read (the first 80 characters are
// kept). Any error, the time limit, or another status means offline.
//
// Checks asked for while one is running join it: each caller gets the same answer, once.
class Internet {
 public:
  static constexpr double kMaxTimeLimitSeconds = 2.0;
  static constexpr std::size_t kPageCharacters = 80;
  static std::string DefaultAddress();

  // Starts a check (or joins the running one); `answer` gets true when online.
  static void CheckConnected(std::function<void(bool connected)> answer);
  // The first characters of a page, or the empty string on any failure, delivered like the
  // answer of CheckConnected.
  static void GetHtmlFromUri(const std::string& uri, std::function<void(std::string)> page);

  // The answer of the last finished check; nothing before the first one.
  static std::optional<bool> LastKnown();
  // Whether a check is running.
  static bool Checking();

  static const std::string& Address();
  static void SetAddress(std::string address);
  static double TimeLimitSeconds();
  // Clamped to (0, 2] seconds.
  static void SetTimeLimitSeconds(double seconds);

  // Forgets the last answer and any running check's callers, and the settings go back to their
  // defaults. For tests.
  static void ResetForTesting();

  Internet() = delete;
};

}  // namespace bocce
