#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/ProcessState.h"
#include "economy/BallCharacteristics.h"
#include "economy/Settings.h"
#include "engine/core/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/GlTestWindow.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Extensions.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "match/Ball.h"
#include "match/hud/BallPickerBuilder.h"
#include "match/hud/ItemBallLookAndFeelSimple.h"
#include "match/hud/ListBalls.h"
#include "services/GameManager.h"
#include "services/LocalPlayerRole.h"
#include "support/BallSets.h"
#include "support/UiFixture.h"

namespace bocce {
namespace {

using Box = engine::UiBuilder::Box;
using testing_support::kIron;
using testing_support::kRock;
using testing_support::kRubber;
using testing_support::kSpring;
using testing_support::kSteel;
using testing_support::Perks;
constexpr const char* kBrass = "790e5e5b-7b3f-4513-8561-aa3c25ab3ad0";

Perks Left() {
  return testing_support::PerksLeft();
}

// Which side the tapped row changes is the only thing the host flag decides.
struct Role {
  const char* name;
  bool host;
  void (*setLocal)(std::string_view);
  const BallCharacteristics* (*local)();
  const BallCharacteristics* (*remote)();
};
const std::array<Role, 2> kRoles{Role{"host", true, &BallCharacteristics::SetServer,
                                      &BallCharacteristics::Server, &BallCharacteristics::Client},
                                 Role{"joined", false, &BallCharacteristics::SetClient,
                                      &BallCharacteristics::Client, &BallCharacteristics::Server}};

void PlayAs(const Role& role) {
  const bool host = role.host;
  LocalPlayerRole::SetHostQuery([host] { return host; });
}

// The HUD's drop-down as far as the list needs it: a panel of the HUD's size and the button that
// opens and closes it.
class ListBallsTest : public testing_support::UiFixture {
 protected:
  ListBalls& BuildPicker() {
    engine::Image& panel =
        engine::UiBuilder::CreatePanel(Root(), "PanelSelectBall", Box::At({0.5f, 0.5f}, {0, 0}, {520, 420}),
                                       engine::Color{0.1f, 0.1f, 0.1f, 0.8f});
    showBalls = &engine::UiBuilder::CreateButton(Root(), "ButtonShowBalls",
                                                 Box::At({0.5f, 1}, {0, -40}, {240, 60}), "Balls");
    showBalls->OnClick().Connect([this] { ++showBallsClicks; });
    ListBalls& list = BallPickerBuilder::Build(panel.Owner(), showBalls);
    Frames(1);  // the list starts and makes its rows
    return list;
  }
  // Steps until every row has started (it then shows its set's name); the frame in which the
  // last one started has run.
  void StartRows(const ListBalls& list) {
    for (int frame = 0; frame < 5 && !AllStarted(list); ++frame)
      Frames(1);
    ASSERT_TRUE(AllStarted(list)) << "the rows did not start";
  }
  static bool AllStarted(const ListBalls& list) {
    for (const auto& row : list.Rows()) {
      if (!row || row->text->GetText().empty())
        return false;
    }
    return true;
  }
  static std::vector<std::string> Names(const ListBalls& list) {
    std::vector<std::string> names;
    for (const auto& row : list.Rows())
      names.push_back(row->Characteristics()->Text());
    return names;
  }
  static std::vector<std::string> GreyRows(const ListBalls& list) {
    std::vector<std::string> names;
    for (const auto& row : list.Rows()) {
      if (row->Background()->GetColor() == ItemBallLookAndFeelSimple::kSelectedColor)
        names.push_back(row->Characteristics()->Text());
      else
        EXPECT_EQ(row->Background()->GetColor(), engine::Color::White()) << row->Characteristics()->Text();
    }
    return names;
  }
  static ItemBallLookAndFeelSimple& RowOf(const ListBalls& list, const std::string& name) {
    for (const auto& row : list.Rows()) {
      if (row->Characteristics()->Text() == name)
        return *row;
    }
    throw std::runtime_error("no row " + name);
  }
  void TapRow(const ItemBallLookAndFeelSimple& row) {
    script.Tap(CenterOf(row.Owner()));
    Play();
  }
  static void UnlockSets(const std::vector<std::string>& ids) {
    for (const std::string& id : ids)
      Settings::Data().AddBallInfo(id);
    BallCharacteristics::ResetForTesting();  // the catalogue as built against this profile
  }

  engine::Button* showBalls = nullptr;
  int showBallsClicks = 0;
};

TEST_F(ListBallsTest, OffersTheUsableSetsDearestFirstWithTheLocalSetSelected) {
  struct Case {
    const char* name;
    std::function<void()> setUp;
    std::vector<std::string> rows;
    std::vector<std::string> grey;
  };
  const Case cases[] = {
      {"first run, host on Rubber",
       [] {
         BallCharacteristics::Reset(true);
         BallCharacteristics::SetServer(kRubber);
         BallCharacteristics::SetClient(kSpring);
       },
       {"Spring", "Rubber"},
       {"Rubber"}},
      {"first run, joined on Spring",
       [] {
         PlayAs(kRoles[1]);
         BallCharacteristics::Reset(true);
         BallCharacteristics::SetServer(kRubber);
         BallCharacteristics::SetClient(kSpring);
       },
       {"Spring", "Rubber"},
       {"Spring"}},
      {"tutorial",
       [] {
         GameManager::Instance()->StartTutorial();
         BallCharacteristics::Reset(true);
       },
       {"Spade"},
       {"Spade"}},
      {"no match yet: nothing selected", [] {}, {"Spring", "Rubber"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bocce::ResetProcessState();
    GameManager::Instance()->StopTutorial();  // the service object outlives the reset
    c.setUp();
    engine::SceneObject& holder = rt.CreateObject("Holder", &Root());
    engine::RectTransform::Ensure(holder).Stretch();
    ListBalls& list = [&]() -> ListBalls& {
      engine::Image& panel = engine::UiBuilder::CreatePanel(
          holder, "PanelSelectBall", Box::At({0.5f, 0.5f}, {0, 0}, {520, 420}), engine::Color::Black());
      return BallPickerBuilder::Build(panel.Owner(), nullptr);
    }();
    Frames(1);
    StartRows(list);
    EXPECT_EQ(Names(list), c.rows);
    EXPECT_EQ(GreyRows(list), c.grey);
    rt.Destroy(holder);
    Frames(1);
  }
}

TEST_F(ListBallsTest, ARowShowsItsSetsNameBarsAndPerkUses) {
  BallCharacteristics::Reset(true);
  ListBalls& list = BuildPicker();
  StartRows(list);
  // Spring and Rubber differ in every shown value, and in each set the toss, lob and backspin
  // uses differ, so a count shown in the wrong field shows.
  for (const char* name : {"Spring", "Rubber"}) {
    SCOPED_TRACE(name);
    const ItemBallLookAndFeelSimple& row = RowOf(list, name);
    const BallCharacteristics& set = *row.Characteristics();
    EXPECT_EQ(row.text->GetText(), name);
    EXPECT_FLOAT_EQ(row.sliderTossAim->Value(), set.AimProcentual());
    EXPECT_FLOAT_EQ(row.sliderLobAim->Value(), set.LobAimProcentual());
    const std::array<std::string, 5> shown{
        row.textTossAimFocusCount->GetText(), row.textLobAimFocusCount->GetText(),
        row.textTossAimSteadAimCount->GetText(), row.textLobAimSteadyAimCount->GetText(),
        row.textBackSpinCount->GetText()};
    const std::array<std::string, 5> expected =
        std::string(name) == "Spring" ? std::array<std::string, 5>{"x1", "x3", "x1", "x3", "x2"}
                                      : std::array<std::string, 5>{"x2", "x2", "x2", "x2", "x1"};
    EXPECT_EQ(shown, expected);
  }
  // The Rubber bar of about 51.58 (of 100) is not clamped away by the bar's range.
  EXPECT_NEAR(RowOf(list, "Rubber").sliderTossAim->Value(), 309.5f / 6.0f, 1e-3f);
}

TEST_F(ListBallsTest, TappingARowMakesItTheOnlyGreyRowAndShiftsThePerksByTheAllowance) {
  for (const Role& role : kRoles) {
    SCOPED_TRACE(role.name);
    bocce::ResetProcessState();
    PlayAs(role);
    BallCharacteristics::Reset(true);
    BallCharacteristics::SetServer(kRubber);
    BallCharacteristics::SetClient(kRubber);
    BallCharacteristics::SetFocusLobAimUsed();
    ASSERT_EQ(Left(), (Perks{2, 1, 2, 2, 1}));
    showBallsClicks = 0;

    ListBalls& list = BuildPicker();
    StartRows(list);
    ASSERT_EQ(GreyRows(list), std::vector<std::string>{"Rubber"});

    // The tap lands on the middle of the row, over the toss bar: the bars take no presses.
    TapRow(RowOf(list, "Spring"));
    EXPECT_EQ(GreyRows(list), std::vector<std::string>{"Spring"});
    EXPECT_EQ(role.local()->Text(), "Spring");
    EXPECT_EQ(role.remote()->Text(), "Rubber") << "only the local side's set changes";
    // Rubber (2, 2, 2, 2, 1) to Spring (1, 3, 1, 3, 2): spent uses stay spent.
    EXPECT_EQ(Left(), (Perks{1, 2, 1, 3, 2}));
    EXPECT_EQ(showBallsClicks, 1) << "a choice closes the drop-down";

    TapRow(RowOf(list, "Rubber"));
    EXPECT_EQ(GreyRows(list), std::vector<std::string>{"Rubber"});
    EXPECT_EQ(role.local()->Text(), "Rubber");
    EXPECT_EQ(Left(), (Perks{2, 1, 2, 2, 1}));
    EXPECT_EQ(showBallsClicks, 2);

    rt.Destroy(*engine::Extensions::FindObject(&Root(), "PanelSelectBall"));
    rt.Destroy(*showBalls);
    Frames(1);
  }
}

TEST_F(ListBallsTest, ADropDownThatClosesBeforeTheRowHandlesTheTapShowsTheRightRowWhenReopened) {
  BallCharacteristics::Reset(true);
  BallCharacteristics::SetServer(kRubber);
  ListBalls& list = BuildPicker();
  engine::SceneObject& panel = *engine::Extensions::FindObject(&Root(), "PanelSelectBall");
  // A drop-down that hides its panel at once, before the row's own tap handling runs.
  showBalls->OnClick().Connect([&panel] { panel.SetActive(!panel.ActiveSelf()); });
  StartRows(list);

  TapRow(RowOf(list, "Spring"));
  ASSERT_FALSE(panel.ActiveSelf());
  EXPECT_EQ(BallCharacteristics::Server()->Text(), "Spring");
  panel.SetActive(true);
  Frames(1);
  EXPECT_EQ(GreyRows(list), std::vector<std::string>{"Spring"});
}

TEST_F(ListBallsTest, RowsHangBelowTheListAndTheListScrollsToTheCurrentSet) {
  UnlockSets({kRock, kIron, kSteel, kBrass});
  struct Case {
    const char* current;
    int index;
  };
  // Six rows of 96 in a 420-high view: the list can scroll by at most 576 - 420 = 156.
  const Case cases[] = {{kBrass, 0}, {kSteel, 1}, {kRubber, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    BallCharacteristics::Reset(true);
    BallCharacteristics::SetServer(c.current);
    ListBalls& list = BuildPicker();
    ASSERT_EQ(Names(list), (std::vector<std::string>{"Brass", "Steel", "Iron", "Rock", "Spring", "Rubber"}));

    const float h = BallPickerBuilder::kRowHeight;
    for (std::size_t i = 0; i < list.Rows().size(); ++i) {
      const auto* rect = list.Rows()[i]->Owner().GetComponent<engine::RectTransform>();
      EXPECT_EQ(rect->AnchoredPosition3D(), glm::vec3(0.0f, -static_cast<float>(i + 1) * h, 0.0f)) << i;
      EXPECT_EQ(rect->Size().y, h);
    }
    const auto& listRect = *list.Owner().GetComponent<engine::RectTransform>();
    EXPECT_EQ(listRect.SizeDelta(), glm::vec2(0.0f, 6 * h));
    // Moved up by the row's slot, as far as the scroll view lets it go.
    EXPECT_EQ(listRect.AnchoredPosition3D().y, std::min(static_cast<float>(c.index) * h, 156.0f));

    const engine::Rect view = list.Owner().Parent()->GetComponent<engine::RectTransform>()->ScreenRect();
    const engine::Rect row = list.Rows()[static_cast<std::size_t>(c.index)]
                                 ->Owner()
                                 .GetComponent<engine::RectTransform>()
                                 ->ScreenRect();
    EXPECT_GE(row.y, view.y - 0.5f);
    EXPECT_LE(row.y + row.height, view.y + view.height + 0.5f);

    rt.Destroy(*engine::Extensions::FindObject(&Root(), "PanelSelectBall"));
    rt.Destroy(*showBalls);
    Frames(1);
  }
}

TEST_F(ListBallsTest, ThePreviewIsTakenAFrameAfterTheRowStartsAndItsCameraAndBallAreThenGone) {
  BallCharacteristics::Reset(true);
  ListBalls& list = BuildPicker();
  ItemBallLookAndFeelSimple& row = *list.Rows().front();
  // Kept before the row starts: the capture takes them out of the row.
  engine::Ref<engine::SceneObject> ball =
      engine::Extensions::FindObject(&row.Owner(), ItemBallLookAndFeelSimple::kBallModelName);
  engine::SceneObject* cameraObject =
      engine::Extensions::FindObject(&row.Owner(), ItemBallLookAndFeelSimple::kCameraName);
  ASSERT_TRUE(ball);
  ASSERT_NE(cameraObject, nullptr);
  engine::Ref<engine::Camera> camera = cameraObject->GetComponent<engine::Camera>();
  EXPECT_FALSE(ball->ActiveSelf()) << "hidden until the capture";
  EXPECT_FALSE(camera->Owner().ActiveSelf());
  StartRows(list);

  // First step: the ball painted with the set, alone far below the court with the camera close
  // by and looking at it, drawing into a target of the preview's pixels that will be read back.
  ASSERT_TRUE(ball && camera);
  EXPECT_TRUE(ball->ActiveInHierarchy());
  EXPECT_TRUE(camera->IsActiveAndEnabled());
  EXPECT_EQ(ball->Parent(), nullptr);
  EXPECT_LT(ball->Position().y, -500.0f);
  EXPECT_NEAR(glm::length(camera->Owner().Position() - ball->Position()), 0.15f, 1e-4f);
  EXPECT_GT(camera->WorldToViewportPoint(ball->Position()).z, camera->NearClipPlane());
  EXPECT_NEAR(camera->WorldToViewportPoint(ball->Position()).x, 0.5f, 1e-4f);
  EXPECT_NEAR(camera->WorldToViewportPoint(ball->Position()).y, 0.5f, 1e-4f);
  const engine::Material& look = *ball->GetComponent<engine::MeshRenderer>()->SharedMaterial();
  EXPECT_EQ(look.GetColor("_Color"), row.Characteristics()->Color());
  EXPECT_FALSE(look.IsKeywordEnabled("_EMISSION")) << "no local-player mark on a preview";
  const engine::RenderTextureHandle target = camera->TargetTexture();
  ASSERT_TRUE(target);
  EXPECT_EQ(target->Width(), 80);
  EXPECT_EQ(target->Height(), 80);
  EXPECT_TRUE(target->ReadBackRequested());
  auto* preview = engine::Extensions::FindObject(&row.Owner(), ItemBallLookAndFeelSimple::kPreviewName)
                      ->GetComponent<engine::RawImage>();
  EXPECT_EQ(preview->MainTexture(), nullptr);
  EXPECT_FALSE(row.PreviewTaken());

  // Second step, a frame later: a picture of its own on the raw image, and the 3D objects gone.
  Frames(1);
  EXPECT_TRUE(row.PreviewTaken());
  ASSERT_NE(preview->MainTexture(), nullptr);
  EXPECT_NE(preview->MainTexture(), target->ColorTexture()) << "a copy, not the render target's texture";
  EXPECT_EQ(preview->MainTexture()->Width(), 80);
  EXPECT_EQ(preview->MainTexture()->Height(), 80);
  EXPECT_NE(preview->MainTexture()->Filter(), engine::Texture::FilterMode::Trilinear) << "no mipmaps";
  EXPECT_FALSE(ball);
  EXPECT_FALSE(camera);
  EXPECT_TRUE(list.Rows().back()->PreviewTaken());
}

TEST_F(ListBallsTest, APreviewInterruptedByHidingTheListIsTakenWhenItShowsAgain) {
  BallCharacteristics::Reset(true);
  ListBalls& list = BuildPicker();
  ItemBallLookAndFeelSimple& row = *list.Rows().front();
  engine::Ref<engine::SceneObject> ball =
      engine::Extensions::FindObject(&row.Owner(), ItemBallLookAndFeelSimple::kBallModelName);
  StartRows(list);
  ASSERT_TRUE(ball && ball->ActiveInHierarchy());

  engine::SceneObject& panel = *engine::Extensions::FindObject(&Root(), "PanelSelectBall");
  panel.SetActive(false);
  EXPECT_FALSE(ball->ActiveInHierarchy()) << "a hidden list leaves no ball in the world";
  Frames(3);
  EXPECT_FALSE(row.PreviewTaken());
  ASSERT_TRUE(ball);

  // Shown again between frames, the capture begins after that frame's render: the camera first
  // draws in the next frame, so the picture is read a frame later than usual.
  panel.SetActive(true);
  EXPECT_TRUE(ball->ActiveInHierarchy());
  Frames(1);
  EXPECT_FALSE(row.PreviewTaken());
  Frames(1);
  EXPECT_TRUE(row.PreviewTaken());
  EXPECT_FALSE(ball);
}

TEST_F(ListBallsTest, ALostRowTemplateLeavesAnEmptyList) {
  BallCharacteristics::Reset(true);
  engine::Image& panel = engine::UiBuilder::CreatePanel(
      Root(), "PanelSelectBall", Box::At({0.5f, 0.5f}, {0, 0}, {520, 420}), engine::Color::Black());
  ListBalls& list = BallPickerBuilder::Build(panel.Owner(), nullptr);
  list.rowTemplate = "NoSuchRow";
  Frames(2);
  EXPECT_TRUE(list.Rows().empty());
  EXPECT_EQ(list.Owner().GetComponent<engine::RectTransform>()->SizeDelta(), glm::vec2(0.0f));
  EXPECT_TRUE(log.Contains("NoSuchRow"));
}

// The picture itself, drawn by the GL renderer: each row's preview shows its own ball, in its
// set's colour, on a transparent background.
class ListBallsGlTest : public testing_support::GlTestWindow {
 protected:
  void SetUp() override {
    GlTestWindow::SetUp();
    if (IsSkipped())
      return;
    bocce::ResetProcessState();
    // No ball textures can load here (they would tint the colour); missing ones draw white.
    std::filesystem::create_directories(emptyAssets);
    engine::Resources::SetRoot(emptyAssets);
    for (const auto& root : previousSearchRoots)
      engine::Resources::RemoveSearchRoot(root);
  }
  void TearDown() override {
    bocce::ResetProcessState();
    engine::Resources::SetRoot(previousRoot);
    for (const auto& root : previousSearchRoots)
      engine::Resources::AddSearchRoot(root);
    std::filesystem::remove_all(emptyAssets);
  }

  ListBalls& BuildPicker() {
    rt.AddSystem<engine::EventSystem>(rt);
    // White ambient light and no lamp: an unlit ball is drawn in its material colour exactly.
    rt.AddSystem<engine::RenderSettings>().SetAmbientLight(engine::Color::White());
    engine::Canvas& canvas = engine::UiBuilder::CreateCanvas(rt, "Canvas");
    engine::Image& panel = engine::UiBuilder::CreatePanel(
        canvas.Owner(), "PanelSelectBall", Box::At({0.5f, 0.5f}, {0, 0}, {520, 420}), engine::Color::Black());
    BallCharacteristics::Reset(true);
    return BallPickerBuilder::Build(panel.Owner(), nullptr);
  }

  static void ExpectPictureOfItsBall(const ItemBallLookAndFeelSimple& row) {
    SCOPED_TRACE(row.Characteristics()->Text());
    ASSERT_TRUE(row.PreviewTaken());
    const engine::Texture& picture =
        *engine::Extensions::FindObject(&row.Owner(), ItemBallLookAndFeelSimple::kPreviewName)
             ->GetComponent<engine::RawImage>()
             ->MainTexture();
    // 80 canvas units on a 320x180 screen (a quarter of the 1280x720 reference).
    ASSERT_EQ(picture.Width(), 20);
    ASSERT_EQ(picture.Height(), 20);
    const engine::Color centre = picture.GetPixel(10, 10);
    EXPECT_TRUE(testing_support::ColorNear(centre, row.Characteristics()->Color()));
    EXPECT_NEAR(centre.a, 1.0f, 0.01f);
    EXPECT_NEAR(picture.GetPixel(0, 0).a, 0.0f, 0.01f) << "nothing but the ball in the picture";
    EXPECT_NEAR(picture.GetPixel(19, 19).a, 0.0f, 0.01f);
  }

  std::filesystem::path previousRoot = engine::Resources::Root();
  std::vector<std::filesystem::path> previousSearchRoots = engine::Resources::SearchRoots();
  std::filesystem::path emptyAssets =
      std::filesystem::temp_directory_path() / ("bocce-picker-assets-" + std::to_string(::getpid()));
};

TEST_F(ListBallsGlTest, EachPreviewShowsItsOwnBallInItsSetsColour) {
  ListBalls& list = BuildPicker();
  for (int frame = 0; frame < 6; ++frame)
    rt.Step(1.0 / 60.0);
  ASSERT_EQ(list.Rows().size(), 2u);
  for (const auto& row : list.Rows())
    ExpectPictureOfItsBall(*row);
}

TEST_F(ListBallsGlTest, APreviewRestartedBetweenFramesWaitsForTheFrameThatDrawsIt) {
  ListBalls& list = BuildPicker();
  rt.Step(1.0 / 60.0);  // the list starts and makes its rows
  ASSERT_FALSE(list.Rows().empty());
  ItemBallLookAndFeelSimple& row = *list.Rows().front();
  for (int frame = 0; frame < 5 && row.text->GetText().empty(); ++frame)
    rt.Step(1.0 / 60.0);
  ASSERT_FALSE(row.PreviewTaken()) << "the row has just started its capture";
  // Hidden in the middle of the capture and shown again between frames: the capture begins
  // anew after that frame's render.
  engine::SceneObject& panel = *list.Owner().Parent()->Parent()->Parent();
  panel.SetActive(false);
  rt.Step(1.0 / 60.0);
  panel.SetActive(true);
  for (int frame = 0; frame < 3 && !row.PreviewTaken(); ++frame)
    rt.Step(1.0 / 60.0);
  ExpectPictureOfItsBall(row);
}

}  // namespace
}  // namespace bocce
