// A player without a mouse goes from a fresh start to a match and back with the keyboard alone:
// Escape answers the tutorial question ("No"), Tab brings the focus to the settings button and
// Enter opens the settings, where the UI scale goes to 150 %; Escape closes them; the arrows reach
// single player and its first difficulty; Tab and Enter start the map; in the match the arrows
// move the aim, Space holds the point and throws, and Escape asks to leave (Escape again says no; Tab to
// "Yes" and Enter leave). Every key is a scripted key event into the real UI; nothing calls into the game.
//
// It runs on a 1920x1080 screen and, in an offscreen window, saves the settings and the menu at
// 150 % ("keyboard-settings-150.png", "keyboard-menu-150.png") in the build's screenshots folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/input/Key.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiPlacement.h"
#include "engine/ui/UiSystem.h"
#include "match/Player.h"
#include "scenes/GameSession.h"
#include "services/UiScaleSetting.h"
#include "support/OffscreenWindow.h"

namespace bocce {
namespace {

using engine::Key;

class KeyboardPath : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // A desktop screen, where a 150 % UI has the room of a 1280x720 one.
    window = testing_support::OpenOffscreenWindow("bocce keyboard", error, 1920, 1080);
    if (window)
      renderer = std::make_unique<engine::GlRenderer>(*window);
    GameSession::Options options;
    options.beforeStart = [this](engine::Runtime& rt) {
      rt.AddSystem<engine::Screen>().Set(1920, 1080);
      if (!renderer)
        return;
      rt.AddHook(engine::FramePhase::Render, [this, &rt] {
        if (rt.Scenes().ActiveScene().name != "BocceScene")
          renderer->RenderFrame(rt);
      });
    };
    game.emplace(options);
  }
  void TearDown() override {
    game.reset();
    renderer.reset();
    window.reset();
  }

  engine::KeyboardNavigator& Navigator() {
    return game->Runtime().GetSystem<engine::EventSystem>()->Navigator();
  }
  std::string FocusedName() {
    engine::SceneObject* f = Navigator().Focused();
    return f ? f->Name() : std::string("<none>");
  }
  void Key(Key key, int waitFrames = 2) {
    game->Script().PressKey(key).Wait(waitFrames);
    ASSERT_TRUE(game->Play());
  }
  // Presses the key until the named control has the focus; false after `presses` presses.
  bool FocusBy(engine::Key key, const std::string& name, int presses = 16) {
    for (int i = 0; i < presses && FocusedName() != name; ++i)
      Key(key);
    return FocusedName() == name;
  }
  void Shoot(const std::string& file) {
    if (!renderer)
      return;
    game->Frames(1);
    const std::filesystem::path dir = BOCCE_SCREENSHOT_DIR;
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(renderer->SaveScreenshot((dir / file).string())) << file;
  }
  // The focus frame is drawn around the focused control: some command of the frame's colour
  // lies just outside each of its edges.
  bool FocusFrameDrawn() {
    engine::SceneObject* f = Navigator().Focused();
    if (!f)
      return false;
    const engine::Rect r = engine::UiPlacement::Of(*f).ScreenRect();
    const engine::UiDrawList& list = game->Runtime().GetSystem<engine::UiSystem>()->Rebuild();
    int edges = 0;
    for (const engine::UiDrawCommand& c : list.commands) {
      if (c.color.r != 1.0f || c.color.g < 0.7f || c.color.b > 0.2f)
        continue;
      const bool below = c.rect.y + c.rect.height <= r.y + 0.5f && c.rect.x <= r.x &&
                         c.rect.x + c.rect.width >= r.x + r.width;
      const bool above =
          c.rect.y >= r.y + r.height - 0.5f && c.rect.x <= r.x && c.rect.x + c.rect.width >= r.x + r.width;
      const bool left = c.rect.x + c.rect.width <= r.x + 0.5f && c.rect.y <= r.y + 0.5f;
      const bool right = c.rect.x >= r.x + r.width - 0.5f && c.rect.y <= r.y + 0.5f;
      edges |= (below ? 1 : 0) | (above ? 2 : 0) | (left ? 4 : 0) | (right ? 8 : 0);
    }
    return edges == 15;
  }

  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::GlRenderer> renderer;
  std::optional<GameSession> game;
};

TEST_F(KeyboardPath, FromAFreshStartToAMatchAndBackWithKeysAlone) {
  GameSession& g = *game;
  ASSERT_TRUE(g.Started());
  ASSERT_TRUE(g.RunUntil([&] { return g.Scene() == "MainMenuScene"; }, 5.0));

  // The tutorial question: Escape says no.
  ASSERT_TRUE(g.RunUntil([&] { return g.Shown("PanelMessage"); }, 3.0));
  g.Seconds(0.5);
  Key(Key::Escape, 30);
  EXPECT_FALSE(g.Shown("PanelMessage"));
  EXPECT_TRUE(Settings::Data().TutorialCompleted);

  // The settings, opened with Tab and Enter; the frame shows where the focus is.
  EXPECT_EQ(Navigator().Focused(), nullptr);
  ASSERT_TRUE(FocusBy(Key::Tab, "ButtonSettings")) << FocusedName();
  EXPECT_TRUE(FocusFrameDrawn());
  Key(Key::Return, 40);
  ASSERT_TRUE(g.Shown("PanelSettings"));
  // The menu behind the settings cannot take the focus.
  ASSERT_TRUE(FocusBy(Key::Tab, "ToggleUiScale150")) << FocusedName();
  for (int i = 0; i < 12; ++i) {
    Key(Key::Tab, 1);
    EXPECT_NE(FocusedName(), "ButtonSinglePlayer");
    EXPECT_NE(FocusedName(), "ButtonSettings");
  }
  ASSERT_TRUE(FocusBy(Key::Tab, "ToggleUiScale150")) << FocusedName();
  Key(Key::Return, 5);
  EXPECT_EQ(UiScaleSetting::Percent(), 150);
  const engine::Canvas* canvas = g.Find("ButtonSettingsOk")->GetComponentInParent<engine::Canvas>();
  ASSERT_NE(canvas, nullptr);
  EXPECT_FLOAT_EQ(canvas->ComputedScaleFactor(),
                  1.5f * engine::Canvas::ComputeScale({1920.0f, 1080.0f}, canvas->ReferenceResolution(),
                                                      canvas->MatchWidthOrHeight()));
  EXPECT_TRUE(FocusFrameDrawn()) << "the frame follows the larger layout";
  Shoot("keyboard-settings-150.png");
  Key(Key::Escape, 40);
  EXPECT_FALSE(g.Shown("PanelSettings"));
  EXPECT_TRUE(g.Shown("PanelButtons"));
  Shoot("keyboard-menu-150.png");
  {
    std::ifstream in(UiScaleSetting::FilePath());
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("150"), std::string::npos) << text.str();
  }

  // Single player with the arrows (Up from the tutorial below it): Enter opens the difficulties,
  // Right goes to the first.
  ASSERT_TRUE(FocusBy(Key::Tab, "ButtonTutorial")) << FocusedName();
  Key(Key::Up, 2);
  ASSERT_EQ(FocusedName(), "ButtonSinglePlayer");
  Key(Key::Return, 20);
  Key(Key::Right, 2);
  EXPECT_EQ(FocusedName(), "ButtonEasy");
  Key(Key::Return, 2);
  ASSERT_TRUE(g.RunUntil([&] { return g.Scene() == "MapChoiceScene"; }, 5.0));
  g.Seconds(0.6);
  ASSERT_TRUE(FocusBy(Key::Tab, "ButtonStartGame")) << FocusedName();
  Key(Key::Return, 2);
  ASSERT_TRUE(g.RunUntil([&] { return g.Scene() == "BocceScene"; }, 3.0));

  // The player's turn: the arrows move the aim point, Space throws.
  ASSERT_TRUE(g.RunUntil([&] { return Navigator().ArrowsTaken(); }, 120.0)) << "never the player's turn";
  g.Seconds(0.5);
  Player* me = Player::Local();
  ASSERT_NE(me, nullptr);
  const glm::vec3 before = me->aimPosition;
  g.Script().HoldKey(Key::Left, 30).Wait(2);
  ASSERT_TRUE(g.Play());
  const glm::vec3 left = me->aimPosition;
  // The thrower looks down the court towards -z, so the left of the picture is +x.
  EXPECT_GT(left.x, before.x + 0.3f) << "Left moved the aim " << left.x - before.x << " m";
  EXPECT_NEAR(left.z, before.z, 0.05f);
  EXPECT_EQ(left.y, before.y);
  g.Script().HoldKey(Key::Up, 30).Wait(2);
  ASSERT_TRUE(g.Play());
  EXPECT_LT(me->aimPosition.z, left.z - 0.3f) << "Up did not move the aim away from the thrower";
  EXPECT_NEAR(me->aimPosition.x, left.x, 0.05f);
  // The 2D aim (the profile's default) takes two presses: the first holds the point while the
  // marker sweeps, the second throws.
  Key(Key::Space, 30);
  EXPECT_TRUE(Navigator().ArrowsTaken()) << "one press threw the ball";
  Key(Key::Space, 5);
  EXPECT_FALSE(Navigator().ArrowsTaken()) << "the ball was not thrown";

  // Escape asks whether to leave; Escape again stays; then Tab to "Yes" and Enter leave.
  Key(Key::Escape, 40);
  ASSERT_TRUE(g.Shown("PanelMessage"));
  Key(Key::Escape, 40);
  EXPECT_FALSE(g.Shown("PanelMessage"));
  EXPECT_EQ(g.Scene(), "BocceScene");
  Key(Key::Escape, 40);
  ASSERT_TRUE(g.Shown("PanelMessage"));
  ASSERT_TRUE(FocusBy(Key::Tab, "ButtonYes")) << FocusedName();
  Key(Key::Return, 2);
  ASSERT_TRUE(g.RunUntil([&] { return g.Scene() == "MainMenuScene"; }, 5.0));

  // The scale outlives the run: a new start reads it back.
  UiScaleSetting::ResetForTesting();
  UiScaleSetting::Load(g.Runtime());
  EXPECT_EQ(UiScaleSetting::Percent(), 150);
}

}  // namespace
}  // namespace bocce
