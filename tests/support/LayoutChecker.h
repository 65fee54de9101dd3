#pragma once

// Checks the UI on screen the way a player's thumbs and eyes meet it, on whatever scene is up:
//
// - touch size: every control that can be used (an active, interactable Selectable that a tap
//   reaches) offers a touch area at least kMinTouchDp density-independent pixels on each side.
//   The touch area is what a tap hits: the raycast targets below the control that lead to it.
//   The density is that of a phone whose short side is kPhoneShortSideDp wide: 2340x1080 and
//   1920x1080 phones are 1080 px / 2.625 = 411 dp high in landscape, and a 1280x720 screen is
//   taken as the same phone at a lower resolution (1.75 px per dp), so 48 dp are 11.7 % of the
//   screen's short side at any of them;
// - no overlap: no two usable controls' touch areas share more than a sliver, and no usable
//   control lies over a text that is not its own;
// - nothing cut: no usable control's touch area and no text's ink reaches past the screen's
//   edges, no text is wider than its own box or loses lines to it, and no text is cut sideways by
//   the list that clips it;
// - lists: every scrolling list can be scrolled until its last entry lies wholly in view (inside
//   the list's viewport and on the screen);
// - the play view: the share of the screen that no interface covers (every visible UI graphic
//   and any camera window drawn over the main view count as interface).
//
// A control or text is left out when a tap at its middle lands on a surface drawn over it that
// belongs to no control (a modal panel's backdrop): what lies under a question cannot be used;
// and when it lies wholly beyond the screen, where a layout slid it out of view.

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/vec2.hpp>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Rect.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiPlacement.h"
#include "engine/ui/UiRaycastHit.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiWalker.h"

namespace testing_support {

class LayoutChecker {
 public:
  static constexpr float kMinTouchDp = 48.0f;
  static constexpr float kPhoneShortSideDp = 411.0f;
  // Rounding of layouts to pixels and anti-aliased edges: what two neighbours may share, and how
  // far ink may stray, in screen pixels.
  static constexpr float kSliverPx = 1.5f;

  explicit LayoutChecker(engine::Runtime& runtime) : runtime_(runtime) { Collect(); }

  // Screen pixels per density-independent pixel on this screen.
  static float PixelsPerDp(glm::vec2 screen) { return std::min(screen.x, screen.y) / kPhoneShortSideDp; }
  float MinTouchPx() const { return kMinTouchDp * PixelsPerDp(screen_); }

  // Everything found wrong, one line each, naming the object and the numbers.
  std::vector<std::string> Problems() {
    std::vector<std::string> problems;
    CheckTouchSizes(problems);
    CheckOverlaps(problems);
    CheckCuts(problems);
    CheckTexts(problems);
    CheckLists(problems);
    return problems;
  }

  // The share (0..1) of the screen that no visible UI graphic and none of `windows` (screen
  // rectangles in pixels, such as a camera drawn over the main view) covers.
  double FreeShare(const std::vector<engine::Rect>& windows = {}) const {
    constexpr int kCell = 4;
    const int columns = static_cast<int>(std::ceil(screen_.x / kCell));
    const int rows = static_cast<int>(std::ceil(screen_.y / kCell));
    std::vector<char> covered(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), 0);
    auto cover = [&](const engine::Rect& r) {
      const int x0 = std::max(0, static_cast<int>(std::floor(r.x / kCell)));
      const int y0 = std::max(0, static_cast<int>(std::floor(r.y / kCell)));
      const int x1 = std::min(columns, static_cast<int>(std::ceil((r.x + r.width) / kCell)));
      const int y1 = std::min(rows, static_cast<int>(std::ceil((r.y + r.height) / kCell)));
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
          covered[static_cast<std::size_t>(y) * static_cast<std::size_t>(columns) +
                  static_cast<std::size_t>(x)] = 1;
    };
    for (const Drawn& d : drawn_)
      cover(d.rect);
    for (const engine::Rect& w : windows)
      cover(w);
    const auto used = std::count(covered.begin(), covered.end(), 1);
    return 1.0 - static_cast<double>(used) / static_cast<double>(covered.size());
  }

  // The usable controls whose touch area shares more than a sliver with `window` (screen pixels,
  // such as a camera drawn over the main view), one line each.
  std::vector<std::string> ControlsUnder(const engine::Rect& window, const std::string& what) const {
    std::vector<std::string> found;
    for (const Control& c : controls_) {
      const engine::Rect shared = Intersect(c.clippedTouch, window);
      if (shared.width > kSliverPx && shared.height > kSliverPx)
        found.push_back(what + " " + Describe(window) + " covers " + c.path + " " + Describe(c.clippedTouch));
    }
    return found;
  }

  // The visible graphics covering the screen, largest first, for a failure's message.
  std::string Coverers(std::size_t count = 8) const {
    std::vector<const Drawn*> sorted;
    for (const Drawn& d : drawn_)
      sorted.push_back(&d);
    std::sort(sorted.begin(), sorted.end(),
              [](const Drawn* a, const Drawn* b) { return Area(a->rect) > Area(b->rect); });
    std::string out;
    for (std::size_t i = 0; i < sorted.size() && i < count; ++i)
      out += "  " + sorted[i]->path + " " + Describe(sorted[i]->rect) + "\n";
    return out;
  }

  static std::string Describe(const engine::Rect& r) {
    auto n = [](float v) { return std::to_string(static_cast<int>(std::lround(v))); };
    return "[" + n(r.x) + "," + n(r.y) + " " + n(r.width) + "x" + n(r.height) + "]";
  }

 private:
  struct Control {
    engine::Selectable* selectable;
    std::string path;
    engine::Rect touch;         // the union of its raycast targets, unclipped
    engine::Rect clippedTouch;  // the same, cut to the lists that clip them
    bool clipped = false;
  };
  struct Drawn {
    std::string path;
    engine::Rect rect;
  };
  struct Label {
    engine::Text* text;
    std::string path;
    engine::Rect box;
    bool hasClip = false;
    engine::Rect clip;
  };

  static float Area(const engine::Rect& r) { return std::max(0.0f, r.width) * std::max(0.0f, r.height); }
  static engine::Rect Union(const engine::Rect& a, const engine::Rect& b) {
    if (Area(a) <= 0.0f)
      return b;
    if (Area(b) <= 0.0f)
      return a;
    const float x0 = std::min(a.x, b.x);
    const float y0 = std::min(a.y, b.y);
    const float x1 = std::max(a.x + a.width, b.x + b.width);
    const float y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
  }
  static engine::Rect Intersect(const engine::Rect& a, const engine::Rect& b) {
    const float x0 = std::max(a.x, b.x);
    const float y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width);
    const float y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
  }
  static bool Inside(const engine::Rect& inner, const engine::Rect& outer, float slack) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
           inner.x + inner.width <= outer.x + outer.width + slack &&
           inner.y + inner.height <= outer.y + outer.height + slack;
  }
  static bool IsBelow(const engine::SceneObject& object, const engine::SceneObject& ancestor) {
    for (const engine::SceneObject* o = &object; o; o = o->Parent())
      if (o == &ancestor)
        return true;
    return false;
  }
  static std::string PathOf(const engine::SceneObject& object) {
    std::string path = object.Name();
    for (const engine::SceneObject* o = object.Parent(); o && o->Parent(); o = o->Parent())
      path = o->Name() + "/" + path;
    return path;
  }
  static engine::Selectable* ControlOf(engine::SceneObject& object) {
    for (engine::SceneObject* o = &object; o; o = o->Parent()) {
      if (auto* s = o->GetComponent<engine::Selectable>())
        return s;
    }
    return nullptr;
  }
  engine::Rect Screen() const { return {0.0f, 0.0f, screen_.x, screen_.y}; }

  void Collect() {
    const engine::UiSystem* ui = runtime_.GetSystem<engine::UiSystem>();
    if (!ui)
      return;
    screen_ = ui->ScreenSize();
    std::map<engine::Selectable*, Control> controls;
    for (const engine::Canvas* canvas : ui->RootCanvases()) {
      engine::UiWalker::Walk(*canvas, [&](const engine::UiWalker::Visit& v) {
        engine::Graphic& g = v.graphic;
        engine::SceneObject& owner = g.Owner();
        engine::Rect rect = v.context.placement.ScreenRect();
        if (Area(rect) <= 0.0f)
          return;
        const engine::Rect visible = v.context.hasClip ? Intersect(rect, v.context.clip) : rect;
        auto* text = dynamic_cast<engine::Text*>(&g);
        const bool hasInk = text ? !text->GetText().empty() : true;
        const float alpha = g.GetColor().a * g.Tint().a * v.context.alpha;
        if (hasInk && alpha > 0.05f && Area(visible) > 0.0f)
          drawn_.push_back({PathOf(owner), visible});
        if (text && hasInk && alpha > 0.05f)
          labels_.push_back({text, PathOf(owner), rect, v.context.hasClip, v.context.clip});
        if (!v.raycastable || !g.RaycastTarget())
          return;
        engine::Selectable* control = ControlOf(owner);
        if (!control || !control->IsInteractable() || !control->Owner().ActiveInHierarchy())
          return;
        Control& c = controls[control];
        c.selectable = control;
        c.path = PathOf(control->Owner());
        c.touch = Union(c.touch, rect);
        c.clippedTouch = Union(c.clippedTouch, visible);
        c.clipped = c.clipped || v.context.hasClip;
      });
    }
    // What lies wholly beyond the screen has been moved away (a panel slid out of view), and
    // what a panel covers cannot be used: neither is checked.
    for (auto& [selectable, control] : controls) {
      if (Area(Intersect(control.clippedTouch, Screen())) > 0.0f &&
          !UnderAPanel(selectable->Owner(), control.clippedTouch))
        controls_.push_back(control);
    }
    std::erase_if(labels_, [this](const Label& l) {
      return Area(Intersect(l.box, Screen())) <= 0.0f || UnderAPanel(l.text->Owner(), l.box);
    });
  }

  // Going down from the top at the middle of `area`, a tap meets a surface of no control before
  // it meets `object` or one of its ancestors or descendants: something is drawn over it. Other
  // controls on the way are passed over (they overlap it, which is reported as such).
  bool UnderAPanel(engine::SceneObject& object, const engine::Rect& area) const {
    const glm::vec2 centre = area.Center();
    if (!Screen().Contains(centre))
      return false;
    for (const engine::UiRaycastHit& hit : runtime_.GetSystem<engine::UiSystem>()->RaycastAll(centre)) {
      if (IsBelow(*hit.object, object) || IsBelow(object, *hit.object))
        return false;
      if (!ControlOf(*hit.object))
        return true;
    }
    return false;
  }

  void CheckTouchSizes(std::vector<std::string>& problems) const {
    const float min = MinTouchPx() - 0.5f;
    for (const Control& c : controls_) {
      if (c.touch.width < min || c.touch.height < min) {
        problems.push_back("touch area of " + c.path + " is " + Describe(c.touch) + ", less than " +
                           std::to_string(static_cast<int>(std::ceil(MinTouchPx()))) + " px (48 dp)");
      }
    }
  }

  void CheckOverlaps(std::vector<std::string>& problems) {
    for (std::size_t i = 0; i < controls_.size(); ++i) {
      for (std::size_t j = i + 1; j < controls_.size(); ++j) {
        const Control& a = controls_[i];
        const Control& b = controls_[j];
        if (IsBelow(a.selectable->Owner(), b.selectable->Owner()) ||
            IsBelow(b.selectable->Owner(), a.selectable->Owner()))
          continue;
        const engine::Rect shared = Intersect(a.clippedTouch, b.clippedTouch);
        if (shared.width > kSliverPx && shared.height > kSliverPx)
          problems.push_back(a.path + " " + Describe(a.clippedTouch) + " overlaps " + b.path + " " +
                             Describe(b.clippedTouch));
      }
    }
    for (const Control& c : controls_) {
      for (Label& l : labels_) {
        if (IsBelow(l.text->Owner(), c.selectable->Owner()))
          continue;
        const engine::Rect ink = InkOf(l);
        const engine::Rect shared = Intersect(c.clippedTouch, ink);
        if (shared.width > kSliverPx && shared.height > kSliverPx)
          problems.push_back(c.path + " " + Describe(c.clippedTouch) + " lies over the text " + l.path +
                             " \"" + l.text->GetText() + "\" " + Describe(ink));
      }
    }
  }

  void CheckCuts(std::vector<std::string>& problems) const {
    for (const Control& c : controls_) {
      if (!c.clipped && !Inside(c.touch, Screen(), kSliverPx))
        problems.push_back(c.path + " " + Describe(c.touch) + " is cut by the screen's edge");
    }
  }

  // The glyphs' extent in screen pixels; the box itself when nothing is drawn. The layout is made
  // at the canvas's scale; local scales above the text (a box shrunk to fit) scale its quads.
  static engine::Rect InkOf(Label& l) {
    const engine::TextLayout::Result& layout = l.text->CurrentLayout();
    engine::Rect ink{};
    for (const auto& glyph : layout.glyphs)
      ink = Union(ink, glyph.rect);
    if (Area(ink) <= 0.0f)
      return {l.box.x, l.box.y, 0.0f, 0.0f};
    const engine::UiPlacement placement = engine::UiPlacement::Of(l.text->Owner());
    const glm::vec2 k =
        placement.canvasScale > 0.0f ? placement.scale / placement.canvasScale : glm::vec2(1.0f);
    return {l.box.x + ink.x * k.x, l.box.y + ink.y * k.y, ink.width * k.x, ink.height * k.y};
  }

  void CheckTexts(std::vector<std::string>& problems) {
    for (Label& l : labels_) {
      const engine::TextLayout::Result& layout = l.text->CurrentLayout();
      const std::string what = "text " + l.path + " \"" + l.text->GetText() + "\"";
      if (layout.lineCount < layout.totalLines)
        problems.push_back(what + " loses lines to its box " + Describe(l.box));
      const engine::Rect ink = InkOf(l);
      const engine::Rect shownInk = l.hasClip ? Intersect(ink, l.clip) : ink;
      if (Area(shownInk) > 0.0f && !Inside(shownInk, Screen(), kSliverPx))
        problems.push_back(what + " " + Describe(ink) + " is cut by the screen's edge");
      const bool wraps = l.text->GetHorizontalOverflow() == engine::Text::HorizontalOverflow::Wrap;
      if (wraps && (ink.x < l.box.x - kSliverPx || ink.x + ink.width > l.box.x + l.box.width + kSliverPx))
        problems.push_back(what + " " + Describe(ink) + " is wider than its box " + Describe(l.box));
      if (l.hasClip &&
          (ink.x < l.clip.x - kSliverPx || ink.x + ink.width > l.clip.x + l.clip.width + kSliverPx))
        problems.push_back(what + " " + Describe(ink) + " is cut sideways by its list " + Describe(l.clip));
    }
  }

  // Each clipping view with entries: a scrolling list must reach its last entry when scrolled
  // to its end; a view that cannot scroll must show its last entry as it is.
  void CheckLists(std::vector<std::string>& problems) {
    std::vector<engine::SceneObject*> views;
    for (const engine::Canvas* canvas : runtime_.GetSystem<engine::UiSystem>()->RootCanvases()) {
      Each(canvas->Owner(), [&](engine::SceneObject& o) {
        if (auto* mask = o.GetComponent<engine::RectMask>(); mask && mask->Enabled())
          views.push_back(&o);
      });
    }
    for (engine::SceneObject* view : views) {
      const engine::Rect viewRect = view->GetComponent<engine::RectTransform>()->ScreenRect();
      if (Area(viewRect) <= 0.0f || UnderAPanel(*view, viewRect))
        continue;
      engine::ScrollRect* list = ListShowingIn(*view);
      engine::SceneObject* content =
          list && list->Content() ? &list->Content()->Owner() : FirstActiveChild(*view);
      engine::SceneObject* last = content ? LastActiveChild(*content) : nullptr;
      if (!last)
        continue;
      const glm::vec2 before = list ? list->NormalizedPosition() : glm::vec2(0.0f);
      if (list) {
        // The far end: the bottom of a vertical list, the right of a horizontal one.
        list->SetNormalizedPosition(
            {list->Horizontal() ? 1.0f : before.x, list->Vertical() ? 0.0f : before.y});
        list->LateUpdate();
      }
      const engine::Rect seen = Intersect(viewRect, Screen());
      const engine::Rect item = last->GetComponent<engine::RectTransform>()->ScreenRect();
      if (!Inside(item, seen, kSliverPx)) {
        problems.push_back("list " + PathOf(*view) + (list ? " scrolled to its end" : " (it cannot scroll)") +
                           " shows its last entry " + PathOf(*last) + " at " + Describe(item) +
                           ", not wholly in " + Describe(seen));
      }
      if (list) {
        list->SetNormalizedPosition(before);
        list->LateUpdate();
      }
    }
  }

  // The scrolling list whose viewport is `view`, on it or above it; null when there is none.
  static engine::ScrollRect* ListShowingIn(engine::SceneObject& view) {
    for (engine::SceneObject* o = &view; o; o = o->Parent()) {
      auto* list = o->GetComponent<engine::ScrollRect>();
      if (list && list->Enabled() && list->Viewport() && &list->Viewport()->Owner() == &view)
        return list;
    }
    return nullptr;
  }
  static engine::SceneObject* FirstActiveChild(engine::SceneObject& object) {
    for (std::size_t i = 0; i < object.ChildCount(); ++i)
      if (engine::SceneObject* child = object.Child(i); child && child->ActiveSelf())
        return child;
    return nullptr;
  }
  static engine::SceneObject* LastActiveChild(engine::SceneObject& object) {
    engine::SceneObject* last = nullptr;
    for (std::size_t i = 0; i < object.ChildCount(); ++i)
      if (engine::SceneObject* child = object.Child(i); child && child->ActiveSelf())
        last = child;
    return last;
  }

  static void Each(engine::SceneObject& object, const std::function<void(engine::SceneObject&)>& visit) {
    if (!object.ActiveSelf())
      return;
    visit(object);
    for (std::size_t i = 0; i < object.ChildCount(); ++i)
      if (engine::SceneObject* child = object.Child(i))
        Each(*child, visit);
  }

  engine::Runtime& runtime_;
  glm::vec2 screen_{0.0f};
  std::vector<Control> controls_;
  std::vector<Drawn> drawn_;
  std::vector<Label> labels_;
};

}  // namespace testing_support
