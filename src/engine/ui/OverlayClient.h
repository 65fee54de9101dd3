#pragma once

namespace engine {

class Overlay;

// Something that draws on the overlay: OnOverlay is called once per frame during the overlay
// pass, in the order the clients were added. Register with Overlay::Add (components do it in
// OnEnable) and unregister with Overlay::Remove before going away.
class OverlayClient {
 public:
  virtual void OnOverlay(Overlay& overlay) = 0;

 protected:
  OverlayClient() = default;
  OverlayClient(const OverlayClient&) = default;
  OverlayClient& operator=(const OverlayClient&) = default;
  ~OverlayClient() = default;
};

}  // namespace engine
