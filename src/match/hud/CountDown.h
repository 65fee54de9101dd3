#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class SceneObject;
class Text;
}  // namespace engine

namespace bocce {

// Counts whole seconds down on screen, one pulsing number a second, with beeps that grow louder
// from 7 and higher from 3, and calls back one second after showing 1. The match uses it for the
// intro before play and as the time limit for aiming. One count runs at a time; it follows game
// time, so slow motion stretches it and a frozen game holds it.
//
// Idle, the component's own object and every field are hidden (from the first frame on); a
// count shows its field and the own object, and hides both again when it ends.
class CountDown : public engine::Component {
 public:
  // The count of the current scene: set when it wakes, cleared when it goes.
  static CountDown* Instance();

  // While paused the shown number stays, nothing beeps, and the count does not advance. A new
  // count starts unpaused.
  bool Paused() const { return paused_; }
  void SetPaused(bool paused) { paused_ = paused; }

  // Shows `seconds` at once in the first Text at or below `field`, then one less every second.
  // Ignored, `finished` included, while a count is running. A count of 0 or less ends at once
  // with the last beep and calls back.
  void StartCount(engine::SceneObject& field, int seconds, std::function<void()> finished);
  // The same on textFields[textIndex]; an index without a field is logged and ignored.
  void StartCount(int textIndex, int seconds, std::function<void()> finished);
  // Immediately: hides the count now and, with reportFinish, calls back (after hiding). Not
  // immediately: the count shows 1 at its next step and ends normally a second later, whatever
  // reportFinish says. Without a running count nothing happens.
  void StopCount(bool immediately, bool reportFinish = true);

  bool IsCounting() const { return counting_; }
  // The next number to show.
  int SecondsLeft() const { return secondsLeft_; }

  // The places a count can be shown: index 0 the intro's, index 1 the aiming's.
  std::vector<engine::Ref<engine::SceneObject>> textFields;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Routine Count(int seconds);
  void ShowNumber(int number);
  void Pulse();
  void HideFields();
  static void Beep(float volume, float pitch);

  engine::Ref<engine::SceneObject> currentField_;
  engine::Ref<engine::Text> currentText_;
  int secondsLeft_ = 0;
  std::function<void()> finished_;
  bool counting_ = false;
  bool paused_ = false;
};

}  // namespace bocce
