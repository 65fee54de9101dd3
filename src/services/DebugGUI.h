#pragma once

#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Signal.h"
#include "engine/core/Singleton.h"
#include "engine/ui/OverlayClient.h"

namespace bocce {

// An on-screen view of the log for devices without a console. While enabled it collects every
// log message, newest first, keeping at most about 5000 characters; on the overlay it draws a
// "Log" toggle in the top-left corner and, while the toggle is on, an editable text area over
// the screen holding the log (what is typed there replaces the log).
class DebugGUI : public engine::Singleton<DebugGUI>, public engine::OverlayClient {
 public:
  static constexpr std::size_t kMaxLogLength = 5000;
  static constexpr std::size_t kCutLogLength = 4000;

  // Receives a log message: prepends it and a line break; past kMaxLogLength characters the log
  // is cut to its first kCutLogLength (without splitting a UTF-8 character).
  void Log(std::string_view text, std::string_view stack, engine::LogLevel type);

  const std::string& LogText() const { return log_; }
  bool ToggleState() const { return toggleState_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnOverlay(engine::Overlay& overlay) override;

 private:
  std::string log_;
  bool toggleState_ = false;
  engine::Signal<engine::LogLevel, const std::string&>::Connection connection_ = 0;
  bool connected_ = false;
};

}  // namespace bocce
