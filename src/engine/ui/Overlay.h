#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/core/Runtime.h"
#include "engine/core/System.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class OverlayClient;

// An immediate-mode layer drawn above everything else, the UI included: full-screen covers,
// debug views. Clients redraw their whole content every frame in the overlay pass; nothing is
// kept between frames but which text area has the keyboard.
//
// The pass runs once per frame in the Render phase: when the renderer asks for DrawList(), or
// else in the overlay's own Render hook, so a headless run steps its clients (a fade's alpha)
// exactly as a window run does. The GL renderer draws the list after the UI's.
//
// Rectangles given to the drawing calls are screen pixels with the origin at the top-left
// corner and y down, as immediate-mode GUIs lay out; the draw list holds them converted to the
// UI convention (origin bottom-left, y up). Controls react to the left mouse button (and the
// first finger, which drives the mouse) pressed this frame; they do not stop the UI below them
// from seeing the same press.
class Overlay : public System {
 public:
  static constexpr int kFontPixelSize = 14;

  explicit Overlay(Runtime& runtime);
  ~Overlay() override;
  Overlay(const Overlay&) = delete;
  Overlay& operator=(const Overlay&) = delete;

  // A client added during the pass is first called in the next frame's; one removed during the
  // pass is not called again.
  void Add(OverlayClient& client);
  void Remove(OverlayClient& client);
  bool Contains(const OverlayClient& client) const;

  // This frame's list, running the pass first if it has not run in this frame's Render phase.
  // Outside that phase every call runs the pass again.
  const UiDrawList& DrawList();
  // The list of the last pass as it is.
  const UiDrawList& LastDrawList() const { return list_; }
  std::uint64_t PassCount() const { return passCount_; }

  // During the pass.
  glm::vec2 ScreenSize() const;
  Rect FullScreen() const;
  // A texture stretched over the rect, multiplied by tint; a null texture draws a plain quad.
  void DrawTexture(const Rect& rect, const TextureHandle& texture, const Color& tint = Color::White());
  void DrawLabel(const Rect& rect, std::string_view utf8, const Color& color = Color::White());
  // A check box with a label; returns the value after this frame's press (flipped by a press
  // inside the rect).
  bool Toggle(const Rect& rect, bool value, std::string_view label);
  // A multi-line editable text; returns the text after this frame's typing. A press inside it
  // gives it the keyboard (and starts text input), a press outside takes it away. Typed text is
  // appended, Backspace removes the last character, Return adds a line break.
  std::string TextArea(const Rect& rect, std::string_view text);

  // The control index (in call order within the pass) of the text area that has the keyboard,
  // or -1.
  int FocusedControl() const { return focused_; }

 private:
  void RunPass();
  Rect ToListRect(const Rect& topLeftRect) const;
  bool PressedThisFrame(const Rect& topLeftRect) const;
  bool AnyPressThisFrame() const;
  void SetFocus(int control);

  Runtime& runtime_;
  Runtime::HookId hook_ = 0;
  Runtime::HookId lateHook_ = 0;
  std::vector<OverlayClient*> clients_;  // null entries: removed during a pass
  UiDrawList list_;
  std::uint64_t lateFrame_ = 0;  // the frame whose camera rig phase has begun
  std::uint64_t passFrame_ = 0;
  bool passDone_ = false;  // the frame's one pass has run
  std::uint64_t passCount_ = 0;
  bool inPass_ = false;
  int nextControl_ = 0;
  int focused_ = -1;
  bool pressClaimed_ = false;  // a text area took this frame's press
};

}  // namespace engine
