/*
 * Feeds log messages into one string and shows it through the overlay. OnEnable connects both the
 * log signal and the overlay, and OnDisable undoes both.
 */
#include "services/DebugGUI.h"

#include "engine/core/Runtime.h"
#include "engine/core/Utf8.h"
#include "engine/ui/Overlay.h"

namespace bocce {

void DebugGUI::Log(std::string_view text, std::string_view /*stack*/, engine::LogLevel /*type*/) {
  std::string updated;
  updated.reserve(text.size() + 1 + log_.size());
  updated.append(text).append("\n").append(log_);
  log_ = std::move(updated);
  // Sizes are in bytes. Cutting from above 5000 to about 4000 leaves room for more messages before
  // the next cut, and drops the oldest text because new text goes in front.
  if (log_.size() > kMaxLogLength) {
    // Back to the start of a character, so the view never shows half of one.
    log_.resize(engine::Utf8::CutBefore(log_, kCutLogLength));
  }
}

void DebugGUI::OnEnable() {
  connection_ = engine::Log::Message().Connect(
      [this](engine::LogLevel level, const std::string& text) { Log(text, {}, level); });
  connected_ = true;
  World().AddSystem<engine::Overlay>(World()).Add(*this);
}

void DebugGUI::OnDisable() {
  // The flag is needed because connection_ starts at 0, which alone does not tell whether a
  // connection was made.
  if (connected_)
    engine::Log::Message().Disconnect(connection_);
  connected_ = false;
  if (auto* overlay = World().GetSystem<engine::Overlay>())
    overlay->Remove(*this);
}

void DebugGUI::OnOverlay(engine::Overlay& overlay) {
  toggleState_ = overlay.Toggle(engine::Rect{10.0f, 10.0f, 200.0f, 60.0f}, toggleState_, "Log");
  if (!toggleState_)
    return;
  const glm::vec2 screen = overlay.ScreenSize();
  log_ = overlay.TextArea(engine::Rect{10.0f, 10.0f, screen.x - 20.0f, screen.y - 20.0f}, log_);
}

}  // namespace bocce
