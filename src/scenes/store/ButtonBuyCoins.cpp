/*
 * Keeps the button's interactable state in step with the purchase service: Start sets it once,
 * then a routine looks again each frame until the service is ready, and ends.
 */
#include "scenes/store/ButtonBuyCoins.h"

#include "economy/Purchaser.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "scenes/store/StoreOpening.h"
#include "services/AudioManager.h"

namespace bocce {

void ButtonBuyCoins::Start() {
  if (outline)
    outline->Owner().SetActive(false);
  engine::Button* b = button.Get();
  if (!b)
    return;
  b->OnClick().Connect([] {
    if (AudioManager* audio = AudioManager::Instance())
      audio->PlayButtonClick();
  });
  b->SetInteractable(Purchaser::IsInitialized());
  StartRoutine(WaitForPurchaser());
  StoreOpening* opening = StoreOpening::Instance();
  // Click runs the connected handlers, so the builder's handler that toggles the list has to be
  // bound before Start.
  if (opening && opening->TakeShowProducts())
    b->Click();
}

engine::Routine ButtonBuyCoins::WaitForPurchaser() {
  while (true) {
    const bool ready = Purchaser::IsInitialized();
    if (engine::Button* b = button.Get())
      b->SetInteractable(ready);
    if (ready)
      co_return;
    co_await engine::NextFrame();
  }
}

}  // namespace bocce
