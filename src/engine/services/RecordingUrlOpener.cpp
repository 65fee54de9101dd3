/*
 * Stands in for a browser: each request is logged, kept and reported as successful.
 */
#include "engine/services/RecordingUrlOpener.h"

#include "engine/core/Log.h"

namespace engine {

bool RecordingUrlOpener::Open(const std::string& url) {
  Log::Info("No browser in this run; the page is not opened: " + url);
  opened_.push_back(url);
  return true;
}

}  // namespace engine
