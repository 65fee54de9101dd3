#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/GlStandardVariants.h"
#include "support/LogCapture.h"

namespace engine {
namespace {

// A hidden window on SDL's offscreen driver with a context of the kind asked for, current while
// it lives; Ok() is false where this machine cannot make one.
class Context {
 public:
  Context(bool gles) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
      return;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    window_ = SDL_CreateWindow("variants", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window_)
      context_ = SDL_GL_CreateContext(window_);
    if (context_)
      SDL_GL_MakeCurrent(window_, context_);
  }
  ~Context() {
    if (context_)
      SDL_GL_DeleteContext(context_);
    if (window_)
      SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  bool Ok() const { return context_ != nullptr; }

 private:
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
};

TEST(GlStandardVariantsTest, EveryCombinationHasItsOwnKeyAndDefines) {
  const auto all = GlStandardVariants::Features::All();
  EXPECT_EQ(all.size(), 2u * 2u * 3u * 2u * 2u);
  std::set<std::uint32_t> keys;
  std::set<std::string> defines;
  for (const auto& f : all) {
    keys.insert(f.Key());
    defines.insert(f.Defines());
  }
  EXPECT_EQ(keys.size(), all.size());
  EXPECT_EQ(defines.size(), all.size());
  EXPECT_EQ(GlStandardVariants::Features{}.Defines(), "") << "the plainest variant defines nothing";
  GlStandardVariants::Features soft;
  soft.shadowTaps = 4;
  soft.mainTexture = true;
  EXPECT_EQ(soft.Defines(), "#define MAIN_TEX\n#define SHADOW_TAPS 4\n");
}

// The browser build draws with WebGL 2, whose shaders are GLSL ES 3.00: every variant must build
// there as on desktop GL, without a line in the log.
TEST(GlStandardVariantsTest, EveryVariantBuildsOnDesktopGlAndOnGles3) {
  for (bool gles : {false, true}) {
    Context context(gles);
    if (!context.Ok())
      GTEST_SKIP() << "no " << (gles ? "GLES 3.0" : "GL 3.3") << " context here: " << SDL_GetError();
    ASSERT_EQ(epoxy_is_desktop_gl() != 0, !gles) << "the context is of the kind asked for";
    testing_support::LogCapture log;
    GlStandardVariants variants;
    for (const auto& f : GlStandardVariants::Features::All())
      EXPECT_TRUE(variants.Get(f).Ok()) << (gles ? "GLES: " : "GL: ") << f.Defines();
    EXPECT_EQ(variants.BuiltCount(), GlStandardVariants::Features::All().size());
    EXPECT_EQ(log.Count(LogLevel::Error), 0u)
        << (gles ? "GLES: " : "GL: ") << (log.Entries().empty() ? "" : log.Entries().front().text);
  }
}

}  // namespace
}  // namespace engine
