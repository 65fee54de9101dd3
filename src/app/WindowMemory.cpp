/*
 * Keeps the window's size and fullscreen state between runs in a small JSON file in the data
 * folder. Recall lays the usable values over the options it is given, and Remember writes them
 * back, calling Recall itself when the window is fullscreen.
 */
#include "app/WindowMemory.h"

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/DataDirectory.h"
#include "engine/core/FileStore.h"
#include "engine/core/Log.h"

namespace bocce {
namespace {

// The type test must come first: get throws on a value such as a string.
bool UsableSide(const nlohmann::json& v) {
  return v.is_number_integer() && v.get<std::int64_t>() >= WindowMemory::kMinSide &&
         v.get<std::int64_t>() <= WindowMemory::kMaxSide;
}

}  // namespace

std::filesystem::path WindowMemory::FilePath() {
  return engine::DataDirectory::Path() / "window.json";
}

engine::Window::Options WindowMemory::Recall(engine::Window::Options options) {
  const engine::FileStore::ReadResult file = engine::FileStore::Read(FilePath());
  if (file.status != engine::FileStore::ReadResult::Status::Ok)
    return options;
  // With exceptions turned off, malformed text comes back as a discarded value, tested next.
  const nlohmann::json doc = nlohmann::json::parse(file.bytes.begin(), file.bytes.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    engine::Log::Warning("WindowMemory: '" + FilePath().string() +
                         "' is not JSON; the window opens at its default size.");
    return options;
  }
  // Width and height are taken together or not at all, so a bad height never leaves a stored width
  // beside a default height.
  if (doc.contains("width") && doc.contains("height") && UsableSide(doc["width"]) &&
      UsableSide(doc["height"])) {
    options.width = doc["width"].get<int>();
    options.height = doc["height"].get<int>();
  }
  if (doc.contains("fullscreen") && doc["fullscreen"].is_boolean())
    options.fullscreen = doc["fullscreen"].get<bool>();
  return options;
}

void WindowMemory::Remember(const engine::Window& window) {
  const glm::ivec2 size = window.Size();
  Remember(size.x, size.y, window.IsFullscreen());
}

void WindowMemory::Remember(int width, int height, bool fullscreen) {
  nlohmann::json doc = {{"fullscreen", fullscreen}};
  // A fullscreen window's size is the screen's: the size to come back to is the last one kept.
  if (fullscreen) {
    // Has to read before the write below replaces the file. With no usable size stored, the
    // default Options size is written.
    const engine::Window::Options kept = Recall(engine::Window::Options{});
    width = kept.width;
    height = kept.height;
  }
  doc["width"] = width;
  doc["height"] = height;
  std::string error;
  if (!engine::FileStore::WriteAtomic(FilePath(), doc.dump() + "\n", &error))
    engine::Log::Warning("WindowMemory: cannot write '" + FilePath().string() + "': " + error);
}

}  // namespace bocce
