/*
 * Opens a real window on SDL's offscreen driver and drives it with events pushed into SDL's queue.
 * PumpEvents takes them from there and passes them to the listeners, while the window keeps its
 * quit flag and reports moves to and from the background. Where no context can be made, the tests
 * are skipped rather than failed.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/render/Window.h"

namespace engine {
namespace {

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before the window is created, because SDL reads the variable when it starts its video
    // part.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Window::Options options;
    options.width = 200;
    options.height = 120;
    options.targetFrameRate = 0.0;
    window = Window::Create(options, &error);
    // A skip in SetUp also keeps the test body from running, so the tests can use `window` without
    // checking it.
    if (!window)
      GTEST_SKIP() << "no OpenGL 3.3 context can be made here: " << error;
  }
  std::string error;
  std::unique_ptr<Window> window;
};

TEST_F(WindowTest, OpensWithACoreContextAndItsSizeInPixels) {
  EXPECT_EQ(window->Size(), glm::ivec2(200, 120));
  // The offscreen driver has no high-density scaling: one pixel per point.
  EXPECT_EQ(window->DrawableSize(), glm::ivec2(200, 120));
  EXPECT_FLOAT_EQ(window->PixelsPerPoint(), 1.0f);
  EXPECT_NE(window->GlDescription().find("OpenGL"), std::string::npos) << window->GlDescription();
  EXPECT_FALSE(window->VsyncActive()) << "the offscreen swap does not wait: frames are paced instead";
}

TEST_F(WindowTest, HandsEveryEventToItsListenersAndEndsOnQuit) {
  std::vector<Uint32> seen;
  ScopedConnection<const SDL_Event&> listener(window->Events(),
                                              [&](const SDL_Event& e) { seen.push_back(e.type); });
  SDL_Event user{};
  user.type = SDL_USEREVENT;
  // SDL_PushEvent returns 1 when the event is queued, 0 when a filter drops it and a negative
  // number on error.
  ASSERT_EQ(SDL_PushEvent(&user), 1);
  window->PumpEvents();
  // Searched for rather than compared with the whole list, since SDL may have queued events of its
  // own for the new window.
  EXPECT_NE(std::find(seen.begin(), seen.end(), static_cast<Uint32>(SDL_USEREVENT)), seen.end());
  EXPECT_FALSE(window->QuitRequested());

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&quit), 1);
  window->PumpEvents();
  EXPECT_TRUE(window->QuitRequested());
  EXPECT_EQ(seen.back(), static_cast<Uint32>(SDL_QUIT)) << "listeners see the quit too";
}

// A minimised window (or a phone's sent-to-background notice) is the application in the
// background; restored, it is back. Focus moving to another window is not.
TEST_F(WindowTest, TellsWhenTheApplicationGoesToTheBackgroundAndComesBack) {
  std::vector<bool> seen;
  ScopedConnection<bool> listener(window->Backgrounded(), [&](bool away) { seen.push_back(away); });
  auto windowEvent = [&](Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    // The id comes from the window whose GL context is current, which is the one the fixture has
    // just made.
    e.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    return e;
  };
  auto appEvent = [](Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
  };
  for (SDL_Event e : {windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), windowEvent(SDL_WINDOWEVENT_MINIMIZED),
                      windowEvent(SDL_WINDOWEVENT_RESTORED), appEvent(SDL_APP_DIDENTERBACKGROUND),
                      appEvent(SDL_APP_WILLENTERFOREGROUND)})
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  window->PumpEvents();
  // Five events give four notices: losing focus adds none, then minimised, restored, background
  // and foreground give true, false, true, false.
  EXPECT_EQ(seen, (std::vector<bool>{true, false, true, false}));
}

}  // namespace
}  // namespace engine
