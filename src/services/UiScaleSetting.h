#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

namespace engine {
class Runtime;
}

namespace bocce {

// The player's UI scale (100, 125 or 150 per cent), kept beside the profile in "ui.json" in the
// data directory: the profile file's layout is shared with other builds and the cloud copy, and
// has no field for it. A missing or unreadable file, or a value that is not one of the choices,
// reads as 100 (logged when the file was there).
class UiScaleSetting {
 public:
  static constexpr std::array<int, 3> kChoices{100, 125, 150};
  static constexpr int kDefault = 100;

  UiScaleSetting() = delete;

  static int Percent();
  // Refuses a value that is not a choice (false). Saves the file and applies it to the runtime.
  static bool SetPercent(int percent, engine::Runtime& runtime);
  // Reads the file and applies it.
  static void Load(engine::Runtime& runtime);
  // Hands the scale to the runtime's UI.
  static void Apply(engine::Runtime& runtime);
  static std::filesystem::path FilePath();
  // The scale a file's bytes hold, when they are a JSON object whose "uiScalePercent" is one of
  // the choices; nothing otherwise.
  static std::optional<int> Parse(std::span<const std::uint8_t> bytes);
  static bool IsChoice(int percent);
  static void ResetForTesting();

 private:
  static int& Current();
};

}  // namespace bocce
