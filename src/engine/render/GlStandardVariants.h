#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/GlProgram.h"

namespace engine {

// The standard shader's programs, one per combination of features (the defines of
// GlShaderSources.h), each compiled and linked the first time a material needs it, then kept for
// the renderer's life. A material pays only for what it uses: a plain court colour with no
// shadow on it runs none of the texture, normal-map, shadow or highlight code.
class GlStandardVariants {
 public:
  struct Features {
    bool mainTexture = false;
    bool normalMap = false;
    int shadowTaps = 0;  // 0 (no shadow falls on it), 1 or 4
    bool specular = false;
    bool emission = false;

    // A small number that tells every combination apart.
    std::uint32_t Key() const;
    // "#define ...\n" lines for the shader's preprocessor.
    std::string Defines() const;
    // Every combination there is (2 x 2 x 3 x 2 x 2).
    static std::vector<Features> All();
    friend bool operator==(const Features&, const Features&) = default;
  };

  // The program for these features; built now if it is the first to ask. Its Ok() is false when
  // it failed to build (logged once, by GlProgram).
  GlProgram& Get(const Features& features);
  std::size_t BuiltCount() const { return programs_.size(); }

 private:
  std::map<std::uint32_t, std::unique_ptr<GlProgram>> programs_;
};

}  // namespace engine
