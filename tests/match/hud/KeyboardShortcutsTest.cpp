/*
 * Runs one key press per table row against a freshly built HUD and checks what the press did to
 * the buttons and toggles. The fixture builds the HUD, puts it in the play layout and counts
 * clicks on the exit and throw buttons. The test then applies the row's setup, records the
 * toggles, plays the scripted key and compares the result with the row. Rows that block a control
 * expect no click or flip, so they pin down when a key must do nothing.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

#include "engine/input/Key.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "match/MatchHarness.h"
#include "match/Player.h"
#include "match/hud/HUD.h"
#include "match/hud/HudBuilder.h"
#include "match/hud/KeyboardShortcuts.h"
#include "support/UiFixture.h"

namespace bocce {
namespace {

using engine::Key;

// Rows fill the fields by position, so a new field belongs at the end with a default; rows that
// stop after lob then still compile and keep their meaning.
struct KeyCase {
  const char* name;
  Key key;
  // Puts the HUD in the state the key meets (the play layout is up before it runs).
  std::function<void(HUD&)> before;
  int exitClicks;
  int throwClicks;
  // Whether lob is chosen afterwards; it starts on toss.
  bool lob;
  // A toggle the key must flip (null: none may change), and whether the flip must happen.
  engine::Toggle* (HUD::*toggle)() const = nullptr;
  // Read only when toggle is set. With false, the named toggle must keep its state, as in the row
  // where 3 is pressed while the opponent plays.
  bool flips = true;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name on a failure
// instead of the struct's raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << c.name;
}

void Nothing(HUD&) {}
void LobChosen(HUD& hud) {
  hud.ToggleLob()->SetIsOn(true);
}

const KeyCase kCases[] = {
    {"Escape asks whether to leave", Key::Escape, Nothing, 1, 0, false},
    {"Escape with the exit button out of use", Key::Escape,
     [](HUD& hud) { hud.ButtonExit()->SetInteractable(false); }, 0, 0, false},
    {"Space throws", Key::Space, Nothing, 0, 1, false},
    {"Enter throws", Key::Return, Nothing, 0, 1, false},
    {"keypad Enter throws", Key::KeypadEnter, Nothing, 0, 1, false},
    {"Space while the opponent plays", Key::Space, [](HUD& hud) { hud.Spectate(false); }, 0, 0, false},
    {"Space with the play buttons hidden", Key::Space, [](HUD& hud) { hud.Hide(); }, 0, 0, false},
    {"Space while a text field takes the keys", Key::Space,
     [](HUD& hud) { hud.World().GetSystem<engine::Input>()->SetTextInputActive(true); }, 0, 0, false},
    {"L chooses the lob", Key::L, Nothing, 0, 0, true},
    {"L again goes back to the toss", Key::L, LobChosen, 0, 0, false},
    {"L while the opponent plays", Key::L, [](HUD& hud) { hud.Spectate(false); }, 0, 0, false},
    {"L with the throw kind hidden (the little ball)", Key::L,
     [](HUD& hud) { hud.ToggleLob()->Owner().SetActive(false); }, 0, 0, false},
    {"L with the lob toggle out of use", Key::L, [](HUD& hud) { hud.ToggleLob()->SetInteractable(false); }, 0,
     0, false},
    {"another key", Key::T, Nothing, 0, 0, false},
    {"1 flips the focus-aim perk", Key::Alpha1, Nothing, 0, 0, false, &HUD::ToggleFocusAim},
    {"2 flips the steady-aim perk", Key::Alpha2, Nothing, 0, 0, false, &HUD::ToggleSteadyAim},
    {"3 flips the backspin perk", Key::Alpha3, Nothing, 0, 0, false, &HUD::ToggleBackSpin},
    {"3 while the opponent plays", Key::Alpha3, [](HUD& hud) { hud.Spectate(false); }, 0, 0, false,
     &HUD::ToggleBackSpin, false},
    {"2 with the perk used up", Key::Alpha2, [](HUD& hud) { hud.ToggleSteadyAim()->SetInteractable(false); },
     0, 0, false, &HUD::ToggleSteadyAim, false},
    {"V flips the 2D aim", Key::V, Nothing, 0, 0, false, &HUD::Toggle2DAim},
    {"M flips the music", Key::M, Nothing, 0, 0, false, &HUD::ToggleMuteMusic},
    {"M while the opponent plays", Key::M, [](HUD& hud) { hud.Spectate(false); }, 0, 0, false,
     &HUD::ToggleMuteMusic},
};

// The match HUD as the scene builds it, in the play layout, with the shortcuts beside it.
class KeyboardShortcutsTest : public testing_support::UiFixture,
                              public ::testing::WithParamInterface<KeyCase> {
 protected:
  // The hud member is initialised before this body runs, so the shortcuts join a scene that
  // already has its HUD.
  KeyboardShortcutsTest() {
    rt.CreateObject("KeyboardShortcuts").AddComponent<KeyboardShortcuts>();
    Frames(1);
    hud.Play();
    hud.ButtonExit()->OnClick().Connect([this] { ++exitClicks; });
    hud.ButtonThrow()->OnClick().Connect([this] { ++throwClicks; });
  }

  HUD& hud = *HudBuilder::Build(Root(), nullptr).hud;
  int exitClicks = 0;
  int throwClicks = 0;
};

TEST_P(KeyboardShortcutsTest, EachKeyPressesItsControlOnlyWhileThePlayerCouldClickIt) {
  const KeyCase& c = GetParam();
  // Every toggle ready to be flipped, and what each shows before the key.
  for (engine::Toggle* t : {hud.ToggleFocusAim(), hud.ToggleSteadyAim(), hud.ToggleBackSpin(),
                            hud.Toggle2DAim(), hud.ToggleMuteMusic()}) {
    // This must come before the row's setup: the used-up perk row turns its toggle off again, and
    // the opposite order would undo that.
    t->Owner().SetActive(true);
    t->SetInteractable(true);
  }
  c.before(hud);
  const auto states = [&] {
    std::vector<bool> on;
    for (engine::Toggle* t : {hud.ToggleFocusAim(), hud.ToggleSteadyAim(), hud.ToggleBackSpin(),
                              hud.Toggle2DAim(), hud.ToggleMuteMusic()})
      on.push_back(t->IsOn());
    return on;
  };
  // Taken after the setup, so a change made by the setup is not blamed on the key.
  const std::vector<bool> before = states();
  const bool flippedBefore = c.toggle ? (hud.*c.toggle)()->IsOn() : false;
  script.PressKey(c.key);
  Play();
  if (c.toggle) {
    // Only the named toggle is compared here; the other four are not checked in these rows.
    EXPECT_EQ((hud.*c.toggle)()->IsOn(), c.flips ? !flippedBefore : flippedBefore);
  } else {
    EXPECT_EQ(states(), before) << "a toggle changed";
  }
  EXPECT_EQ(exitClicks, c.exitClicks);
  EXPECT_EQ(throwClicks, c.throwClicks);
  // For "L again", LobChosen turns lob on first and the key goes back to toss, so the row expects
  // false.
  EXPECT_EQ(hud.ToggleLob()->IsOn(), c.lob);
  EXPECT_EQ(hud.ToggleToss()->IsOn(), !c.lob) << "one of the two is always chosen";
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyboardShortcutsTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<KeyCase>& param) {
                           // GoogleTest allows only letters, digits and underscores in these names
                           // and needs them unique, while the rows' names contain spaces and
                           // brackets.
                           return testing_support::CaseName(param.param.name);
                         });

}  // namespace
}  // namespace bocce
