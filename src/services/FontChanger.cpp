/*
 * Loads one font in a routine started by Start, then walks the object tree depth first and sets it
 * on each text.
 */
#include "services/FontChanger.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"

namespace bocce {
namespace {

void SetFontBelow(engine::SceneObject& object, const engine::FontHandle& font) {
  for (engine::Text* text : object.GetComponents<engine::Text>())
    text->SetFont(font);
  for (engine::SceneObject* child : object.Children())
    SetFontBelow(*child, font);
}

}  // namespace

void FontChanger::Start() {
  StartRoutine(ChangeFont());
}

engine::Routine FontChanger::ChangeFont() {
  co_await engine::EndOfFrame();
  const engine::FontHandle font = engine::Font::LoadResource(kFontResource);
  // Leaving before the walk keeps the texts' present fonts when loading fails.
  if (!font)
    co_return;  // the font loader has said why
  SetFontBelow(Owner(), font);
}

}  // namespace bocce
