#include "match/hud/IconOrWords.h"

#include "engine/ui/RectTransform.h"

namespace bocce {

void IconOrWords::Place() {
  engine::Text* words = label.Get();
  engine::Text* mark = icon.Get();
  if (!words || !mark)
    return;
  engine::RectTransform& box = *words->GetRectTransform();
  engine::RectTransform& at = *mark->GetRectTransform();
  box.SetOffsetMin({start, box.OffsetMin().y});
  const float whole = box.Size().x;
  words_ = !words->GetText().empty() && words->PreferredWidth() <= whole - side - kGap;
  words->SetEnabled(words_);
  at.SetOffsetMin({start, box.OffsetMin().y});
  at.SetOffsetMax(box.OffsetMax());
  if (!words_)
    return;
  // The icon as wide as it is high at the box's start; the words after it.
  const float spread = whole - (box.OffsetMax().x - start);
  at.SetOffsetMax({start + side - spread, box.OffsetMax().y});
  box.SetOffsetMin({start + side + kGap, box.OffsetMin().y});
}

}  // namespace bocce
