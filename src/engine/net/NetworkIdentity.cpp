/*
 * Fills in a networked object's template name as it wakes and tells its manager when it is
 * destroyed.
 */
#include "engine/net/NetworkIdentity.h"

#include "engine/core/SceneObject.h"
#include "engine/net/NetworkManager.h"

namespace engine {

void NetworkIdentity::Awake() {
  if (templateName_.empty())
    templateName_ = Owner().Name();
}

void NetworkIdentity::OnDestroy() {
  if (manager_ && netId_ != kNoNetId)
    manager_->OnIdentityDestroyed(*this);
}

}  // namespace engine
