/*
 * Plays a queue of closures from Input's BeforeUpdate signal, so the events they queue can be
 * applied in that same frame. The public builder calls only append steps; device events and the
 * pointer state come into being when Play runs them. A step that returns false stays at the front
 * and is called again next frame, while one that returns true is popped. Trouble such as a missing
 * element is noted as a failure, and the script goes on.
 */
#include "engine/input/ScriptedInput.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

// Scripted fingers get ids of their own, a new one per press, so that a finger lifted on one
// frame and a new one put down on the next are never mistaken for each other.
constexpr std::int64_t kFirstScriptedTouchId = 0x5C000000;

// Compares from the last part upwards. For "Panel/Play" the object has to be named "Play", then
// the path shrinks to "Panel" and is compared with the parent. The path need not start at the
// root, but running out of parents before it is used up is a mismatch.
bool MatchesPath(const SceneObject& object, std::string_view path) {
  const SceneObject* o = &object;
  while (true) {
    const std::size_t slash = path.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (!o || o->Name() != last)
      return false;
    if (slash == std::string_view::npos)
      return true;
    path = path.substr(0, slash);
    o = o->Parent();
  }
}

}  // namespace

// Members initialise in declaration order, so input_ is bound before connection_ subscribes to its
// signal.
ScriptedInput::ScriptedInput(Runtime& runtime)
    : runtime_(runtime),
      input_(runtime.AddSystem<Input>(runtime)),
      connection_(input_.BeforeUpdate(), [this] { Play(); }),
      touchId_(kFirstScriptedTouchId) {}

ScriptedInput::~ScriptedInput() = default;

void ScriptedInput::Add(std::function<bool()> run, bool takesFrame) {
  steps_.push_back(Step{std::move(run), takesFrame});
}

// Runs steps until one takes the frame or is not done yet. A script of Do, Press, Release runs Do
// and Press on the first frame and Release on the second.
void ScriptedInput::Play() {
  while (!steps_.empty()) {
    const std::uint64_t generation = generation_;
    // A copy, because the step may call Clear(), which would destroy the closure in the deque
    // while it is still running.
    const Step step = steps_.front();
    const bool done = step.run();
    // Clear() inside the step replaced the script: nothing of the old one is left to pop.
    const bool cleared = generation_ != generation;
    if (!done)
      break;
    // Steps appended by the running step go to the back, so the front is still the one that just
    // ran.
    if (!cleared && !steps_.empty())
      steps_.pop_front();
    if (step.takesFrame)
      break;
  }
}

void ScriptedInput::Clear() {
  ++generation_;
  steps_.clear();
  // This becomes the first step of the new script, so whatever is scripted after Clear() finds the
  // pointer released.
  if (pressed_)
    Add([this] {
      EmitRelease();
      return true;
    });
}

void ScriptedInput::Fail(std::string what) {
  Log::Error("Scripted input: " + what);
  failures_.push_back(std::move(what));
}

void ScriptedInput::EmitPress(glm::vec2 point, Pointer pointer) {
  // Has to run before the fields below change, as the release uses the old pointer kind and
  // position. For a held mouse button, Input applies the release in this frame and keeps the new
  // press for the next.
  if (pressed_)
    EmitRelease();
  position_ = point;
  pointer_ = pointer;
  pressed_ = true;
  if (pointer == Pointer::Mouse) {
    input_.Enqueue(InputEvent::MouseMove(point));
    input_.Enqueue(InputEvent::MouseDown(point));
  } else {
    // Stays the same until the next press, so the moves and the release name the same finger.
    ++touchId_;
    input_.Enqueue(InputEvent::TouchDown(touchId_, point));
  }
}

void ScriptedInput::EmitMove(glm::vec2 point) {
  position_ = point;
  // Without a press there is no finger to move, so the move goes to the mouse even if the last
  // press was a touch.
  if (pressed_ && pointer_ == Pointer::Touch) {
    input_.Enqueue(InputEvent::TouchMove(touchId_, point));
  } else {
    input_.Enqueue(InputEvent::MouseMove(point));
  }
}

void ScriptedInput::EmitRelease() {
  if (!pressed_) {
    Fail("release with nothing pressed");
    return;
  }
  pressed_ = false;
  if (pointer_ == Pointer::Mouse) {
    input_.Enqueue(InputEvent::MouseUp(position_));
  } else {
    input_.Enqueue(InputEvent::TouchUp(touchId_, position_));
  }
}

ScriptedInput& ScriptedInput::Press(glm::vec2 point, Pointer pointer) {
  Add([this, point, pointer] {
    EmitPress(point, pointer);
    return true;
  });
  return *this;
}

ScriptedInput& ScriptedInput::MoveTo(glm::vec2 point, int frames) {
  struct Progress {
    int done = 0;
    glm::vec2 start{0.0f};
  };
  const int total = frames < 1 ? 1 : frames;
  // Play copies the step for each call, so the progress has to live behind a shared pointer; held
  // by value it would start over every frame.
  auto progress = std::make_shared<Progress>();
  Add([this, point, total, progress] {
    // The start is read when the first move plays, since earlier steps may still change the
    // position after this one is scripted. From 0 to 100 in 4 frames the moves go to 25, 50, 75
    // and 100.
    if (progress->done == 0)
      progress->start = position_;
    ++progress->done;
    const float t = static_cast<float>(progress->done) / static_cast<float>(total);
    EmitMove(progress->start + (point - progress->start) * t);
    return progress->done >= total;
  });
  return *this;
}

ScriptedInput& ScriptedInput::Release() {
  Add([this] {
    EmitRelease();
    return true;
  });
  return *this;
}

ScriptedInput& ScriptedInput::Tap(glm::vec2 point, Pointer pointer) {
  return Press(point, pointer).Release();
}

// With the default of 10 frames the whole drag takes 12.
ScriptedInput& ScriptedInput::Drag(glm::vec2 from, glm::vec2 to, int frames, Pointer pointer) {
  return Press(from, pointer).MoveTo(to, frames).Release();
}

ScriptedInput& ScriptedInput::PressElement(std::string name, Pointer pointer) {
  Add([this, name = std::move(name), pointer] {
    // If the element can't be pressed the step still counts as done. A Release scripted after it
    // then notes a failure of its own, unless the pointer was already down.
    if (auto point = ResolveElement(name))
      EmitPress(*point, pointer);
    return true;
  });
  return *this;
}

ScriptedInput& ScriptedInput::TapElement(std::string name, Pointer pointer) {
  // Tells the second step whether the first one pressed. Without it, a failed lookup would release
  // a pointer that an earlier step had pressed.
  auto pressedIt = std::make_shared<bool>(false);
  Add([this, name = std::move(name), pointer, pressedIt] {
    if (auto point = ResolveElement(name)) {
      EmitPress(*point, pointer);
      *pressedIt = true;
    }
    return true;
  });
  Add([this, pressedIt] {
    if (*pressedIt && pressed_)
      EmitRelease();
    return true;
  });
  return *this;
}

ScriptedInput& ScriptedInput::Type(std::string utf8) {
  Add([this, text = std::move(utf8)] {
    input_.Enqueue(InputEvent::TextTyped(text));
    return true;
  });
  return *this;
}

ScriptedInput& ScriptedInput::PressKey(Key key) {
  Add([this, key] {
    input_.Enqueue(InputEvent::KeyDown(key));
    return true;
  });
  Add([this, key] {
    input_.Enqueue(InputEvent::KeyUp(key));
    return true;
  });
  return *this;
}

ScriptedInput& ScriptedInput::HoldKey(Key key, int frames) {
  Add([this, key] {
    input_.Enqueue(InputEvent::KeyDown(key));
    return true;
  });
  // For 3 frames the key goes down on the first, the wait takes the second and third, and the
  // release comes on the fourth. For 1 or less no wait is added.
  Wait(frames - 1);
  Add([this, key] {
    input_.Enqueue(InputEvent::KeyUp(key));
    return true;
  });
  return *this;
}

ScriptedInput& ScriptedInput::Wait(int frames) {
  if (frames <= 0)
    return *this;
  auto left = std::make_shared<int>(frames);
  // Wait(2) counts down to 1 and returns false, then to 0 and returns true, which makes two
  // frames.
  Add([left] { return --*left <= 0; });
  return *this;
}

ScriptedInput& ScriptedInput::WaitUntil(std::function<bool()> condition, int maxFrames,
                                        std::string description) {
  auto waited = std::make_shared<int>(0);
  // Checked without taking a frame, so a condition that already holds costs nothing.
  Add(
      [this, condition = std::move(condition), maxFrames, description = std::move(description), waited] {
        if (condition())
          return true;
        // With maxFrames 2, failed checks on two frames wait and the third gives up. As the step
        // takes no frame, the next one runs at once.
        if (++*waited > maxFrames) {
          Fail("gave up waiting" + (description.empty() ? std::string() : " for " + description) + " after " +
               std::to_string(maxFrames) + " frames");
          return true;
        }
        return false;
      },
      false);
  return *this;
}

ScriptedInput& ScriptedInput::Do(std::function<void()> action) {
  Add(
      [action = std::move(action)] {
        action();
        return true;
      },
      false);
  return *this;
}

// A result equal to maxFrames can mean the script is unfinished, which Idle() tells. Only the
// script is looked at, not events still waiting in Input.
int ScriptedInput::RunUntilIdle(double frameSeconds, int maxFrames) {
  int frames = 0;
  while (!Idle() && frames < maxFrames) {
    runtime_.Step(frameSeconds);
    ++frames;
  }
  return frames;
}

SceneObject* ScriptedInput::FindElement(const Runtime& runtime, std::string_view name) {
  for (RectTransform* rt : runtime.FindObjectsOfType<RectTransform>()) {
    if (MatchesPath(rt->Owner(), name) && rt->RootCanvas())
      return &rt->Owner();
  }
  return nullptr;
}

std::optional<glm::vec2> ScriptedInput::ElementCenter(const Runtime& runtime, std::string_view name) {
  const SceneObject* element = FindElement(runtime, name);
  if (!element)
    return std::nullopt;
  // Needs no null check, as FindElement returns only owners of a RectTransform.
  return element->GetComponent<RectTransform>()->ScreenRect().Center();
}

std::optional<glm::vec2> ScriptedInput::ResolveElement(const std::string& name) {
  SceneObject* element = FindElement(runtime_, name);
  if (!element) {
    Fail("no UI element named '" + name + "'");
    return std::nullopt;
  }
  const Rect rect = element->GetComponent<RectTransform>()->ScreenRect();
  const glm::vec2 center = rect.Center();
  const UiSystem* ui = runtime_.GetSystem<UiSystem>();
  const glm::vec2 screen = ui ? ui->ScreenSize() : UiSystem::DefaultScreenSize();
  if (rect.width <= 0.0f || rect.height <= 0.0f) {
    Fail("UI element '" + name + "' has no area to press");
    return std::nullopt;
  }
  if (!Rect{0.0f, 0.0f, screen.x, screen.y}.Contains(center)) {
    Fail("the centre of UI element '" + name + "' is off the screen");
    return std::nullopt;
  }
  if (const EventSystem* events = runtime_.GetSystem<EventSystem>()) {
    SceneObject* top = events->ElementAt(center);
    // A descendant on top, such as a label on its button, counts as the element itself. Anything
    // else only logs a warning, and the press goes ahead.
    if (top != element && !(top && top->IsChildOf(*element))) {
      Log::Warning("Scripted input: '" + name + "' is covered at its centre by " +
                   (top ? "'" + top->Name() + "'" : std::string("nothing that takes the pointer")) +
                   "; pressing there anyway.");
    }
  }
  return center;
}

}  // namespace engine
