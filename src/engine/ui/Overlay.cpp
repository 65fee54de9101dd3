/*
 * An immediate-mode overlay: in each pass the clients call the drawing and control methods, which
 * append commands to list_ and read the input on the spot. DrawList decides whether a new pass is
 * needed or the frame's finished list can be handed out again. Controls have no objects of their
 * own; a control is known by its place in the order of calls, and focused_ holds such a number, or
 * -1 for none. Callers use rectangles measured from the top left, which are flipped as they enter
 * the list.
 */
#include "engine/ui/Overlay.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Utf8.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/Font.h"
#include "engine/ui/OverlayClient.h"
#include "engine/ui/TextLayout.h"

namespace engine {
namespace {

constexpr Color kPanelColor{0.0f, 0.0f, 0.0f, 0.75f};
constexpr Color kBoxColor{0.25f, 0.25f, 0.25f, 0.9f};
constexpr Color kCheckColor{0.9f, 0.9f, 0.9f, 1.0f};
constexpr float kTextPadding = 4.0f;

}  // namespace

Overlay::Overlay(Runtime& runtime) : runtime_(runtime) {
  // Makes sure a pass runs in the render phase even when nobody has asked for the list.
  hook_ = runtime_.AddHook(FramePhase::Render, [this] { DrawList(); });
  // From the camera rig on, nothing that the pass reads changes any more in this frame: a pass
  // asked for from then on is the frame's one pass.
  lateHook_ = runtime_.AddHook(FramePhase::CameraRig, [this] { lateFrame_ = runtime_.Clock().FrameCount(); });
}

// Both hooks capture this object, so they must go before it does, and the runtime must still exist
// here.
Overlay::~Overlay() {
  runtime_.RemoveHook(hook_);
  runtime_.RemoveHook(lateHook_);
}

// Only the pointer is kept, so a client has to be removed before it is destroyed.
void Overlay::Add(OverlayClient& client) {
  if (!Contains(client))
    clients_.push_back(&client);
}

void Overlay::Remove(OverlayClient& client) {
  // Nulled rather than erased so that a pass in progress keeps its place in the list.
  std::replace(clients_.begin(), clients_.end(), &client, static_cast<OverlayClient*>(nullptr));
  // During a pass the empty places stay until RunPass clears them out at its end.
  if (!inPass_)
    std::erase(clients_, nullptr);
}

bool Overlay::Contains(const OverlayClient& client) const {
  return std::find(clients_.begin(), clients_.end(), &client) != clients_.end();
}

const UiDrawList& Overlay::DrawList() {
  const std::uint64_t frame = runtime_.Clock().FrameCount();
  const bool late = runtime_.InFrame() && lateFrame_ == frame;
  // Only a pass that was itself late is reused. A request before the camera rig phase runs a pass,
  // the next one after it runs another, and from then on that list is returned for the rest of the
  // frame.
  if (late && passFrame_ == frame && passDone_)
    return list_;
  RunPass();
  passFrame_ = frame;
  passDone_ = late;
  return list_;
}

void Overlay::RunPass() {
  list_.Clear();
  inPass_ = true;
  nextControl_ = 0;
  pressClaimed_ = false;
  // The count is fixed up front, so a client added during the pass waits for the next one;
  // indexing also survives the list growing.
  const std::size_t count = clients_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (OverlayClient* client = clients_[i])
      client->OnOverlay(*this);
  }
  inPass_ = false;
  std::erase(clients_, nullptr);
  // Numbers run from 0, so after three controls a focus of 3 belongs to nothing drawn in this pass
  // and is dropped, which turns text input off too.
  if (focused_ >= nextControl_)
    SetFocus(-1);
  ++passCount_;
}

glm::vec2 Overlay::ScreenSize() const {
  const Screen& screen = runtime_.AddSystem<Screen>();
  return {static_cast<float>(screen.Width()), static_cast<float>(screen.Height())};
}

Rect Overlay::FullScreen() const {
  const glm::vec2 size = ScreenSize();
  return Rect{0.0f, 0.0f, size.x, size.y};
}

// On a screen 720 high, a rectangle at y 10 with height 30 lands at 680, the distance of its lower
// edge from the bottom.
Rect Overlay::ToListRect(const Rect& r) const {
  return Rect{r.x, ScreenSize().y - r.y - r.height, r.width, r.height};
}

bool Overlay::AnyPressThisFrame() const {
  const Input* input = runtime_.GetSystem<Input>();
  return input && input->GetMouseButtonDown(MouseButton::Left);
}

bool Overlay::PressedThisFrame(const Rect& r) const {
  if (!AnyPressThisFrame())
    return false;
  // The input system exists here, since the check above is false without one.
  const glm::vec2 p = runtime_.GetSystem<Input>()->MousePosition();
  const glm::vec2 topLeft{p.x, ScreenSize().y - p.y};
  return r.Contains(topLeft);
}

// Keeps the platform's text input in step with the focus, and does not ask again when nothing
// changes.
void Overlay::SetFocus(int control) {
  if (focused_ == control)
    return;
  focused_ = control;
  if (Input* input = runtime_.GetSystem<Input>())
    input->SetTextInputActive(control >= 0);
}

void Overlay::DrawTexture(const Rect& rect, const TextureHandle& texture, const Color& tint) {
  UiDrawCommand command;
  command.rect = ToListRect(rect);
  command.texture = texture;
  command.color = tint;
  list_.commands.push_back(std::move(command));
}

void Overlay::DrawLabel(const Rect& rect, std::string_view utf8, const Color& color) {
  const FontHandle font = Font::Default();
  if (!font || utf8.empty() || rect.width <= 0.0f || rect.height <= 0.0f)
    return;
  TextLayout::Settings settings;
  settings.pixelSize = kFontPixelSize;
  settings.box = {rect.width, rect.height};
  settings.alignment = TextAnchor::UpperLeft;
  settings.wrap = true;
  const TextLayout::Result layout = TextLayout::Layout(*font, utf8, settings);
  Rect box = ToListRect(rect);
  // Whole pixels, so that glyph bitmaps map to screen pixels one to one.
  box.x = std::round(box.x);
  box.y = std::round(box.y);
  // Turns atlas pixels into texture coordinates: x 256 on a page of 1024 becomes 0.25.
  const float page = static_cast<float>(font->Atlas().PageSize());
  for (const TextLayout::PlacedGlyph& g : layout.glyphs) {
    // Such a glyph has no atlas page to draw from.
    if (g.page < 0)
      continue;
    UiDrawCommand command;
    command.rect = Rect{box.x + g.rect.x, box.y + g.rect.y, g.rect.width, g.rect.height};
    command.uv =
        Rect{g.atlasRect.x / page, g.atlasRect.y / page, g.atlasRect.width / page, g.atlasRect.height / page};
    command.color = color;
    command.texture = font->Atlas().Page(g.page);
    // Glyphs that run past the box are cut at its edge.
    command.hasClip = true;
    command.clip = box;
    list_.commands.push_back(std::move(command));
  }
}

bool Overlay::Toggle(const Rect& rect, bool value, std::string_view label) {
  // A toggle uses up a number although it never takes the focus, so it shifts the numbers of the
  // text areas after it.
  ++nextControl_;
  if (PressedThisFrame(rect))
    value = !value;
  // The box is at most 20 high, with a mark 4 in from each side: 20 gives a mark of 12, a row 16
  // high gives 8.
  const float side = std::min(20.0f, rect.height);
  const Rect box{rect.x, rect.y + (rect.height - side) * 0.5f, side, side};
  DrawTexture(box, nullptr, kBoxColor);
  if (value)
    DrawTexture(Rect{box.x + 4.0f, box.y + 4.0f, side - 8.0f, side - 8.0f}, nullptr, kCheckColor);
  const float lineHeight = static_cast<float>(kFontPixelSize) * 1.5f;
  DrawLabel(Rect{rect.x + side + 6.0f, rect.y + (rect.height - lineHeight) * 0.5f, rect.width - side - 6.0f,
                 lineHeight},
            label);
  return value;
}

// The overlay does not store the text: the caller keeps the returned string and passes it in next
// time. The order of control calls should hold steady during an edit, because the focus follows
// the number.
std::string Overlay::TextArea(const Rect& rect, std::string_view text) {
  const int id = nextControl_++;
  std::string edited(text);
  // A press outside drops the focus; if it lands on an area drawn later, that one takes it in the
  // same pass.
  if (PressedThisFrame(rect)) {
    SetFocus(id);
    pressClaimed_ = true;
  } else if (focused_ == id && AnyPressThisFrame() && !pressClaimed_) {
    SetFocus(-1);
  }
  if (focused_ == id) {
    if (const Input* input = runtime_.GetSystem<Input>()) {
      // Events are applied in order, so "ab", Backspace, "c" ends as "ac". Backspace removes a
      // whole character, even one of several bytes.
      for (const InputEvent& e : input->KeyboardEvents()) {
        if (e.type == InputEventType::Text) {
          edited += e.text;
        } else if (e.type == InputEventType::KeyDown) {
          if (e.key == Key::Backspace)
            edited.erase(Utf8::LastCharacterStart(edited));
          if (e.key == Key::Return || e.key == Key::KeypadEnter)
            edited += '\n';
        }
      }
    }
  }
  DrawTexture(rect, nullptr, kPanelColor);
  DrawLabel(Rect{rect.x + kTextPadding, rect.y + kTextPadding, rect.width - 2.0f * kTextPadding,
                 rect.height - 2.0f * kTextPadding},
            edited);
  return edited;
}

}  // namespace engine
