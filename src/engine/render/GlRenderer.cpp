/*
 * Draws a whole frame with OpenGL: scene meshes, shadows, sky, lines and UI. RenderFrame first
 * gathers the mesh renderers into a list of items, then picks the light and brings its shadow map
 * up to date, then draws the cameras in depth order, each to the window, the multisampled buffer
 * or a render texture. The multisampled picture is resolved before the UI and overlay go on top.
 * The passes share the Gl struct, which holds the GL objects, the per-frame lists and the light,
 * and each pass expects the GL state that the one before it restored. Everything here needs a
 * current GL context.
 */
#include "engine/render/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <optional>
#include <set>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/GlMeshCache.h"
#include "engine/render/GlMultisampleTarget.h"
#include "engine/render/GlProgram.h"
#include "engine/render/GlRenderTargets.h"
#include "engine/render/GlShaderSources.h"
#include "engine/render/GlShadowMap.h"
#include "engine/render/GlStandardVariants.h"
#include "engine/render/GlTextureCache.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Screen.h"
#include "engine/render/UiDrawSource.h"
#include "engine/render/ViewportCoverage.h"
#include "engine/render/Window.h"
#include "engine/ui/Overlay.h"

namespace engine {
namespace {

enum class ShaderKind { Standard, Unlit };

constexpr int kMainTexUnit = 0;
constexpr int kBumpMapUnit = 1;
constexpr int kShadowMapUnit = 2;

glm::vec3 Rgb(const Color& c) {
  return {c.r, c.g, c.b};
}
glm::vec4 Rgba(const Color& c) {
  return {c.r, c.g, c.b, c.a};
}

// One mesh renderer as this frame draws it.
struct Item {
  MeshRenderer* renderer;
  const GlMeshCache::Entry* mesh;
  const Material* material;
  ShaderKind kind;
  glm::mat4 model;
  Bounds bounds;     // in the world
  glm::vec3 center;  // of the world bounding sphere
  float radius;
  float distance = 0.0f;  // to the current camera
};

// The defaults describe a frame without a light: no colour and shadow mode 0, so nothing samples
// the shadow map.
struct Light {
  bool on = false;
  glm::vec3 toLight{0.0f, 1.0f, 0.0f};
  glm::vec3 color{0.0f};
  int shadowMode = 0;  // 0 none, 1 hard, 2 soft
  float shadowStrength = 0.0f;
  glm::mat4 viewProj{1.0f};
  float normalOffset = 0.0f;
  float texel = 0.0f;  // in shadow-map uv
};

// Takes the six clip planes out of a view-projection matrix by adding each of its first three rows
// to the fourth and subtracting it. Normals point inwards and are scaled to unit length, so a dot
// product gives a distance in world units. With the identity matrix the first plane is (1, 0, 0,
// 1), which is zero at x = -1.
struct Frustum {
  glm::vec4 planes[6];
  explicit Frustum(const glm::mat4& m) {
    for (int i = 0; i < 3; ++i) {
      const glm::vec4 row3{m[0][3], m[1][3], m[2][3], m[3][3]};
      const glm::vec4 row{m[0][i], m[1][i], m[2][i], m[3][i]};
      planes[i * 2] = row3 + row;
      planes[i * 2 + 1] = row3 - row;
    }
    for (auto& p : planes)
      p /= glm::length(glm::vec3(p));
  }
  // A sphere is rejected only when it lies wholly behind one plane. For the plane (1, 0, 0, 1), a
  // centre at x = -1.5 gives -0.5: radius 0.4 is rejected, radius 0.6 is kept. Spheres near a
  // corner may pass although they are out of view, which costs a draw but loses nothing.
  bool Sees(const glm::vec3& c, float r) const {
    for (const auto& p : planes) {
      if (glm::dot(glm::vec3(p), c) + p.w < -r)
        return false;
    }
    return true;
  }
};

// Cameras that clear only depth, or nothing, let the earlier picture show through, so they must
// not count as covering it.
bool PaintsItsViewport(const Camera& camera) {
  return camera.ClearFlags() == CameraClearFlags::Skybox ||
         camera.ClearFlags() == CameraClearFlags::SolidColor;
}

// The part of cameras[index]'s viewport that no later camera on the same target paints over.
std::optional<ViewportCoverage::Box> VisiblePart(const std::vector<Camera*>& cameras, std::size_t index,
                                                 glm::ivec2 size) {
  const Camera& own = *cameras[index];
  std::vector<ViewportCoverage::Box> later;
  // Relies on the cameras being sorted in drawing order already. The one-pixel limit matches
  // RenderFrame, which skips smaller viewports, so a camera that is not drawn hides nothing.
  for (std::size_t j = index + 1; j < cameras.size(); ++j) {
    const Camera& c = *cameras[j];
    if (c.TargetTexture() != own.TargetTexture() || !PaintsItsViewport(c))
      continue;
    const Rect px = c.PixelRect(size.x, size.y);
    if (px.width >= 1.0f && px.height >= 1.0f)
      later.push_back(ViewportCoverage::ScissorOf(px));
  }
  return ViewportCoverage::Visible(ViewportCoverage::ScissorOf(own.PixelRect(size.x, size.y)), size.x, size.y,
                                   later);
}

void SetMat4(GLint location, const glm::mat4& m) {
  glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(m));
}
void SetVec3(GLint location, const glm::vec3& v) {
  glUniform3fv(location, 1, glm::value_ptr(v));
}
void SetVec4(GLint location, const glm::vec4& v) {
  glUniform4fv(location, 1, glm::value_ptr(v));
}

}  // namespace

// The GL objects and scratch data behind the renderer. The lists are members so that their memory
// is reused from frame to frame.
struct GlRenderer::Gl {
  GlStandardVariants standardVariants;
  GlProgram unlit{"Unlit", shaders::kUnlitVertex, shaders::kUnlitFragment};
  GlProgram sky{"Skybox", shaders::kSkyVertex, shaders::kSkyFragment};
  GlProgram depth{"ShadowDepth", shaders::kDepthVertex, shaders::kDepthFragment};
  GlMeshCache meshes;
  GlTextureCache textures;
  // Holds a reference to the texture cache and unregisters from it on destruction, so it must be
  // declared after `textures`: members are destroyed in reverse order.
  GlRenderTargets targets{textures};
  GlMultisampleTarget multisample;
  std::unique_ptr<GlShadowMap> shadowMap;
  // 4 MiB of depth. The map is fitted to the casters' bounds each frame (the balls and what stands
  // on the court), so 1024 texels cover a court's width at about a centimetre each; 2048 took
  // 16 MiB, a tenth of a windowed match's memory, for edges no phone screen shows.
  int shadowMapSize = 1024;
  // Set by SetShadowMapSize: then the quality level does not choose the size.
  bool shadowMapSizeFixed = false;
  // What the shadow map holds: the light's box and every caster's buffers and place when it was
  // last drawn; valid while shadowMapFresh.
  struct DrawnCaster {
    std::uint64_t upload;  // GlMeshCache::Entry::upload
    glm::mat4 model;
    friend bool operator==(const DrawnCaster&, const DrawnCaster&) = default;
  };
  // Compared element by element, so casters found in a different order also cause a redraw.
  std::vector<DrawnCaster> shadowDrawnFrom;
  glm::mat4 shadowDrawnWith{1.0f};
  bool shadowMapFresh = false;
  // A core profile context refuses to draw without a vertex array bound, even when the shader
  // reads no attributes; the sky uses this one.
  GLuint emptyVao = 0;
  GLuint streamVao = 0;
  GLuint streamVbo = 0;
  std::set<std::string> warnedShaders;
  std::set<GLenum> warnedErrors;
  Material defaultMaterial{"Default-Material"};

  // Per frame.
  std::vector<Item> items;
  // Indices into `items` for the pass being drawn; refilled for the opaque and the transparent
  // pass of each camera.
  std::vector<std::size_t> order;
  std::vector<ColorVertex> stream;
  Light light;
  // Points at the renderer's stats while a frame is drawn; RenderFrame must set it before
  // PrepareLight or any drawing.
  Stats* stats = nullptr;
  // The camera being drawn, as the standard programs read it.
  struct Pass {
    glm::mat4 viewProj{1.0f};
    glm::vec3 eye{0.0f};
    glm::vec3 ambient{0.0f};
  } pass;
  GlProgram* currentStandard = nullptr;  // in use since the last program switch
  // What this frame's quality level allows (QualitySettings).
  bool softShadows = true;
  bool specular = true;

  // Records the ColorVertex layout once in streamVao: position at attribute 0, uv at 2, colour at
  // 4. The pointers capture the buffer bound at that moment, so streamVbo has to be bound before
  // them; later uploads keep the same buffer name and need no new setup.
  Gl() {
    glGenVertexArrays(1, &emptyVao);
    glGenVertexArrays(1, &streamVao);
    glGenBuffers(1, &streamVbo);
    glBindVertexArray(streamVao);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
    const auto stride = static_cast<GLsizei>(sizeof(ColorVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(ColorVertex, position)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(ColorVertex, uv)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(ColorVertex, color)));
    glBindVertexArray(0);
  }
  ~Gl() {
    glDeleteVertexArrays(1, &emptyVao);
    glDeleteVertexArrays(1, &streamVao);
    glDeleteBuffers(1, &streamVbo);
  }

  ShaderKind KindOf(const Material& m) {
    if (m.Shader() == "Standard")
      return ShaderKind::Standard;
    if (m.Shader() == "Unlit")
      return ShaderKind::Unlit;
    // insert reports true only for a name not seen before, so an unknown shader is logged once and
    // not every frame.
    if (warnedShaders.insert(m.Shader()).second) {
      Log::Warning("Shader '" + m.Shader() + "' of material '" + m.Name() +
                   "' is not known; drawing it as Standard.");
    }
    return ShaderKind::Standard;
  }

  // Rebuilds the item list from the enabled renderers that have a mesh. Runs before PrepareLight,
  // which fits the shadow box to these items.
  void Gather(Runtime& runtime) {
    items.clear();
    for (MeshRenderer* r : runtime.FindObjectsOfType<MeshRenderer>()) {
      // Cleared before the enabled check, so a renderer that was just disabled does not keep last
      // frame's flag. DrawItems sets it again when some camera draws it.
      r->SetVisibleThisFrame(false);
      if (!r->Enabled())
        continue;
      const GlMeshCache::Entry* mesh = meshes.Get(r->GetMesh());
      if (!mesh)
        continue;
      const Material* material = r->SharedMaterial() ? r->SharedMaterial().get() : &defaultMaterial;
      const glm::mat4 model = r->Owner().LocalToWorldMatrix();
      const Bounds world = r->GetMesh()->LocalBounds().Transformed(model);
      // The sphere's radius is half the diagonal of the world box: a box of 2 x 2 x 1 has a
      // diagonal of 3 and a radius of 1.5.
      items.push_back(Item{r, mesh, material, KindOf(*material), model, world, world.Center(),
                           glm::length(world.Size()) * 0.5f});
      if (r->GetBillboard()) {
        // Placed per camera (FaceCamera); until then a sphere round the pivot as big as the mesh
        // at its world size, which only the frustum test reads.
        const Bounds local = r->GetMesh()->LocalBounds();
        items.back().center = r->Owner().Position();
        items.back().radius =
            glm::length(glm::max(glm::abs(local.min), glm::abs(local.max))) * r->GetBillboard()->worldSize;
      }
    }
  }

  // Chooses the frame's light and, if it casts shadows, fits and draws its shadow map. Each early
  // return leaves a usable light: shadowMode stays 0 until the map is known to exist, so meshes
  // are then lit without shadows.
  void PrepareLight(Runtime& runtime) {
    light = Light{};
    DirectionalLight* best = nullptr;
    for (DirectionalLight* l : runtime.FindObjectsOfType<DirectionalLight>()) {
      // The strict comparison keeps the first light found when two are equally intense.
      if (l->Enabled() && (!best || l->Intensity() > best->Intensity()))
        best = l;
    }
    if (!best)
      return;
    light.on = true;
    const glm::vec3 travel = glm::normalize(best->Owner().Forward());
    light.toLight = -travel;
    light.color = Rgb(best->LightColor()) * best->Intensity();
    if (best->ShadowType() == DirectionalLight::Shadows::None || best->ShadowStrength() <= 0.0f)
      return;

    // `casters` sets the width and height of the shadow box, while `all` only extends its depth.
    // Billboards are left out of both because their placement changes with each camera.
    Bounds casters, all;
    for (const Item& it : items) {
      if (it.renderer->GetBillboard())
        continue;
      all.Encapsulate(it.bounds);
      if (it.renderer->CastShadows())
        casters.Encapsulate(it.bounds);
    }
    if (casters.IsEmpty())
      return;
    if (!shadowMap || shadowMap->Size() != shadowMapSize) {
      // A new map holds no depth yet, so the record of what was last drawn must not be trusted,
      // even if the casters have not moved.
      shadowMap = std::make_unique<GlShadowMap>(shadowMapSize);
      shadowMapFresh = false;
    }
    if (!shadowMap->Ok())
      return;

    // A light-space box around the casters' bounding spheres; in depth it reaches to everything
    // behind them, so that receivers far below a caster still find it in the map.
    const glm::vec3 up = std::fabs(travel.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::vec3 centre = casters.Center();
    // The eye sits one unit before the centre, whatever the casters' size; that is fine because an
    // orthographic near plane may be negative. `up` switches to z for a nearly vertical light,
    // since lookAt breaks down when up and the view direction are parallel.
    const glm::mat4 view = glm::lookAt(centre - travel, centre, up);
    const Bounds lc = casters.Transformed(view);
    const Bounds la = all.Transformed(view);
    // A margin of 2% of the larger side plus a centimetre keeps casters off the map's border and
    // the box from having no volume. For sides of 10 and 4 it is 0.02 * 10 + 0.01 = 0.21.
    const float pad = 0.02f * std::max(lc.Size().x, lc.Size().y) + 0.01f;
    // View space looks along -z: depth is -z.
    const float nearDepth = -lc.max.z - pad;
    const float farDepth = std::max(-la.min.z, -lc.min.z) + pad;
    const glm::mat4 proj =
        glm::ortho(lc.min.x - pad, lc.max.x + pad, lc.min.y - pad, lc.max.y + pad, nearDepth, farDepth);
    light.viewProj = proj * view;
    // World size of one shadow texel: casters 10 units wide in a 1024 map give about 0.0098, and a
    // normal offset of about 0.0146. The offset thus grows as the map gets coarser.
    const float worldTexel = std::max(lc.Size().x, lc.Size().y) / static_cast<float>(shadowMapSize);
    light.normalOffset = worldTexel * 1.5f;
    light.texel = 1.0f / static_cast<float>(shadowMapSize);
    // A light that asks for soft shadows gets hard ones when the quality level forbids soft.
    light.shadowMode = best->ShadowType() == DirectionalLight::Shadows::Soft && softShadows ? 2 : 1;
    light.shadowStrength = std::clamp(best->ShadowStrength(), 0.0f, 1.0f);

    // While nothing that casts moves (a player aiming), the map from the last frame still holds.
    std::vector<DrawnCaster> casting;
    for (const Item& it : items) {
      // This filter must stay the same as in the drawing loop below; otherwise a change in a
      // caster could go unnoticed and leave a stale shadow.
      if (it.renderer->CastShadows() && !it.renderer->GetBillboard())
        casting.push_back({it.mesh->upload, it.model});
    }
    // The matrices are compared exactly. The far plane depends on all items, so a receiver that
    // moves can also force a redraw, by making the box deeper or shallower.
    if (shadowMapFresh && light.viewProj == shadowDrawnWith && casting == shadowDrawnFrom) {
      stats->shadowMapReused = true;
      return;
    }
    shadowDrawnFrom = std::move(casting);
    shadowDrawnWith = light.viewProj;
    shadowMapFresh = true;

    shadowMap->BeginPass();
    glUseProgram(depth.Id());
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Both sides of each triangle write depth, so open or single-sided meshes cast a shadow
    // whichever way they face the light.
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth slightly away from the light, more on steep slopes, so that lit
    // surfaces do not shadow themselves.
    glPolygonOffset(2.0f, 4.0f);
    const GLint mvp = depth.Uniform("uMvp");
    for (const Item& it : items) {
      if (!it.renderer->CastShadows() || it.renderer->GetBillboard())
        continue;
      SetMat4(mvp, light.viewProj * it.model);
      glBindVertexArray(it.mesh->vao);
      glDrawElements(GL_TRIANGLES, it.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
      ++stats->drawCalls;
      stats->triangles += static_cast<std::uint64_t>(it.mesh->indexCount / 3);
      ++stats->shadowCasters;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
  }

  // Clears what is seen of the camera's viewport and leaves the scissor on it for the drawing.
  void Clear(const Camera& camera, const ViewportCoverage::Box& box) {
    // glClear ignores the viewport and obeys the scissor, so without it the clear would wipe the
    // whole target, other cameras' parts included.
    glEnable(GL_SCISSOR_TEST);
    glScissor(box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
    // The write masks apply to glClear too. If one were left closed by an earlier pass, that
    // buffer would keep its old contents.
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glClearStencil(0);
    const Color& bg = camera.BackgroundColor();
    glClearColor(bg.r, bg.g, bg.b, bg.a);
    switch (camera.ClearFlags()) {
      case CameraClearFlags::Skybox:
      case CameraClearFlags::SolidColor:
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        break;
      // Keeps the colours of the cameras before it and draws on top of them, with fresh depth.
      case CameraClearFlags::Depth:
        glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        break;
      case CameraClearFlags::Nothing:
        break;
    }
  }

  // The standard shader's features that this item's material and this frame's light use.
  GlStandardVariants::Features FeaturesOf(const Item& it) const {
    const Material& m = *it.material;
    GlStandardVariants::Features f;
    const TextureHandle main = m.GetTexture("_MainTex");
    f.mainTexture = main && main->Width() > 0;
    const TextureHandle bump = m.GetTexture("_BumpMap");
    // The normal map needs tangents to be oriented, so a mesh without them is drawn with its plain
    // normals.
    f.normalMap = bump && bump->Width() > 0 && !it.renderer->GetMesh()->Tangents().empty();
    // One tap for hard shadows, four for soft.
    if (it.renderer->ReceiveShadows() && light.shadowMode != 0)
      f.shadowTaps = light.shadowMode == 1 ? 1 : 4;
    // The default of 0.2 must match the one DrawMeshStandard uploads, or a material without the
    // property would get a variant that does not fit its value.
    f.specular = specular && light.on && m.GetFloatOr("_Specular", 0.2f) > 0.0f;
    if (m.IsKeywordEnabled("_EMISSION")) {
      // The keyword alone is not enough: a black emission colour adds nothing, so the variant
      // without emission is used.
      const Color e = m.GetColorOr("_EmissionColor", Color::Black());
      f.emission = e.r != 0.0f || e.g != 0.0f || e.b != 0.0f;
    }
    return f;
  }

  // What every standard program needs once per camera: set when the program is switched to.
  void UseStandard(GlProgram& p) {
    // Uniform values belong to each program object, so every variant needs its own copy of the
    // camera and light values. Uniforms a variant lacks resolve to -1 and are ignored.
    glUseProgram(p.Id());
    currentStandard = &p;
    SetMat4(p.Uniform("uViewProj"), pass.viewProj);
    SetVec3(p.Uniform("uCameraPos"), pass.eye);
    SetVec3(p.Uniform("uAmbient"), pass.ambient);
    SetVec3(p.Uniform("uLightDir"), light.toLight);
    SetVec3(p.Uniform("uLightColor"), light.on ? light.color : glm::vec3(0.0f));
    SetMat4(p.Uniform("uLightViewProj"), light.viewProj);
    glUniform1f(p.Uniform("uShadowNormalOffset"), light.normalOffset);
    glUniform1f(p.Uniform("uShadowStrength"), light.shadowStrength);
    glUniform2f(p.Uniform("uShadowTexel"), light.texel, light.texel);
    glUniform1i(p.Uniform("uMainTex"), kMainTexUnit);
    glUniform1i(p.Uniform("uBumpMap"), kBumpMapUnit);
    glUniform1i(p.Uniform("uShadowMap"), kShadowMapUnit);
  }

  // Returns false when the item's program failed to build (it is then not drawn).
  bool DrawMeshStandard(const Item& it) {
    const GlStandardVariants::Features f = FeaturesOf(it);
    GlProgram& p = standardVariants.Get(f);
    if (!p.Ok())
      return false;
    // Neighbouring items with the same features share a program, and the per-camera uniforms are
    // then not sent again.
    if (currentStandard != &p)
      UseStandard(p);
    const Material& m = *it.material;
    SetMat4(p.Uniform("uModel"), it.model);
    // The inverse transpose keeps normals perpendicular to the surface under uneven scale. For a
    // scale of (2, 1, 1) it is (0.5, 1, 1), where the model matrix itself would tilt them.
    glUniformMatrix3fv(p.Uniform("uNormalMatrix"), 1, GL_FALSE,
                       glm::value_ptr(glm::inverseTranspose(glm::mat3(it.model))));
    SetVec4(p.Uniform("uColor"), Rgba(m.GetColorOr("_Color", Color::White())));
    // Both maps use the _MainTex_ST value, so it is needed as soon as either one is present.
    if (f.mainTexture || f.normalMap)
      SetVec4(p.Uniform("uMainTexST"), m.GetVector("_MainTex_ST").value_or(glm::vec4(1, 1, 0, 0)));
    if (f.mainTexture)
      textures.Bind(m.GetTexture("_MainTex"), kMainTexUnit);
    if (f.normalMap) {
      textures.Bind(m.GetTexture("_BumpMap"), kBumpMapUnit);
      glUniform1f(p.Uniform("uBumpScale"), m.GetFloatOr("_BumpScale", 1.0f));
    }
    if (f.emission)
      SetVec3(p.Uniform("uEmission"), Rgb(m.GetColorOr("_EmissionColor", Color::Black())));
    if (f.specular) {
      glUniform1f(p.Uniform("uGlossiness"), m.GetFloatOr("_Glossiness", 0.5f));
      glUniform1f(p.Uniform("uSpecular"), m.GetFloatOr("_Specular", 0.2f));
    }
    glBindVertexArray(it.mesh->vao);
    glDrawElements(GL_TRIANGLES, it.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
    return true;
  }

  // `first` is true when the program before was another one, or at the start of a pass; only then
  // are the program and its fixed inputs set.
  void DrawMeshUnlit(const Item& it, bool first, const glm::mat4& viewProj) {
    if (first) {
      glUseProgram(unlit.Id());
      glUniform1i(unlit.Uniform("uMainTex"), kMainTexUnit);
      // Attribute 4 takes this constant wherever the bound vertex array has no colour array
      // enabled. White leaves the material colour unchanged.
      glVertexAttrib4f(4, 1.0f, 1.0f, 1.0f, 1.0f);  // meshes carry no colours
    }
    const Material& m = *it.material;
    SetMat4(unlit.Uniform("uMvp"), viewProj * it.model);
    SetVec4(unlit.Uniform("uColor"), Rgba(m.GetColorOr("_Color", Color::White())));
    SetVec4(unlit.Uniform("uMainTexST"), m.GetVector("_MainTex_ST").value_or(glm::vec4(1, 1, 0, 0)));
    textures.Bind(m.GetTexture("_MainTex"), kMainTexUnit);
    glBindVertexArray(it.mesh->vao);
    glDrawElements(GL_TRIANGLES, it.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
  }

  // Turns a billboard's mesh to the camera and sizes it for this camera's picture.
  static void FaceCamera(Item& it, const Camera& camera, const Rect& px) {
    // Overwrites the item's model, centre and radius, so it must run for each camera before that
    // camera's frustum test. The item's `bounds` stay as Gather set them.
    const MeshRenderer::Billboard& b = *it.renderer->GetBillboard();
    const SceneObject& eye = camera.Owner();
    const glm::vec3 pivot = it.renderer->Owner().Position();
    float perPixel = 0.0f;  // metres per pixel at the pivot's depth
    if (camera.Orthographic()) {
      perPixel = 2.0f * camera.OrthographicSize() / px.height;
    } else {
      // Depth is measured along the view direction and held at the near plane or beyond, so a
      // pivot behind the camera does not produce a negative size.
      const float depth = std::max(glm::dot(pivot - eye.Position(), eye.Forward()), camera.NearClipPlane());
      // Height of the view at that depth divided by the viewport's pixels. At depth 10 with a 60
      // degree field of view and 1000 pixels this is 2 * 10 * 0.577 / 1000, about 0.0115.
      perPixel = 2.0f * depth * std::tan(glm::radians(camera.FieldOfView()) * 0.5f) / px.height;
    }
    // Keeps the billboard from shrinking below minPixels when far away. With 0.0115 per pixel and
    // minPixels 20 the floor is about 0.23, so a worldSize of 0.1 is enlarged and one of 0.5
    // stays.
    const float scale = std::max(b.worldSize, b.minPixels * perPixel);
    // The columns are the camera's right, up and forward axes, then the pivot: the mesh takes the
    // camera's orientation and ignores the rotation of its own object.
    it.model = glm::mat4(glm::vec4(eye.Right() * scale, 0.0f), glm::vec4(eye.Up() * scale, 0.0f),
                         glm::vec4(eye.Forward() * scale, 0.0f), glm::vec4(pivot, 1.0f));
    const Bounds world = it.renderer->GetMesh()->LocalBounds().Transformed(it.model);
    it.center = world.Center();
    it.radius = glm::length(world.Size()) * 0.5f;
  }

  // Stencil state for one item: marking materials write 1, avoiding ones draw where it is 0.
  static void SetStencil(const Material& m) {
    if (m.IsKeywordEnabled("_STENCIL_MARK")) {
      glEnable(GL_STENCIL_TEST);
      glStencilMask(0xFF);
      glStencilFunc(GL_ALWAYS, 1, 0xFF);
      // Only fragments that pass the depth test leave a mark, so hidden parts of a marking mesh do
      // not block anything.
      glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    } else if (m.IsKeywordEnabled("_STENCIL_UNMARKED")) {
      glEnable(GL_STENCIL_TEST);
      // No stencil writes here: these items read the marks without changing them. If a material
      // has both keywords, the marking branch wins.
      glStencilMask(0x00);
      glStencilFunc(GL_EQUAL, 0, 0xFF);
      glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    } else {
      glDisable(GL_STENCIL_TEST);
    }
  }

  // Draws items[order[...]] in that order, switching programs only when the shader changes.
  void DrawItems(const glm::mat4& viewProj) {
    bool haveKind = false;
    ShaderKind current = ShaderKind::Standard;
    for (std::size_t index : order) {
      const Item& it = items[index];
      // haveKind makes the first item count as a switch even when its kind equals the initial
      // value of `current`.
      const bool first = !haveKind || current != it.kind;
      haveKind = true;
      current = it.kind;
      SetStencil(*it.material);
      const bool billboard = it.renderer->GetBillboard().has_value();
      if (billboard)
        glDisable(GL_CULL_FACE);
      bool drawn = true;
      if (it.kind == ShaderKind::Standard) {
        // Another program may have been used since, and a new pass may belong to another camera.
        // Forgetting the variant forces UseStandard to bind it and send the camera's values again.
        if (first)
          currentStandard = nullptr;
        drawn = DrawMeshStandard(it);
      } else {
        DrawMeshUnlit(it, first, viewProj);
      }
      if (billboard)
        glEnable(GL_CULL_FACE);
      // An item whose program failed to build is neither marked visible nor counted.
      if (!drawn)
        continue;
      it.renderer->SetVisibleThisFrame(true);
      ++stats->drawCalls;
      stats->triangles += static_cast<std::uint64_t>(it.mesh->indexCount / 3);
    }
    // The sky, lines and UI set no stencil state of their own, so the test must be off when they
    // draw.
    glDisable(GL_STENCIL_TEST);
    glStencilMask(0xFF);
  }

  // Runs after the opaque items, so the depth test drops the sky behind them, and before the
  // transparent ones, which must blend over it.
  void DrawSky(const Material& m, const glm::mat4& viewProj) {
    glUseProgram(sky.Id());
    SetMat4(sky.Uniform("uInvViewProj"), glm::inverse(viewProj));
    SetVec3(sky.Uniform("uSkyTop"), Rgb(m.GetColorOr("_SkyTint", Color{0.32f, 0.52f, 0.85f, 1.0f})));
    SetVec3(sky.Uniform("uHorizon"), Rgb(m.GetColorOr("_HorizonColor", Color{0.75f, 0.84f, 0.93f, 1.0f})));
    SetVec3(sky.Uniform("uGround"), Rgb(m.GetColorOr("_GroundColor", Color{0.37f, 0.35f, 0.33f, 1.0f})));
    glUniform1f(sky.Uniform("uExposure"), m.GetFloatOr("_Exposure", 1.0f));
    SetVec3(sky.Uniform("uSunDir"), light.toLight);
    SetVec3(sky.Uniform("uSunColor"), light.on ? light.color : glm::vec3(0.0f));
    glUniform1f(sky.Uniform("uSunSize"), m.GetFloatOr("_SunSize", 0.0f));
    const TextureHandle tex = m.GetTexture("_MainTex");
    glUniform1i(sky.Uniform("uUseTex"), tex && tex->Width() > 0 ? 1 : 0);
    glUniform1i(sky.Uniform("uMainTex"), kMainTexUnit);
    textures.Bind(tex, kMainTexUnit);
    // The depth buffer is cleared to 1, the far plane. LEQUAL lets a fragment at exactly that
    // depth pass, which LESS would reject.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(emptyVao);
    // Three vertices with no attribute data behind them: the vertex shader has to place them by
    // itself.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    ++stats->drawCalls;
  }

  // Draws `stream` (a triangle list) with the unlit program.
  void DrawStream(const glm::mat4& mvp, const glm::vec4& tint, const TextureHandle& texture, GLint first,
                  GLsizei count) {
    // Expects the unlit program in use, its sampler set, and UploadStream called since `stream`
    // was last filled. `first` and `count` are in vertices, not triangles.
    SetMat4(unlit.Uniform("uMvp"), mvp);
    SetVec4(unlit.Uniform("uColor"), tint);
    SetVec4(unlit.Uniform("uMainTexST"), glm::vec4(1, 1, 0, 0));
    textures.Bind(texture, kMainTexUnit);
    glDrawArrays(GL_TRIANGLES, first, count);
    ++stats->drawCalls;
    stats->triangles += static_cast<std::uint64_t>(count / 3);
  }

  void UploadStream() {
    // Leaves streamVao bound, and DrawStream relies on that.
    glBindVertexArray(streamVao);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
    // Giving the buffer new storage each time lets the driver keep the old data for draws still in
    // flight instead of waiting for them.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(stream.size() * sizeof(ColorVertex)), stream.data(),
                 GL_STREAM_DRAW);
  }

  void DrawLines(const std::vector<LineRenderer*>& lines, const glm::mat4& viewProj, const glm::vec3& eye) {
    if (lines.empty())
      return;
    // Lines are blended and tested against depth but do not write it, so they disappear behind
    // opaque meshes without hiding each other.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);  // the strip's winding depends on the side it is seen from
    glUseProgram(unlit.Id());
    glUniform1i(unlit.Uniform("uMainTex"), kMainTexUnit);
    for (LineRenderer* line : lines) {
      stream.clear();
      // The geometry depends on the eye position, so it is built again for every camera. Each line
      // overwrites `stream` and therefore has its own upload and draw call.
      line->BuildGeometry(eye, stream);
      if (stream.empty())
        continue;
      UploadStream();
      const MaterialHandle& m = line->SharedMaterial();
      const glm::vec4 tint = m ? Rgba(m->GetColorOr("_Color", Color::White())) : glm::vec4(1.0f);
      // A material replaces the line's own texture even if it has no _MainTex; LineTexture is read
      // only for lines without a material.
      const TextureHandle& texture = m ? m->GetTexture("_MainTex") : line->LineTexture();
      DrawStream(viewProj, tint, texture, 0, static_cast<GLsizei>(stream.size()));
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
  }

  void DrawUi(const UiDrawList& list, int width, int height) {
    if (list.commands.empty())
      return;
    stream.clear();
    for (const UiDrawCommand& c : list.commands) {
      const glm::vec4 color = Rgba(c.color);
      const glm::vec4 top = c.hasTopColor ? Rgba(c.topColor) : color;
      const Rect& r = c.rect;
      // A plain quad samples the list's solid spot when there is one, so it can share a draw call
      // with textured quads around it.
      const Rect& uv = c.texture || !list.solidTexture ? c.uv : list.solidUv;
      const ColorVertex a{{r.x, r.y, 0}, {uv.x, uv.y}, color};
      const ColorVertex b{{r.x + r.width, r.y, 0}, {uv.x + uv.width, uv.y}, color};
      // Screen y grows upwards here, so the corners at y + height take the top colour and the
      // blend between them forms the gradient.
      const ColorVertex d{{r.x + r.width, r.y + r.height, 0}, {uv.x + uv.width, uv.y + uv.height}, top};
      const ColorVertex e{{r.x, r.y + r.height, 0}, {uv.x, uv.y + uv.height}, top};
      // Counts the full rectangle, including parts that a clip or the screen edge cuts off.
      stats->uiPixels += static_cast<double>(r.width) * static_cast<double>(r.height);
      // Six vertices per command, as the triangles a-b-d and a-d-e. The batching below depends on
      // this number to turn command indices into vertex offsets.
      stream.insert(stream.end(), {a, b, d, a, d, e});
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha is added with factor one so that an opaque screen stays opaque. Source alpha 0.5 over
    // 1 gives 0.5 + 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_SCISSOR_TEST);
    glUseProgram(unlit.Id());
    glUniform1i(unlit.Uniform("uMainTex"), kMainTexUnit);
    UploadStream();
    const glm::mat4 ortho =
        glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
    // Consecutive commands with the same texture and clip share one draw call; plain quads count
    // as the shared texture when the list says where its white spot is.
    std::size_t start = 0;
    const auto& cmds = list.commands;
    const auto textureOf = [&list](const UiDrawCommand& c) -> const TextureHandle& {
      return c.texture || !list.solidTexture ? c.texture : list.solidTexture;
    };
    // Runs one step past the end to flush the last batch; the size test comes first, so cmds[i] is
    // not read there. For textures A, A, B without clips, i = 2 draws 12 vertices from 0 and i = 3
    // draws 6 from vertex 12.
    for (std::size_t i = 1; i <= cmds.size(); ++i) {
      const bool breaks = i == cmds.size() || textureOf(cmds[i]) != textureOf(cmds[start]) ||
                          cmds[i].hasClip != cmds[start].hasClip ||
                          (cmds[i].hasClip && !(cmds[i].clip == cmds[start].clip));
      if (!breaks)
        continue;
      const UiDrawCommand& s = cmds[start];
      if (s.hasClip) {
        // The clip is rounded outwards to whole pixels and then cut to the screen. With x = 10.4
        // and width 5.2 it covers 10 to 16.
        const float x0 = std::max(0.0f, std::floor(s.clip.x)), y0 = std::max(0.0f, std::floor(s.clip.y));
        const float x1 = std::min(static_cast<float>(width), std::ceil(s.clip.x + s.clip.width));
        const float y1 = std::min(static_cast<float>(height), std::ceil(s.clip.y + s.clip.height));
        // A clip wholly off screen would give a negative size, which glScissor rejects as an error
        // while keeping the previous box; zero draws nothing instead.
        glScissor(static_cast<GLint>(x0), static_cast<GLint>(y0),
                  static_cast<GLsizei>(std::max(0.0f, x1 - x0)),
                  static_cast<GLsizei>(std::max(0.0f, y1 - y0)));
      } else {
        glScissor(0, 0, width, height);
      }
      DrawStream(ortho, glm::vec4(1.0f), textureOf(s), static_cast<GLint>(start * 6),
                 static_cast<GLsizei>((i - start) * 6));
      ++stats->uiDrawCalls;
      start = i;
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
  }

  void CheckErrors() {
    // GL may hold several error flags at once, so they are read until none is left. Each code is
    // logged only the first time, to keep a repeating error from filling the log.
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
      if (warnedErrors.insert(e).second)
        Log::Error("OpenGL error " + std::to_string(e) + " while drawing a frame.");
    }
  }
};

GlRenderer::GlRenderer(Window& window) : window_(window), gl_(std::make_unique<Gl>()) {
  // The standard variants are not covered here: DrawMeshStandard checks each one when an item
  // needs it.
  if (!gl_->unlit.Ok() || !gl_->sky.Ok() || !gl_->depth.Ok()) {
    Log::Error("Some shaders failed to build; what uses them will not appear.");
  }
}

// Defined here because the unique_ptr needs the complete Gl type to delete it.
GlRenderer::~GlRenderer() = default;

void GlRenderer::SetShadowMapSize(int size) {
  // Sizes outside 64 to 8192 are clamped, so 20 becomes 64. The map itself is replaced the next
  // time PrepareLight needs one, and from then on quality changes leave the size alone.
  gl_->shadowMapSize = std::clamp(size, 64, 8192);
  gl_->shadowMapSizeFixed = true;
}

int GlRenderer::MultisampleCount() const {
  return gl_->multisample.Samples();
}

void GlRenderer::RenderFrame(Runtime& runtime) {
  Gl& g = *gl_;
  stats_ = Stats{};
  g.stats = &stats_;
  const glm::ivec2 drawable = window_.DrawableSize();
  runtime.AddSystem<Screen>().Set(drawable.x, drawable.y, window_.PixelsPerPoint());

  const QualitySettings* quality = runtime.GetSystem<QualitySettings>();
  const QualityLevel level = quality ? quality->Level() : QualitySettings::kDefault;
  if (!g.shadowMapSizeFixed)
    g.shadowMapSize = QualitySettings::ShadowMapSizeOf(level);
  const int samples = QualitySettings::MultisampleCountOf(level);
  g.softShadows = QualitySettings::SoftShadowsOf(level);
  g.specular = QualitySettings::SpecularOf(level);
  if (samples < 2)
    g.multisample.Release();
  bool screenDrawn = false;  // into the multisampled buffer, which then needs resolving

  // The sweeps come before Gather, which stores pointers to mesh cache entries in the items;
  // dropping entries later in the frame could leave those pointers dangling.
  g.meshes.Sweep();
  g.textures.Sweep();
  g.targets.Sweep();
  g.Gather(runtime);
  g.PrepareLight(runtime);

  std::vector<Camera*> cameras;
  for (Camera* c : runtime.FindObjectsOfType<Camera>()) {
    if (c->Enabled())
      cameras.push_back(c);
  }
  // Lower depth is drawn first and higher depth over it. The stable sort keeps cameras of equal
  // depth in the order they were found, which VisiblePart then uses as well.
  std::stable_sort(cameras.begin(), cameras.end(),
                   [](const Camera* a, const Camera* b) { return a->Depth() < b->Depth(); });
  std::vector<LineRenderer*> lines;
  for (LineRenderer* l : runtime.FindObjectsOfType<LineRenderer>()) {
    if (l->Enabled() && l->PositionCount() >= 2)
      lines.push_back(l);
  }
  const RenderSettings* settings = runtime.GetSystem<RenderSettings>();
  const Color ambient = settings ? settings->AmbientLight() : RenderSettings{}.AmbientLight();
  const Material* skybox = settings && settings->Skybox() ? settings->Skybox().get() : nullptr;
  // Render textures drawn this frame, each listed once even if several cameras share it, so that
  // each is read back at most once.
  std::vector<RenderTexture*> drawnTargets;

  bool screenHasCamera = false;
  for (std::size_t index = 0; index < cameras.size(); ++index) {
    Camera* camera = cameras[index];
    const RenderTextureHandle& target = camera->TargetTexture();
    const glm::ivec2 size = target ? glm::ivec2(target->Width(), target->Height()) : drawable;
    const Rect px = camera->PixelRect(size.x, size.y);
    // Also keeps the height from being zero in the aspect ratio and in the billboard size.
    if (px.width < 1.0f || px.height < 1.0f)
      continue;
    // Off its target, or painted over by the cameras after it: nothing of it would be seen.
    const std::optional<ViewportCoverage::Box> visible = VisiblePart(cameras, index, size);
    if (!visible)
      continue;
    if (target) {
      if (!g.targets.Bind(target))
        continue;
      if (std::find(drawnTargets.begin(), drawnTargets.end(), target.get()) == drawnTargets.end())
        drawnTargets.push_back(target.get());
    } else if (g.multisample.Bind(drawable.x, drawable.y, samples)) {
      screenDrawn = true;
      screenHasCamera = true;
    } else {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      screenHasCamera = true;
    }
    ++stats_.cameras;
    // The viewport stays the camera's full rectangle while the scissor covers only the visible
    // box, so being partly covered does not shift or stretch the picture.
    glViewport(static_cast<GLint>(px.x), static_cast<GLint>(px.y), static_cast<GLsizei>(px.width),
               static_cast<GLsizei>(px.height));
    g.Clear(*camera, *visible);

    const glm::mat4 viewProj = camera->ProjectionMatrix(px.width / px.height) * camera->ViewMatrix();
    const glm::vec3 eye = camera->Owner().Position();
    const Frustum frustum(viewProj);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The view mirrors z (+z is forward), so faces whose cross(b - a, c - a) points out of the
    // surface appear clockwise on screen.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);

    // Must be set before DrawItems, since UseStandard reads it for each program it switches to.
    g.pass = Gl::Pass{viewProj, eye, Rgb(ambient)};
    glActiveTexture(GL_TEXTURE0 + kShadowMapUnit);
    glBindTexture(GL_TEXTURE_2D, g.shadowMap ? g.shadowMap->Texture() : 0);
    // Opaque, grouped by shader, then nearest first so that hidden fragments are not shaded.
    g.order.clear();
    for (std::size_t i = 0; i < g.items.size(); ++i) {
      Item& it = g.items[i];
      // Placement has to come before the frustum test, which uses the sphere that FaceCamera
      // computes for this camera.
      if (it.renderer->GetBillboard())
        g.FaceCamera(it, *camera, px);
      if (!frustum.Sees(it.center, it.radius))
        continue;
      // Stored for transparent items too: the second pass sorts by it without computing it again.
      it.distance = glm::length(it.center - eye);
      if (!it.material->IsTransparent())
        g.order.push_back(i);
    }
    std::sort(g.order.begin(), g.order.end(), [&](std::size_t a, std::size_t b) {
      const Item &x = g.items[a], &y = g.items[b];
      return x.kind != y.kind ? x.kind < y.kind : x.distance < y.distance;
    });
    g.DrawItems(viewProj);

    if (camera->ClearFlags() == CameraClearFlags::Skybox && skybox)
      g.DrawSky(*skybox, viewProj);

    g.order.clear();
    for (std::size_t i = 0; i < g.items.size(); ++i) {
      const Item& it = g.items[i];
      // Billboards are already placed for this camera by the loop above, so the test gives the
      // same answer as there.
      if (it.material->IsTransparent() && frustum.Sees(it.center, it.radius))
        g.order.push_back(i);
    }
    if (!g.order.empty()) {
      // Farthest first, because each blended surface must be laid over what lies behind it.
      // Shaders are not grouped here, since the order matters more than the program switches.
      std::sort(g.order.begin(), g.order.end(),
                [&](std::size_t a, std::size_t b) { return g.items[a].distance > g.items[b].distance; });
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      // Transparent surfaces are still hidden by opaque ones but write no depth, so they cannot
      // cut out others drawn after them.
      glDepthMask(GL_FALSE);
      g.DrawItems(viewProj);
      glDepthMask(GL_TRUE);
      glDisable(GL_BLEND);
    }
    g.DrawLines(lines, viewProj, eye);
    glDisable(GL_SCISSOR_TEST);
  }

  // Has to happen before the UI, which is drawn straight into the window's framebuffer.
  if (screenDrawn)
    g.multisample.Resolve();
  // Without any camera on it the screen would keep the last frame's pixels.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!screenHasCamera) {
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, drawable.x, drawable.y);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  // Waits until all cameras are done, so a texture shared by several of them is copied with the
  // complete picture.
  for (RenderTexture* target : drawnTargets) {
    if (target->ReadBackRequested())
      g.targets.ReadBack(*target);
  }

  // A source set on the renderer takes precedence over the one registered with the runtime.
  const UiDrawSource* ui = uiSource_ ? uiSource_ : runtime.GetSystem<UiDrawSource>();
  if (ui)
    g.DrawUi(ui->CurrentUiDrawList(), drawable.x, drawable.y);
  // The overlay (full-screen fades, debug views) covers everything, the UI included.
  if (Overlay* overlay = runtime.GetSystem<Overlay>())
    g.DrawUi(overlay->DrawList(), drawable.x, drawable.y);

  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindVertexArray(0);
  g.CheckErrors();
}

// Reads the window's framebuffer as it stands, so call it after RenderFrame and before the buffers
// are swapped; after a swap the back buffer's contents are undefined.
Texture GlRenderer::ReadScreen() const {
  const glm::ivec2 size = window_.DrawableSize();
  Texture out(size.x, size.y, "Screen");
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, out.Pixels());
  // The back buffer's alpha is whatever blending left there; a screenshot is opaque.
  for (std::size_t i = 3; i < static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y) * 4; i += 4)
    out.Pixels()[i] = 255;
  return out;
}

bool GlRenderer::SaveScreenshot(const std::string& path, std::string* error) const {
  const Texture screen = ReadScreen();
  std::string why;
  // `error` may be null. It is written only on failure, so a caller's string keeps its old value
  // on success.
  if (!screen.SavePng(path, &why)) {
    Log::Error("Cannot write the screenshot '" + path + "': " + why + ".");
    if (error)
      *error = why;
    return false;
  }
  Log::Info("Screenshot saved to '" + path + "' (" + std::to_string(screen.Width()) + "x" +
            std::to_string(screen.Height()) + ").");
  return true;
}

GpuMemoryTally GlRenderer::MemoryTally() const {
  GpuMemoryTally tally;
  gl_->textures.Tally(tally);
  gl_->targets.Tally(tally);
  gl_->meshes.Tally(tally);
  if (gl_->shadowMap) {
    // Size squared times four bytes: a map of 512 takes 1 MiB. Without a shadow-casting light
    // there may be no map yet, and then nothing is added.
    const auto side = static_cast<std::size_t>(gl_->shadowMap->Size());
    tally.Add("shadow map", side * side * 4, 0);  // 24-bit depth stored in 32 bits
  }
  // Zero bytes means there is no multisampled buffer to report, so no empty row is added.
  if (const std::size_t bytes = gl_->multisample.Bytes())
    tally.Add("multisampled screen", bytes, 0);
  return tally;
}

}  // namespace engine
