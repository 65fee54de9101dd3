#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "net/LanHostAnnouncement.h"

namespace engine {
class Text;
}

namespace bocce {

// One entry of the lobby's list of hosts found on the network: the host's player on the first
// line, its address and port on the second. A tap joins that host.
class ItemServerInfo : public engine::Component {
 public:
  // Set by the template.
  engine::Ref<engine::Text> label;

  // Given by the lobby right after it creates the entry.
  const LanHostAnnouncement& ServerData() const { return serverData_; }
  void SetServerData(LanHostAnnouncement data) { serverData_ = std::move(data); }

  // The label's text for a host.
  static std::string LabelText(const LanHostAnnouncement& data);

  void Start() override;

 private:
  LanHostAnnouncement serverData_;
};

}  // namespace bocce
