#pragma once

#include <string>
#include <vector>

namespace engine {

class Runtime;
class SceneObject;

// A small panel with one line of text in each of the six languages the game speaks, to see at a
// glance that the UI font has their letters (č, š, ž, ü, ß, é, è, ç, ñ, ¿ ...).
class LanguageSamplePanel {
 public:
  // The lines, top to bottom.
  static const std::vector<std::string>& Lines();
  // The panel "Language Sample Panel" in the top-left corner of `parent`, which must be on a
  // canvas; one Text per line, named "Line 0" to "Line 5".
  static SceneObject& Create(SceneObject& parent);
  // The same panel on a canvas of its own, "Language Sample Canvas" (1280x720 reference, sort
  // order 10, so it sits above a game's usual canvases).
  static SceneObject& Create(Runtime& runtime);
};

}  // namespace engine
