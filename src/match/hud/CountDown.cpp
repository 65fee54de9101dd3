#include "match/hud/CountDown.h"

#include <string>
#include <utility>

#include "engine/core/InstanceSlot.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Movement.h"
#include "engine/ui/Text.h"
#include "services/AudioManager.h"

namespace bocce {
namespace {

constexpr const char* kCountRoutine = "Count";
constexpr const char* kPulseRoutine = "Pulse";

// The beeps: silent at 7 and louder towards 1; from 3 on each number is a little higher, and
// the end higher still at full volume.
constexpr int kBeepFrom = 7;
constexpr int kRisingFrom = 3;
constexpr float kStartPitch = 0.7f;
constexpr float kRisingPitchStep = 0.015f;
constexpr float kEndPitchStep = 0.1f;

}  // namespace

CountDown* CountDown::Instance() {
  return engine::InstanceSlot<CountDown>::Get();
}

void CountDown::Awake() {
  engine::InstanceSlot<CountDown>::Publish(*this);
}

// The fields are set after the component is added, so they are hidden here rather than on
// waking. A count already started in the scene's first frame keeps its own field and object.
void CountDown::Start() {
  for (const engine::Ref<engine::SceneObject>& field : textFields) {
    engine::SceneObject* object = field.Get();
    if (object && !(counting_ && object == currentField_.Get()))
      object->SetActive(false);
  }
  if (!counting_)
    Owner().SetActive(false);
}

void CountDown::OnDestroy() {
  engine::InstanceSlot<CountDown>::Withdraw(*this);
}

void CountDown::StartCount(int textIndex, int seconds, std::function<void()> finished) {
  engine::SceneObject* field = textIndex >= 0 && textIndex < static_cast<int>(textFields.size())
                                   ? textFields[static_cast<std::size_t>(textIndex)].Get()
                                   : nullptr;
  if (!field) {
    engine::Log::Error("CountDown has no text field " + std::to_string(textIndex) +
                       "; the count does not start.");
    return;
  }
  StartCount(*field, seconds, std::move(finished));
}

void CountDown::StartCount(engine::SceneObject& field, int seconds, std::function<void()> finished) {
  if (counting_)
    return;
  Owner().SetActive(true);
  field.SetActive(true);
  currentField_ = engine::Ref<engine::SceneObject>(field);
  currentText_ = engine::Ref<engine::Text>(field.GetComponentInChildren<engine::Text>(true));
  if (!currentText_)
    engine::Log::Warning("CountDown field '" + field.Name() + "' has no text to show the count in.");
  finished_ = std::move(finished);
  // Marked before the routine's first step, which may already end a count of 0.
  counting_ = true;
  // Refused (and logged) when the canvas above is inactive: stay idle rather than stuck counting.
  if (!StartRoutine(kCountRoutine, Count(seconds)))
    StopCount(true, false);
}

void CountDown::StopCount(bool immediately, bool reportFinish) {
  if (!counting_)
    return;
  if (!immediately) {
    if (secondsLeft_ > 0)
      secondsLeft_ = 1;
    return;
  }
  StopRoutine(kCountRoutine);
  StopRoutine(kPulseRoutine);
  secondsLeft_ = 0;
  counting_ = false;
  if (engine::SceneObject* field = currentField_.Get())
    field->SetActive(false);
  Owner().SetActive(false);
  // Taken out first: the callback may start the next count with a callback of its own.
  std::function<void()> finished = std::move(finished_);
  finished_ = nullptr;
  if (reportFinish && finished)
    finished();
}

engine::Routine CountDown::Count(int seconds) {
  paused_ = false;
  secondsLeft_ = seconds;
  float pitch = kStartPitch;
  for (;;) {
    if (secondsLeft_ <= 0) {
      pitch += kEndPitchStep;
      Beep(1.0f, pitch);
      // Stopping the running routine only marks it; it ends at the co_return below.
      StopCount(true, true);
      co_return;
    }
    if (!paused_) {
      if (secondsLeft_ <= kBeepFrom) {
        if (secondsLeft_ <= kRisingFrom)
          pitch += kRisingPitchStep;
        Beep(static_cast<float>(kBeepFrom - secondsLeft_) / kBeepFrom, pitch);
      }
      ShowNumber(secondsLeft_);
      --secondsLeft_;
      Pulse();
    }
    co_await engine::WaitSeconds(1.0);
  }
}

void CountDown::ShowNumber(int number) {
  if (engine::Text* text = currentText_.Get())
    text->SetText(std::to_string(number));
}

// Pops up from nothing: half size at once, full size in 0.2 s, settling at 90 % in 0.1 s.
void CountDown::Pulse() {
  engine::Text* text = currentText_.Get();
  if (!text)
    return;
  StopRoutine(kPulseRoutine);
  // The tween's first write comes a frame late; the new number must not show at the old size.
  text->Owner().SetLocalScale(glm::vec3(0.5f));
  std::vector<engine::Movement::Segment> segments{{0.5f, 0.0f}, {1.0f, 0.2f}, {0.9f, 0.1f}};
  StartRoutine(kPulseRoutine, engine::Movement::Scale(engine::Ref<engine::SceneObject>(text->Owner()),
                                                      glm::vec3(0.0f), glm::vec3(1.0f), std::move(segments)));
}

void CountDown::HideFields() {
  for (const engine::Ref<engine::SceneObject>& field : textFields) {
    if (engine::SceneObject* object = field.Get())
      object->SetActive(false);
  }
}

void CountDown::Beep(float volume, float pitch) {
  if (AudioManager* audio = AudioManager::Instance())
    audio->PlayBeep1(volume, pitch);
}

}  // namespace bocce
