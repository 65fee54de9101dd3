/*
 * Maps each quality level to its numbers and name, and signals level changes. The new level is
 * stored before the signal goes out, so listeners already read it.
 */
#include "engine/render/QualitySettings.h"

namespace engine {

void QualitySettings::SetLevel(QualityLevel level) {
  if (level == level_)
    return;
  level_ = level;
  changed_.Emit();
}

int QualitySettings::ShadowMapSizeOf(QualityLevel level) {
  switch (level) {
    case QualityLevel::Low:
      return 512;
    case QualityLevel::Medium:
      return 1024;
    case QualityLevel::High:
      return 2048;
  }
  // Reached only by a value outside the enumerators, which is treated like Medium.
  return 1024;
}

int QualitySettings::MultisampleCountOf(QualityLevel level) {
  return level == QualityLevel::High ? 4 : 0;
}

std::string_view QualitySettings::Name(QualityLevel level) {
  switch (level) {
    case QualityLevel::Low:
      return "Low";
    case QualityLevel::Medium:
      return "Medium";
    case QualityLevel::High:
      return "High";
  }
  return "Medium";
}

// Compares with Name() exactly, so "low" gives nullopt.
std::optional<QualityLevel> QualitySettings::Parse(std::string_view name) {
  for (QualityLevel level : {QualityLevel::Low, QualityLevel::Medium, QualityLevel::High}) {
    if (Name(level) == name)
      return level;
  }
  return std::nullopt;
}

}  // namespace engine
