// The themed controls as the UI toolkit draws and moves them: rounded faces made of widget art
// from the atlas the glyphs live in (so a screen draws in one batch), corners that keep their
// pixels however large the box, a press that shrinks the control in about 80 ms and lets it grow
// back, panels that grow and fade in while already taking presses, and icons placed beside,
// above or instead of a label.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/SceneObject.h"
#include "engine/input/InputEvent.h"
#include "engine/ui/AppearMotion.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PressFeedback.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiArt.h"
#include "engine/ui/UiTheme.h"
#include "support/UiFixture.h"

namespace engine {
namespace {

using testing_support::UiFixture;

// Adds two measures to the UI fixture: how many draw calls a list costs, and the opacity of single
// pixels in a piece of widget art.
class ThemedWidgets : public UiFixture {
 protected:
  // Draw calls the list takes when consecutive quads of one texture and clip share one, plain
  // quads counting as the list's solid texture (as the GL renderer draws it).
  int Batches(const UiDrawList& list) {
    int batches = 0;
    const Texture* last = nullptr;
    for (const UiDrawCommand& c : list.commands) {
      const Texture* t = c.texture ? c.texture.get() : list.solidTexture.get();
      // The first quad opens a batch even if its texture is null like the initial last. The
      // textures A A B A make 3 batches, since only neighbours can share.
      if (batches == 0 || t != last)
        ++batches;
      last = t;
    }
    return batches;
  }
  std::uint8_t AlphaAt(const UiArt::Piece& piece, int x, int y) {
    // The uv is a fraction of the page, and the width serves for both axes, so pages have to be
    // square.
    const float page = static_cast<float>(piece.texture->Width());
    const int px = static_cast<int>(piece.uv.x * page) + x;
    const int py = static_cast<int>(piece.uv.y * page) + y;
    // Four bytes a pixel, alpha last. On a page 64 wide, the pixel at x 2, y 1 has its alpha at
    // byte (64 + 2) * 4 + 3 = 267.
    return piece.texture->Pixels()[(static_cast<std::size_t>(py) * piece.texture->Width() + px) * 4 + 3];
  }
};

TEST_F(ThemedWidgets, AWholePanelOfControlsDrawsInOneBatchFromTheSharedAtlas) {
  Image& card = UiBuilder::CreateCard(Root(), "Card", Box::At({0.5f, 0.5f}, {0, 0}, {600, 400}),
                                      UiTheme::Current().surface.fill, 24.0f, 3);
  UiBuilder::CreateText(card.Owner(), "Caption", Box::At({0.5f, 1.0f}, {0, -40}, {500, 50}), "Réglages", 32);
  UiBuilder::CreateButton(card.Owner(), "ButtonOk", Box::At({0.5f, 0.0f}, {0, 60}, {200, 70}), "Ok");
  UiBuilder::CreateToggle(card.Owner(), "ToggleSound", Box::At({0.5f, 0.5f}, {-100, 0}, {200, 40}), "Sound",
                          true);
  UiBuilder::CreateSlider(card.Owner(), "SliderVolume", Box::At({0.5f, 0.5f}, {100, -60}, {200, 30}), 0, 1,
                          0.5f);
  UiBuilder::CreatePanel(card.Owner(), "Rule", Box::At({0.5f, 0.5f}, {0, 40}, {500, 2}), Color::Black());
  const UiDrawList& list = ui.Rebuild();
  // A floor on the number of quads, so that one batch for them all means something.
  ASSERT_GT(list.commands.size(), 40u);
  std::set<const Texture*> textures;
  for (const UiDrawCommand& c : list.commands)
    textures.insert(c.texture ? c.texture.get() : list.solidTexture.get());
  EXPECT_EQ(textures.size(), 1u) << "shadows, faces, plain quads and glyphs share one texture";
  // Page 0 of the shared atlas serves as the solid texture too, so a plain rule between two labels
  // does not split the batch.
  EXPECT_EQ(*textures.begin(), GlyphAtlas::Shared()->Page(0).get());
  EXPECT_EQ(Batches(list), 1);
}

TEST_F(ThemedWidgets, TheArtIsClearAtTheCornerOpaqueInsideAndSoftOnlyAtTheEdge) {
  struct Case {
    int radius;
    int blur;
  };
  for (const Case c : {Case{0, 0}, Case{6, 0}, Case{24, 0}, Case{12, 8}}) {
    SCOPED_TRACE(testing::Message() << "radius " << c.radius << " blur " << c.blur);
    // A blur of 0 picks the face and any other the shadow; both have to keep the same rules for
    // border and size.
    const UiArt::Piece& piece = c.blur ? UiArt::Shadow(c.radius, c.blur) : UiArt::RoundedBox(c.radius);
    ASSERT_TRUE(piece.texture);
    EXPECT_EQ(piece.border, c.radius + piece.margin);
    // Two borders with two pixels between them that can be stretched. Radius 12 with a margin of 1
    // gives a border of 13 and a size of 28, and the middle pixel 14 lies in the stretchable part.
    EXPECT_EQ(piece.size, 2 * piece.border + 2);
    const int mid = piece.size / 2;
    EXPECT_EQ(AlphaAt(piece, mid, mid), 255);
    EXPECT_EQ(AlphaAt(piece, 0, 0), 0) << "the corner outside the curve";
    // Along the middle of a side, from outside in: never less opaque further in.
    int last = -1;
    // Starting last at -1 lets the first pixel pass with any opacity.
    for (int x = 0; x <= mid; ++x) {
      EXPECT_GE(AlphaAt(piece, x, mid), last);
      last = AlphaAt(piece, x, mid);
    }
  }
  // Compares addresses: the second request must return the same stored piece, not an equal copy.
  EXPECT_EQ(&UiArt::RoundedBox(9), &UiArt::RoundedBox(9)) << "made once per size";
}

TEST_F(ThemedWidgets, CornersKeepTheirPixelsAndAHugeRadiusIsAPill) {
  Image& box = UiBuilder::CreateCard(Root(), "Box", Box::At({0.5f, 0.5f}, {0, 0}, {300, 100}),
                                     Color{0.5f, 0.2f, 0.1f, 1.0f}, 12.0f, 0);
  const auto faceQuads = [&] {
    std::vector<UiDrawCommand> quads;
    for (const UiDrawCommand& c : ui.Rebuild().commands)
      quads.push_back(c);
    return quads;
  };
  std::vector<UiDrawCommand> quads = faceQuads();
  // Three columns by three rows, listed from the bottom left: 0 is the bottom left corner, 4 the
  // centre and 8 the top right.
  ASSERT_EQ(quads.size(), 9u);
  const Rect screen = box.GetRectTransform()->ScreenRect();
  EXPECT_EQ(quads[0].rect, (Rect{screen.x, screen.y, 13, 13})) << "radius 12 and one soft pixel";
  // The centre takes what the two 13 px corners leave of the 300 px width, which is 274.
  EXPECT_FLOAT_EQ(quads[4].rect.width, 300 - 26);
  box.SetRounded(1000.0f, 0);
  quads = faceQuads();
  ASSERT_EQ(quads.size(), 6u) << "the ends meet: no middle row";
  // The radius of 1000 is held to half the shorter side, 100 / 2 = 50, so the bottom and top rows
  // fill the height between them.
  EXPECT_FLOAT_EQ(quads[0].rect.height, 50.0f) << "half the height: the ends are round";
  box.SetRounded(12.0f, 0);
  // Back to radius 12 and nine quads, so index 8 is the top right corner again.
  quads = faceQuads();
  // The light gradient: from the colour itself at the bottom edge to lighter at the top.
  EXPECT_EQ(quads[0].color, box.GetColor());
  ASSERT_TRUE(quads[8].hasTopColor);
  EXPECT_GT(quads[8].topColor.r, quads[0].color.r);
  EXPECT_GT(quads[8].topColor.b, quads[0].color.b);
  EXPECT_GT(quads[8].rect.y, quads[0].rect.y) << "the last row is the top one";
}

TEST_F(ThemedWidgets, APressShrinksTheButtonInAboutEightyMillisecondsAndTheClickStillCounts) {
  Button& button =
      UiBuilder::CreateButton(Root(), "ButtonGo", Box::At({0.5f, 0.5f}, {0, 0}, {300, 90}), "Go");
  int clicks = 0;
  button.OnClick().Connect([&] { ++clicks; });
  // The button is expected to bring its press motion with it, as the test adds none.
  ASSERT_NE(button.Owner().GetComponent<PressFeedback>(), nullptr);
  const glm::vec2 centre = CenterOf(button.Owner());
  const float pressed = UiTheme::Current().pressedScale;
  input.Enqueue(InputEvent::MouseMove(centre));
  input.Enqueue(InputEvent::MouseDown(centre));
  // Two frames are about 33 ms, less than half of the way through the shrink, so the scale has to
  // lie strictly between the two ends.
  Frames(2);
  EXPECT_LT(button.Owner().LocalScale().x, 1.0f);
  EXPECT_GT(button.Owner().LocalScale().x, pressed) << "on its way down";
  Frames(4);  // 100 ms held
  EXPECT_FLOAT_EQ(button.Owner().LocalScale().x, pressed);
  EXPECT_FLOAT_EQ(button.Owner().LocalScale().y, pressed);
  // Let go at the same spot while the button is shrunk; the release still has to land on it for
  // the click to count.
  input.Enqueue(InputEvent::MouseUp(centre));
  // Six more frames, again 100 ms, are enough to grow back to exactly full size.
  Frames(6);
  EXPECT_FLOAT_EQ(button.Owner().LocalScale().x, 1.0f);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ThemedWidgets, APanelGrowsAndFadesInWhileItsButtonsAlreadyWork) {
  SceneObject& panel = UiBuilder::CreateCard(Root(), "Panel", Box::At({0.5f, 0.5f}, {0, 0}, {500, 300}),
                                             Color::White(), 20.0f, 3)
                           .Owner();
  Button& ok = UiBuilder::CreateButton(panel, "ButtonOk", Box::At({0.5f, 0.5f}, {0, 0}, {200, 70}), "Ok");
  int clicks = 0;
  ok.OnClick().Connect([&] { ++clicks; });
  panel.SetActive(false);
  // Added while the panel is hidden, so the opening begins with the SetActive(true) below and the
  // frame after it catches the panel part of the way in.
  AppearMotion& motion = panel.AddComponent<AppearMotion>();
  Frames(1);
  panel.SetActive(true);
  Frames(1);
  CanvasGroup* group = panel.GetComponent<CanvasGroup>();
  // The test adds no group itself; the fade needs one on the panel by the time it is shown.
  ASSERT_NE(group, nullptr);
  EXPECT_LT(group->Alpha(), 0.9f);
  EXPECT_LT(panel.LocalScale().x, 1.0f);
  // The tap goes to where the button is while the panel is still small and partly clear, so
  // neither scale nor alpha may block presses.
  script.TapElement("ButtonOk");
  Play();
  EXPECT_EQ(clicks, 1) << "a tap during the opening counts";
  Frames(12);
  EXPECT_FLOAT_EQ(motion.Progress(), 1.0f);
  EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
  EXPECT_FLOAT_EQ(panel.LocalScale().x, 1.0f);
  // Shown again: it comes in again.
  panel.SetActive(false);
  // A frame passes while the panel is hidden, so the second opening is a real change and not an
  // off and on within one frame.
  Frames(1);
  panel.SetActive(true);
  Frames(1);
  // The group found at the first opening is used again, and its alpha must have dropped from 1.
  EXPECT_LT(group->Alpha(), 0.9f);
}

TEST_F(ThemedWidgets, AnIconGoesBesideAWideLabelAboveANarrowOneAndAloneWithoutOne) {
  struct Case {
    const char* name;
    glm::vec2 size;
    const char* label;
  };
  const std::string glyph = "\xEF\x88\x86";  // an icon font code point, U+F206
  // The shape and the label decide the place: 320 by 80 is wide, 120 by 120 is not, and the last
  // has no label at all. The three buttons lie on top of each other, which does no harm because
  // each is compared only with its own icon and label.
  for (const Case c : {Case{"Wide", {320, 80}, "Main menu"}, Case{"Narrow", {120, 120}, "Store"},
                       Case{"Bare", {80, 80}, ""}}) {
    SCOPED_TRACE(c.name);
    Button& button = UiBuilder::CreateButton(Root(), c.name, Box::At({0.5f, 0.5f}, {0, 0}, c.size), c.label);
    Text& icon = UiBuilder::AddIcon(button.Owner(), glyph);
    Frames(1);
    EXPECT_EQ(icon.Owner().Name(), "Icon");
    EXPECT_TRUE(icon.RaycastTarget()) << "the icon is part of the control's pressable area";
    const Rect iconRect = icon.GetRectTransform()->ScreenRect();
    const Rect buttonRect = button.Owner().GetComponent<RectTransform>()->ScreenRect();
    EXPECT_TRUE(buttonRect.Contains(iconRect.Center()));
    // The "Text" child has to exist even for the button with an empty label, since it is used
    // without a null check.
    Text& label = *button.Owner().FindChild("Text")->GetComponent<Text>();
    const Rect labelRect = label.GetRectTransform()->ScreenRect();
    if (std::string(c.name) == "Wide") {
      EXPECT_GE(labelRect.x, iconRect.x + iconRect.width - 0.5f) << "the label moves right of the icon";
    } else if (std::string(c.name) == "Narrow") {
      // y grows upward, so under the icon means that the label's top edge is at or below the
      // icon's bottom edge.
      EXPECT_LE(labelRect.y + labelRect.height, iconRect.y + 0.5f) << "the label sits under the icon";
    } else {
      EXPECT_NEAR(iconRect.Center().x, buttonRect.Center().x, 0.5f);
      EXPECT_NEAR(iconRect.Center().y, buttonRect.Center().y, 0.5f);
    }
  }
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST_F(ThemedWidgets, AButtonsLabelShrinksToOneLineRatherThanBreakAWord) {
  Button& button = UiBuilder::CreateButton(Root(), "ButtonSpeed", Box::At({0.5f, 0.5f}, {0, 0}, {260, 72}),
                                           "Zielgeschwindigkeit", 28);
  Text& label = *button.Owner().FindChild("Text")->GetComponent<Text>();
  // Buttons come with shrinking switched on; the test does not ask for it.
  ASSERT_TRUE(label.ShrinkToFit());
  const Rect box = label.GetRectTransform()->ScreenRect();
  const TextLayout::Result& fitted = label.CurrentLayout();
  EXPECT_EQ(fitted.totalLines, 1);
  // The width is that of the shrunken line, with half a pixel allowed for rounding.
  EXPECT_LE(fitted.width, box.width + 0.5f);
  EXPECT_EQ(label.FontSize(), 28) << "only the drawing shrinks";
  label.SetShrinkToFit(false);
  // The counter-check: without shrinking the same word does break, so the single line above came
  // from the shrinking and not from a roomy button.
  EXPECT_GT(label.CurrentLayout().totalLines, 1) << "the word is too long for the button at its size";
  // A short word keeps its size.
  label.SetText("Ok");
  label.SetShrinkToFit(true);
  // Equal line heights with shrinking on and off show that a label that already fits is not
  // scaled, neither down nor up.
  const float fittedHeight = label.CurrentLayout().lineHeight;
  label.SetShrinkToFit(false);
  EXPECT_FLOAT_EQ(label.CurrentLayout().lineHeight, fittedHeight);
}

}  // namespace
}  // namespace engine
