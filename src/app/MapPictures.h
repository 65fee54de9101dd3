#pragma once

#include <filesystem>

namespace bocce {

// The pictures of the map list, drawn by the game's own renderer: each map template is built in a
// world of its own and seen from its throwing end, the way a player sees the court when a round
// begins, and saved as "<dir>/<picture path>.png" (the picture paths are the maps'
// "Textures/Maps/..." resources). Needs OpenGL 3.3; with SDL_VIDEODRIVER=offscreen no display.
class MapPictures {
 public:
  static constexpr int kWidth = 480;
  static constexpr int kHeight = 270;

  MapPictures() = delete;

  // Returns the process exit code: 0 when every picture was written.
  static int Render(const std::filesystem::path& dir);
};

}  // namespace bocce
