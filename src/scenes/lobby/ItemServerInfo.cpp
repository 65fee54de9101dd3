/*
 * Writes a host entry's label and joins the entry's host when its button is tapped.
 */
#include "scenes/lobby/ItemServerInfo.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "services/AudioManager.h"

namespace bocce {

std::string ItemServerInfo::LabelText(const LanHostAnnouncement& data) {
  return data.PlayerName + "\n" + data.Ip + ":" + std::to_string(data.Port);
}

// The label is written only here, so the host's data must be set before Start; the tap reads
// serverData_ when it happens.
void ItemServerInfo::Start() {
  if (engine::Text* text = label.Get())
    text->SetText(LabelText(serverData_));
  if (engine::Button* button = Owner().GetComponent<engine::Button>()) {
    const engine::Ref<ItemServerInfo> self(*this);
    button->OnClick().Connect([self] {
      if (AudioManager* audio = AudioManager::Instance())
        audio->PlayButtonClick();
      if (self)
        self->serverData_.JoinServer();
    });
  }
}

}  // namespace bocce
