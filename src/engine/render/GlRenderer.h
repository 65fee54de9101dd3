#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/GpuMemoryTally.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {

class Window;
class UiDrawSource;

// Draws a runtime with OpenGL 3.3 core into a window's back buffer. It needs the window's
// context to be current for its whole life (it makes its GL objects in its constructor and
// frees them in its destructor), and does not swap: the caller reads pixels or saves a
// screenshot after RenderFrame and then presents the window.
//
// A frame: the quality level (QualitySettings) picks the shadow map size and multisampling; the shadow pass
// of the brightest directional light (skipped while no caster and not the light has moved); then every
// enabled camera by depth into its target (screen or render texture) and viewport: clear, opaque meshes front
// to back, the sky, transparent meshes back to front, lines; read-backs of render textures; then the UI's
// draw list over the whole screen; last the overlay's list (engine/ui/Overlay.h).
class GlRenderer final : public Renderer {
 public:
  struct Stats {
    int cameras = 0;
    int drawCalls = 0;
    std::uint64_t triangles = 0;
    int shadowCasters = 0;
    // The shadow map was kept from the frame before: no caster and not the light had moved.
    bool shadowMapReused = false;
    // The UI pass (its draws are also in drawCalls): draws, and the pixels its quads cover (a
    // pixel under two quads counts twice; divided by the screen's pixels it is the overdraw).
    int uiDrawCalls = 0;
    double uiPixels = 0.0;
  };

  explicit GlRenderer(Window& window);
  ~GlRenderer() override;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  void RenderFrame(Runtime& runtime) override;
  bool IsHeadless() const override { return false; }

  // The UI list to draw; when none is set, the runtime's UiDrawSource system (if any).
  void SetUiSource(const UiDrawSource* source) { uiSource_ = source; }
  // Shadow map texels per side, fixed from now on (otherwise the runtime's QualitySettings
  // choose it, 1024 at Medium); applies from the next frame.
  void SetShadowMapSize(int size);
  // Samples per pixel of the screen in the last frame: 0 when it drew straight to the back
  // buffer (QualitySettings below High, or a driver without multisampling).
  int MultisampleCount() const;

  // The back buffer as it is now, rows bottom to top. Call before the window presents.
  Texture ReadScreen() const;
  // ReadScreen() into a PNG; false (an error in the log, and the reason in `error`, if given)
  // when it cannot be written.
  bool SaveScreenshot(const std::string& path, std::string* error = nullptr) const;
  const Stats& LastFrameStats() const { return stats_; }
  // What the renderer's GL objects take, by kind (see GpuMemoryTally).
  GpuMemoryTally MemoryTally() const;

 private:
  struct Gl;

  Window& window_;
  std::unique_ptr<Gl> gl_;
  const UiDrawSource* uiSource_ = nullptr;
  Stats stats_;
};

}  // namespace engine
