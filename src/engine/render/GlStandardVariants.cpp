/*
 * Turns a set of material features into a small key and a block of defines, and builds one program
 * per key on demand. Features that share a key share a program, so Key and Defines have to change
 * together.
 */
#include "engine/render/GlStandardVariants.h"

#include "engine/render/GlShaderSources.h"

namespace engine {

std::uint32_t GlStandardVariants::Features::Key() const {
  const std::uint32_t taps = shadowTaps == 0 ? 0u : shadowTaps == 1 ? 1u : 2u;
  // Bits 2 and 3 hold the tap code, the others one flag each: main texture, four taps and emission
  // give 1 + 8 + 32 = 41.
  return (mainTexture ? 1u : 0u) | (normalMap ? 2u : 0u) | (taps << 2) | (specular ? 16u : 0u) |
         (emission ? 32u : 0u);
}

std::string GlStandardVariants::Features::Defines() const {
  std::string d;
  if (mainTexture)
    d += "#define MAIN_TEX\n";
  if (normalMap)
    d += "#define NORMAL_MAP\n";
  if (shadowTaps > 0)
    d += "#define SHADOW_TAPS " + std::to_string(shadowTaps == 1 ? 1 : 4) + "\n";
  if (specular)
    d += "#define SPECULAR\n";
  if (emission)
    d += "#define EMISSION\n";
  return d;
}

std::vector<GlStandardVariants::Features> GlStandardVariants::Features::All() {
  std::vector<Features> all;
  for (int texture = 0; texture < 2; ++texture)
    for (int normalMap = 0; normalMap < 2; ++normalMap)
      for (int taps : {0, 1, 4})
        for (int specular = 0; specular < 2; ++specular)
          for (int emission = 0; emission < 2; ++emission)
            all.push_back({texture != 0, normalMap != 0, taps, specular != 0, emission != 0});
  return all;
}

GlProgram& GlStandardVariants::Get(const Features& features) {
  // The lookup inserts an empty slot for a new key. A program that failed to build stays in it, so
  // it is not compiled again on each call.
  std::unique_ptr<GlProgram>& program = programs_[features.Key()];
  if (!program) {
    program = std::make_unique<GlProgram>("Standard", shaders::kStandardVertex, shaders::kStandardFragment,
                                          features.Defines());
  }
  return *program;
}

}  // namespace engine
