#include "app/MapPictures.h"

#include <cstdio>
#include <memory>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Window.h"
#include "match/MapTemplates.h"

namespace bocce {

namespace {

// A little behind and above the throwing spot (0, 0.2, 6.7), looking down the court to the far
// end of the target area: the whole court and a good part of what stands around it.
constexpr glm::vec3 kEye{0.0f, 2.2f, 10.5f};
constexpr glm::vec3 kLookAt{0.0f, 0.0f, -7.0f};
constexpr float kFieldOfView = 50.0f;

}  // namespace

int MapPictures::Render(const std::filesystem::path& dir) {
  engine::Window::Options options;
  options.width = kWidth;
  options.height = kHeight;
  options.vsync = false;
  options.targetFrameRate = 0.0;
  options.resizable = false;
  options.highDpi = false;
  options.title = "bocce map pictures";
  std::string error;
  std::unique_ptr<engine::Window> window = engine::Window::Create(options, &error);
  if (!window) {
    std::fprintf(stderr, "bocce: no window to draw the map pictures in: %s\n", error.c_str());
    return 1;
  }
  int failures = 0;
  {
    engine::GlRenderer renderer(*window);
    for (const MapTemplates::Entry& entry : MapTemplates::kMaps) {
      const MapTemplates::Listing listing = MapTemplates::ListingOf(entry);
      engine::Runtime runtime;
      runtime.MakeCurrent();
      engine::AudioSystem::Install(runtime, engine::AudioOutput::Null);
      runtime.AddSystem<engine::Screen>().Set(kWidth, kHeight);
      MapTemplates::Register(runtime);
      runtime.Instantiate(entry.templateName);
      engine::SceneObject& eye = runtime.CreateObject("PictureCamera");
      eye.SetPosition(kEye);
      eye.LookAt(kLookAt);
      engine::Camera& camera = eye.AddComponent<engine::Camera>();
      camera.SetFieldOfView(kFieldOfView);
      camera.SetNearClipPlane(0.1f);
      camera.SetFarClipPlane(300.0f);
      // One frame wakes the map (its sky, light and atmosphere); the second is the picture.
      runtime.Step(1.0 / 60.0);
      runtime.Step(1.0 / 60.0);
      renderer.RenderFrame(runtime);
      const std::filesystem::path file = dir / (listing.picture.texturePath + ".png");
      std::error_code ec;
      std::filesystem::create_directories(file.parent_path(), ec);
      if (!renderer.SaveScreenshot(file.string())) {
        std::fprintf(stderr, "bocce: the picture of %s could not be saved as %s\n", listing.text.c_str(),
                     file.string().c_str());
        ++failures;
      }
      window->Present();
    }
  }
  window.reset();
  return failures == 0 ? 0 : 1;
}

}  // namespace bocce
