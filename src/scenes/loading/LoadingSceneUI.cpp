#include "scenes/loading/LoadingSceneUI.h"

#include <algorithm>
#include <memory>

#include "economy/LoginManager.h"
#include "economy/Purchaser.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Slider.h"
#include "services/SceneNames.h"

namespace bocce {

void LoadingSceneUI::OnShown() {
  loadGame_ = StartRoutine(LoadGame());
  // The answer comes on a later frame, a few frames or many seconds later; either way the bar's
  // simulation stops there and the real load takes over.
  LoginManager::Login(engine::Guard(this, &LoadingSceneUI::OnSignedIn));
}

void LoadingSceneUI::OnSignedIn() {
  if (signedIn_)
    return;
  signedIn_ = true;
  // With the profile loaded the store can report what it still owes from an earlier run.
  Purchaser::Initialize();
  StopRoutine(loadGame_);
  StartRoutine(StartGame());
}

engine::Routine LoadingSceneUI::LoadGame() {
  engine::Slider* bar = slider.Get();
  if (!bar)
    co_return;
  bar->SetMaxValue(dummyLoadingTime + sceneLoadingTime);
  // Held at dummyLoadingTime, not one frame past it: the real load starts the bar from there, and
  // a bar must not step back.
  while (slider && slider->Value() < dummyLoadingTime) {
    slider->SetValue(std::min(dummyLoadingTime, slider->Value() + World().Clock().UnscaledDeltaTime()));
    co_await engine::NextFrame();
  }
}

engine::Routine LoadingSceneUI::StartGame() {
  std::shared_ptr<engine::AsyncSceneLoad> load = World().Scenes().LoadSceneAsync(SceneNames::kMainMenu);
  if (!load) {
    engine::Log::Error(std::string("LoadingSceneUI: cannot load '") + SceneNames::kMainMenu + "'.");
    co_return;
  }
  load->SetAllowSceneActivation(false);
  if (engine::Slider* bar = slider.Get())
    bar->SetMaxValue(dummyLoadingTime + sceneLoadingTime);
  while (!load->IsDone()) {
    if (engine::Slider* bar = slider.Get())
      bar->SetValue(dummyLoadingTime + load->Progress() * sceneLoadingTime);
    if (load->Progress() >= 0.9f && !load->AllowSceneActivation()) {
      if (engine::Slider* bar = slider.Get())
        bar->SetValue(bar->MaxValue());
      co_await engine::NextFrame();
      load->SetAllowSceneActivation(true);
    }
    co_await engine::NextFrame();
  }
}

}  // namespace bocce
