/*
 * Keeps one process-wide percentage, mirrors it to a JSON file and passes it to the UI as a
 * factor. Both ways in, SetPercent and Load, let only listed choices through, so the value in
 * memory is always one of them. SetPercent updates memory and the UI before it writes, so a failed
 * save is logged and the choice still holds for this run.
 */
#include "services/UiScaleSetting.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/DataDirectory.h"
#include "engine/core/FileStore.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/UiSystem.h"

namespace bocce {

int& UiScaleSetting::Current() {
  static int percent = kDefault;
  return percent;
}

int UiScaleSetting::Percent() {
  return Current();
}

bool UiScaleSetting::IsChoice(int percent) {
  return std::find(kChoices.begin(), kChoices.end(), percent) != kChoices.end();
}

std::filesystem::path UiScaleSetting::FilePath() {
  return engine::DataDirectory::Path() / "ui.json";
}

bool UiScaleSetting::SetPercent(int percent, engine::Runtime& runtime) {
  if (!IsChoice(percent)) {
    engine::Log::Warning("UI scale " + std::to_string(percent) + " % is not one of 100, 125, 150; ignored");
    return false;
  }
  Current() = percent;
  Apply(runtime);
  const nlohmann::json file = {{"uiScalePercent", percent}};
  std::string error;
  if (!engine::FileStore::WriteAtomic(FilePath(), file.dump(2) + "\n", &error))
    engine::Log::Warning("UI scale not saved: " + error);
  return true;
}

void UiScaleSetting::Load(engine::Runtime& runtime) {
  // Reset first, so a missing or bad file gives 100 even after an earlier choice.
  Current() = kDefault;
  const engine::FileStore::ReadResult read = engine::FileStore::Read(FilePath());
  if (read.status == engine::FileStore::ReadResult::Status::Missing) {
    Apply(runtime);
    return;
  }
  if (!read.Ok()) {
    engine::Log::Warning("UI scale file not read (" + read.error + "); using 100 %");
    Apply(runtime);
    return;
  }
  if (const std::optional<int> percent = Parse(read.bytes)) {
    Current() = *percent;
  } else {
    engine::Log::Warning("UI scale file " + FilePath().string() +
                         " holds no scale of 100, 125 or 150; using 100 %");
  }
  Apply(runtime);
}

std::optional<int> UiScaleSetting::Parse(std::span<const std::uint8_t> bytes) {
  // The last argument turns exceptions off: malformed text yields a discarded value, which is not
  // an object.
  const nlohmann::json file = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (!file.is_object())
    return std::nullopt;
  const auto value = file.find("uiScalePercent");
  if (value == file.end() || !value->is_number_integer())
    return std::nullopt;
  // Compared at 64 bits, because narrowing to a 32-bit int first would turn 4294967396 into 100.
  const std::int64_t percent = value->get<std::int64_t>();
  for (const int choice : kChoices) {
    if (percent == choice)
      return choice;
  }
  return std::nullopt;
}

void UiScaleSetting::Apply(engine::Runtime& runtime) {
  // 125 becomes a factor of 1.25.
  runtime.AddSystem<engine::UiSystem>(runtime).SetUserScale(static_cast<float>(Current()) / 100.0f);
}

void UiScaleSetting::ResetForTesting() {
  Current() = kDefault;
}

}  // namespace bocce
