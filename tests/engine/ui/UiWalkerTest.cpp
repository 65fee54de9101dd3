// What the walk hands its visitors is what can be seen: an element scaled to nothing (a closed
// drop-down, a plate kept off the screen's edge) is passed over with everything below it, even a
// text that would overflow its box, while one merely scaled small is still walked.
#include <gtest/gtest.h>

#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiWalker.h"
#include "support/UiFixture.h"

namespace {

using engine::Color;
using engine::UiBuilder;

class UiWalkerTest : public testing_support::UiFixture {
 protected:
  std::vector<std::string> Visited() {
    std::vector<std::string> names;
    engine::UiWalker::Walk(
        canvas, [&](const engine::UiWalker::Visit& v) { names.push_back(v.graphic.Owner().Name()); });
    return names;
  }
  // A panel with an overflowing label inside, at the given local scale on each axis.
  void PanelAt(const std::string& name, glm::vec2 scale) {
    engine::SceneObject& panel =
        UiBuilder::CreatePanel(Root(), name, Box::At({0.5f, 0.5f}, {0, 0}, {200, 100}), Color::White())
            .Owner();
    engine::Text& label =
        UiBuilder::CreateText(panel, name + "Label", Box::At({0.5f, 0.5f}, {0, 0}, {0, 0}), "12345", 24,
                              engine::TextAnchor::MiddleCenter, Color::Black());
    label.SetHorizontalOverflow(engine::Text::HorizontalOverflow::Overflow);
    panel.SetLocalScale(glm::vec3(scale, 1.0f));
  }
};

TEST_F(UiWalkerTest, PassesOverWhatIsScaledToNothingAndWalksWhatIsSmall) {
  PanelAt("Small", {0.01f, 0.01f});
  PanelAt("Nothing", {0.0f, 0.0f});
  PanelAt("Flattened", {1.0f, 0.0f});
  Frames(1);
  EXPECT_EQ(Visited(), (std::vector<std::string>{"Small", "SmallLabel"}));
}

}  // namespace
