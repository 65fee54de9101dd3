#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include "engine/services/HttpClient.h"

namespace testing_support {

// An HTTP client whose answers wait until the test lets them go, so a test can act while a
// request is running. Each GET blocks its worker until Release(); then it and every later GET
// answer 200 with a small page at once. Destroying the client releases any held request first.
class HeldHttpClient final : public engine::HttpClient {
 public:
  ~HeldHttpClient() override { Release(); }

  engine::HttpResponse Get(const std::string&, const engine::HttpRequestOptions&) override {
    std::unique_lock<std::mutex> lock(mutex_);
    ++asked_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return released_; });
    return {true, 200, "<html>online</html>", ""};
  }

  void Release() {
    std::lock_guard<std::mutex> lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

  // Waits (real time, at most `seconds`) until `count` requests have reached the client.
  bool WaitAsked(int count, double seconds = 5.0) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return asked_ >= count; });
  }

  int Asked() {
    std::lock_guard<std::mutex> lock(mutex_);
    return asked_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool released_ = false;
  int asked_ = 0;
};

}  // namespace testing_support
