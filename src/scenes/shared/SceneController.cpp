/*
 * Leaves the current scene by asking the world's scene manager for the main menu.
 */
#include "scenes/shared/SceneController.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "services/SceneNames.h"

namespace bocce {

void SceneController::BackToMainMenu() {
  World().Scenes().LoadScene(SceneNames::kMainMenu);
}

}  // namespace bocce
