#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <glm/vec2.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Signal.h"
#include "engine/core/System.h"
#include "engine/input/Key.h"

namespace engine {

class Input;
class SceneObject;

// Plays input for tests and autoplay through the same path as a person's: it queues events on
// Input at the start of each frame, so the event system hit-tests them against the current
// layout exactly as it does a real tap.
//
// Calls append steps to a script that plays from the next frame on. Most steps take one frame
// (a press, a release, typing); moves take as many frames as asked; Wait and WaitUntil take
// frames too; Do takes none. One pointer is scripted at a time: the mouse, or one finger.
//
// Elements are found by name when their step comes, not when it is scripted, so a script can
// press a button that only appears after the previous press. A name finds the first active
// object with a RectTransform on a root canvas whose name is exactly that; "Panel/Play" asks
// for a "Play" whose parent is "Panel". The element is pressed at the centre of its screen
// rectangle, whatever covers it there (as a finger would); a missing element, or one whose
// centre is off the screen, is reported in Failures() and its press and release are skipped.
class ScriptedInput : public System {
 public:
  enum class Pointer { Mouse, Touch };

  explicit ScriptedInput(Runtime& runtime);
  ~ScriptedInput() override;
  ScriptedInput(const ScriptedInput&) = delete;
  ScriptedInput& operator=(const ScriptedInput&) = delete;

  // Press and release at a point, on two frames.
  ScriptedInput& Tap(glm::vec2 point, Pointer pointer = Pointer::Mouse);
  // Press (one frame), moves (frames, at least one), release (one frame).
  ScriptedInput& Drag(glm::vec2 from, glm::vec2 to, int frames = 10, Pointer pointer = Pointer::Mouse);
  ScriptedInput& Press(glm::vec2 point, Pointer pointer = Pointer::Mouse);
  // Moves the pressed pointer (or the free mouse) to the point in equal steps, one per frame.
  ScriptedInput& MoveTo(glm::vec2 point, int frames = 1);
  ScriptedInput& Release();
  // Tap, or press only, at the centre of a UI element found by name (see above).
  ScriptedInput& TapElement(std::string name, Pointer pointer = Pointer::Mouse);
  ScriptedInput& PressElement(std::string name, Pointer pointer = Pointer::Mouse);
  // Text arrives as one text event (UTF-8); a key is pressed on one frame and released on the next.
  ScriptedInput& Type(std::string utf8);
  ScriptedInput& PressKey(Key key);
  // Holds a key down for this many frames (at least one), then lets it go.
  ScriptedInput& HoldKey(Key key, int frames);
  ScriptedInput& Wait(int frames);
  // Waits until the condition holds, checking once a frame; after maxFrames it gives up, notes a
  // failure and goes on.
  ScriptedInput& WaitUntil(std::function<bool()> condition, int maxFrames = 600,
                           std::string description = {});
  // Runs code at this point of the script, without taking a frame.
  ScriptedInput& Do(std::function<void()> action);

  bool Idle() const { return steps_.empty(); }
  // Steps the runtime until the script has played (or maxFrames have passed); the frames run.
  // Not for use inside a frame.
  int RunUntilIdle(double frameSeconds = 1.0 / 60.0, int maxFrames = 10000);
  // Drops the rest of the script; a pointer still pressed is released on the next frame.
  void Clear();

  // What went wrong so far: elements not found, off-screen centres, conditions that never held.
  const std::vector<std::string>& Failures() const { return failures_; }
  void ClearFailures() { failures_.clear(); }
  // The pointer's position as of the last step played.
  glm::vec2 PointerPosition() const { return position_; }

  // The element a name finds now (see above), and the centre of its screen rectangle.
  static SceneObject* FindElement(const Runtime& runtime, std::string_view name);
  static std::optional<glm::vec2> ElementCenter(const Runtime& runtime, std::string_view name);

 private:
  struct Step {
    // Returns true when done; false to be called again next frame.
    std::function<bool()> run;
    bool takesFrame = true;
  };

  void Play();
  void Add(std::function<bool()> run, bool takesFrame = true);
  void EmitPress(glm::vec2 point, Pointer pointer);
  void EmitMove(glm::vec2 point);
  void EmitRelease();
  void Fail(std::string what);
  // The point to press an element at, or nothing (and a failure).
  std::optional<glm::vec2> ResolveElement(const std::string& name);

  Runtime& runtime_;
  Input& input_;
  ScopedConnection<> connection_;
  std::deque<Step> steps_;
  std::vector<std::string> failures_;
  glm::vec2 position_{0.0f};
  Pointer pointer_ = Pointer::Mouse;
  bool pressed_ = false;
  std::int64_t touchId_ = 0;
  std::uint64_t generation_ = 0;  // counts Clear() calls
};

}  // namespace engine
