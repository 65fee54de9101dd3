/*
 * Draws the element's whole local rectangle as a single textured quad.
 */
#include "engine/ui/RawImage.h"

namespace engine {

void RawImage::Populate(UiDrawList& list, const UiDrawContext& context) {
  AddQuad(list, context, context.placement.local, uvRect_, DrawColor(context), texture_);
}

}  // namespace engine
