/*
 * Takes one snapshot of a runtime's renderers, brightest sun and ambient light at construction and
 * replays it with fixed GL calls. The constructor links the programs, uploads the meshes, records
 * a draw list, fits the light's matrix to the casters and creates the targets; Frame then walks
 * that list twice, first for depth from the light, then for colour from the camera. Both passes
 * share the vertex arrays and the light matrix, so the shadow lookup matches what was drawn. Later
 * changes in the runtime do not show. Construction, Frame and destruction need the same GL context
 * current.
 */
#pragma once

// The bare GL program the match frame is measured against: the meshes a runtime shows (every
// enabled mesh renderer, where it stands at the time of the snapshot), drawn with raw GL calls
// from buffers and matrices prepared once, by one plain lit shader (one light, ambient, a single
// hardware-filtered shadow lookup) into the screen; before that a depth pass of the shadow casters
// into a shadow map of the given size (the renderer's GlShadowMap), fitted to the casters; with the given
// multisampling into an off-screen buffer resolved to the screen, as the renderer does at High. No UI, no
// sky, no second camera: what a frame of these triangles costs at the least.
#include <epoxy/gl.h>

#include <algorithm>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <memory>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/GlShadowMap.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"

namespace bench_support {

// Owns the GL names it creates and deletes them in its destructor, which is why copying is ruled
// out: two copies would delete the same names.
class BareLitScene {
 public:
  BareLitScene(engine::Runtime& runtime, glm::mat4 viewProj, int width, int height, int shadowMapSize,
               int samples)
      : viewProj_(viewProj), width_(width), height_(height), shadowSize_(shadowMapSize), samples_(samples) {
    // Both programs must be linked before MakeTargets, which asks them for their uniform
    // locations.
    program_ = Link(kVertex, kFragment);
    depthProgram_ = Link(kDepthVertex, kDepthFragment);
    // The box starts inside out, so the first caster replaces both corners. Without a caster it
    // stays that way, and FitLight recognises it by lo.x > hi.x.
    glm::vec3 lo(1e9f), hi(-1e9f);
    // Runs parallel to meshes_: the same index names the source mesh here and its buffers there,
    // so renderers sharing a mesh share one upload.
    std::vector<const engine::Mesh*> uploaded;
    for (engine::MeshRenderer* r : runtime.FindObjectsOfType<engine::MeshRenderer>()) {
      if (!r->Enabled() || !r->GetMesh() || r->GetMesh()->Indices().empty())
        continue;
      const engine::Mesh* mesh = r->GetMesh().get();
      auto found = std::find(uploaded.begin(), uploaded.end(), mesh);
      if (found == uploaded.end()) {
        uploaded.push_back(mesh);
        meshes_.push_back(Upload(*mesh));
        // push_back may have moved the storage, so the iterator is taken anew. For the third
        // distinct mesh the index stored below is 2.
        found = uploaded.end() - 1;
      }
      const glm::mat4 model = r->Owner().LocalToWorldMatrix();
      engine::Color c = engine::Color::White();
      if (r->SharedMaterial())
        c = r->SharedMaterial()->GetColorOr("_Color", c);
      // The inverse transpose keeps normals perpendicular under uneven scale: a scale of (2, 1, 1)
      // gives a normal matrix with the diagonal (0.5, 1, 1). The fragment shader restores unit
      // length.
      draws_.push_back({static_cast<std::size_t>(found - uploaded.begin()), model,
                        glm::inverseTranspose(glm::mat3(model)), glm::vec4(c.r, c.g, c.b, c.a),
                        r->CastShadows()});
      if (r->CastShadows()) {
        const engine::Bounds b = r->WorldBounds();
        lo = glm::min(lo, b.min);
        hi = glm::max(hi, b.max);
      }
    }
    engine::DirectionalLight* sun = nullptr;
    // The strongest enabled light wins; on equal intensity the one found first stays.
    for (engine::DirectionalLight* l : runtime.FindObjectsOfType<engine::DirectionalLight>()) {
      if (l->Enabled() && (!sun || l->Intensity() > sun->Intensity()))
        sun = l;
    }
    // With no sun the light falls straight down and lightColor_ keeps its default white.
    const glm::vec3 travel = sun ? glm::normalize(sun->Owner().Forward()) : glm::vec3(0, -1, 0);
    toLight_ = -travel;
    if (sun) {
      const engine::Color c = sun->LightColor();
      lightColor_ = glm::vec3(c.r, c.g, c.b) * sun->Intensity();
    }
    if (const auto* settings = runtime.GetSystem<engine::RenderSettings>()) {
      const engine::Color a = settings->AmbientLight();
      ambient_ = {a.r, a.g, a.b};
    }
    FitLight(lo, hi, travel);
    MakeTargets();
  }
  ~BareLitScene() {
    for (const Mesh& m : meshes_) {
      glDeleteVertexArrays(1, &m.vao);
      glDeleteBuffers(1, &m.vbo);
      glDeleteBuffers(1, &m.ibo);
    }
    // Without multisampling these names are still 0, which GL's delete calls ignore.
    glDeleteRenderbuffers(2, msaaBuffers_);
    glDeleteFramebuffers(1, &msaaFbo_);
    glDeleteProgram(program_);
    glDeleteProgram(depthProgram_);
  }
  BareLitScene(const BareLitScene&) = delete;
  BareLitScene& operator=(const BareLitScene&) = delete;

  // One frame into the back buffer, finished (glFinish); returns its triangles.
  double Frame() {
    double triangles = 0.0;
    // The state is set anew each frame, since other GL users may have changed it. Scissoring would
    // cut the clears as well as the draws, and a false depth mask would keep glClear from clearing
    // depth.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    shadowMap_->BeginPass();
    // Casters are drawn from both sides, so a surface facing away from the light still leaves its
    // depth.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth away from the light, more on steep slopes, so that lit surfaces do
    // not shadow themselves. It is switched off again before the colour pass.
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(depthProgram_);
    for (const Draw& d : draws_) {
      if (!d.casts)
        continue;
      glUniformMatrix4fv(dMvp_, 1, GL_FALSE, glm::value_ptr(lightViewProj_ * d.model));
      triangles += DrawMesh(meshes_[d.mesh]);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);

    // Name 0 is the screen, so without multisampling the same code draws straight into it.
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
    glViewport(0, 0, width_, height_);
    glClearColor(0.5f, 0.7f, 0.9f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Clockwise is the opposite of GL's default. Index order and viewProj_ together must give
    // visible faces this winding, or culling removes them.
    glFrontFace(GL_CW);
    glUseProgram(program_);
    glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, glm::value_ptr(viewProj_));
    glUniformMatrix4fv(uLightViewProj_, 1, GL_FALSE, glm::value_ptr(lightViewProj_));
    glUniform3fv(uToLight_, 1, glm::value_ptr(toLight_));
    glUniform3fv(uLightColor_, 1, glm::value_ptr(lightColor_));
    glUniform3fv(uAmbient_, 1, glm::value_ptr(ambient_));
    glUniform1i(uShadowMap_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowMap_->Texture());
    for (const Draw& d : draws_) {
      glUniformMatrix4fv(uModel_, 1, GL_FALSE, glm::value_ptr(d.model));
      glUniformMatrix3fv(uNormal_, 1, GL_FALSE, glm::value_ptr(d.normal));
      glUniform4fv(uColor_, 1, glm::value_ptr(d.color));
      // Casters count in both passes: one of 100 triangles adds 200 to the frame's result.
      triangles += DrawMesh(meshes_[d.mesh]);
    }
    if (msaaFbo_) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
      // Resolves the samples into the screen's colour. Source and destination rectangles have
      // equal size, as a multisample resolve requires; depth is not copied.
      glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindVertexArray(0);
    glFinish();
    return triangles;
  }

 private:
  struct Mesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
  };
  // Refers to its mesh by index into meshes_, which stays valid while that vector grows during
  // construction.
  struct Draw {
    std::size_t mesh;
    glm::mat4 model;
    glm::mat3 normal;
    glm::vec4 color;
    bool casts;
  };

  static constexpr const char* kVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vNormal;
out vec4 vShadowPos;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vNormal = uNormalMatrix * aNormal;
  vShadowPos = uLightViewProj * world;
  gl_Position = uViewProj * world;
}
)";
  // Maps the light's clip space from [-1, 1] to [0, 1]: x and y pick the texel and z is the depth
  // compared with it. Shadow removes the sun's share but not the ambient: with white colour, sun
  // 1.0, ambient 0.2 and ndl 0.5, a lit point gets 0.7 and a shadowed one 0.2.
  static constexpr const char* kFragment = R"(
in vec3 vNormal;
in vec4 vShadowPos;
uniform vec4 uColor;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform sampler2DShadow uShadowMap;
out vec4 fragColor;
void main() {
  float ndl = max(dot(normalize(vNormal), uToLight), 0.0);
  float lit = texture(uShadowMap, vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5);
  fragColor = vec4(uColor.rgb * (uAmbient + uLightColor * ndl * lit), uColor.a);
}
)";
  // Reads location 0 alone, so the depth pass can use the same vertex arrays as the colour pass.
  static constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uMvp;
void main() { gl_Position = uMvp * vec4(aPosition, 1.0); }
)";
  static constexpr const char* kDepthFragment = "void main() {}\n";

  static GLuint Link(const char* vertex, const char* fragment) {
    auto stage = [](GLenum type, const char* body) {
      const GLuint s = glCreateShader(type);
      // GLSL wants the version line first, so it is put in front here and the shader bodies leave
      // it out.
      const char* parts[] = {"#version 330 core\n", body};
      glShaderSource(s, 2, parts, nullptr);
      glCompileShader(s);
      return s;
    };
    const GLuint vs = stage(GL_VERTEX_SHADER, vertex), fs = stage(GL_FRAGMENT_SHADER, fragment);
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // The shaders are attached, so GL only marks them now and frees them along with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    return p;
  }

  static Mesh Upload(const engine::Mesh& mesh) {
    std::vector<float> data;
    data.reserve(mesh.VertexCount() * 6);
    for (std::size_t i = 0; i < mesh.VertexCount(); ++i) {
      const glm::vec3 p = mesh.Positions()[i];
      // A vertex beyond the end of the normals gets one pointing up.
      const glm::vec3 n = i < mesh.Normals().size() ? mesh.Normals()[i] : glm::vec3(0, 1, 0);
      data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    }
    Mesh m;
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &m.ibo);
    // The vertex array records this binding, so it must be bound at this point; DrawMesh then
    // binds nothing else.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.Indices().size() * sizeof(std::uint32_t)),
                 mesh.Indices().data(), GL_STATIC_DRAW);
    const GLsizei stride = 6 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    // Each vertex takes 24 bytes, with its normal 12 bytes in, after the position.
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
    glBindVertexArray(0);
    m.count = static_cast<GLsizei>(mesh.Indices().size());
    return m;
  }

  static double DrawMesh(const Mesh& m) {
    glBindVertexArray(m.vao);
    glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
    return m.count / 3;
  }

  // A light-space box around the casters, reaching down past them to what they shade.
  void FitLight(glm::vec3 lo, glm::vec3 hi, glm::vec3 travel) {
    // No casters: a cube of side 2 around the origin keeps the matrices below finite.
    if (lo.x > hi.x) {
      lo = glm::vec3(-1.0f);
      hi = glm::vec3(1.0f);
    }
    const glm::vec3 centre = (lo + hi) * 0.5f;
    // lookAt breaks down when up is parallel to the view direction, so a nearly vertical light
    // uses z instead.
    const glm::vec3 up = std::abs(travel.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::mat4 view = glm::lookAt(centre - travel, centre, up);
    glm::vec3 llo(1e9f), lhi(-1e9f);
    // The bits of i choose the corner: 5 gives hi.x, lo.y, hi.z. All eight are needed, since after
    // rotation any of them may be the extreme.
    for (int i = 0; i < 8; ++i) {
      const glm::vec3 corner{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
      const glm::vec3 p(view * glm::vec4(corner, 1.0f));
      llo = glm::min(llo, p);
      lhi = glm::max(lhi, p);
    }
    // The view looks along -z, so the nearest depth is -lhi.z and the farthest -llo.z. A box from
    // z = -4 to 2 gives near -2.1 and far 6: a small margin in front and 2 units behind for
    // receivers. A negative near is fine in an orthographic projection.
    lightViewProj_ = glm::ortho(llo.x, lhi.x, llo.y, lhi.y, -lhi.z - 0.1f, -llo.z + 2.0f) * view;
  }

  void MakeTargets() {
    shadowMap_ = std::make_unique<engine::GlShadowMap>(shadowSize_);
    // Below two samples msaaFbo_ stays 0, which Frame takes to mean the screen.
    if (samples_ >= 2) {
      glGenFramebuffers(1, &msaaFbo_);
      glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
      glGenRenderbuffers(2, msaaBuffers_);
      glBindRenderbuffer(GL_RENDERBUFFER, msaaBuffers_[0]);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, width_, height_);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaBuffers_[0]);
      glBindRenderbuffer(GL_RENDERBUFFER, msaaBuffers_[1]);
      // Colour and depth must have the same sample count and here share one size, or the
      // framebuffer would be incomplete.
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH24_STENCIL8, width_, height_);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                msaaBuffers_[1]);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    auto u = [this](const char* name) { return glGetUniformLocation(program_, name); };
    uModel_ = u("uModel");
    uNormal_ = u("uNormalMatrix");
    uViewProj_ = u("uViewProj");
    uLightViewProj_ = u("uLightViewProj");
    uColor_ = u("uColor");
    uToLight_ = u("uToLight");
    uLightColor_ = u("uLightColor");
    uAmbient_ = u("uAmbient");
    uShadowMap_ = u("uShadowMap");
    dMvp_ = glGetUniformLocation(depthProgram_, "uMvp");
  }

  glm::mat4 viewProj_, lightViewProj_{1.0f};
  int width_, height_, shadowSize_, samples_;
  // These defaults stand where the runtime has no sun or no RenderSettings.
  glm::vec3 toLight_{0, 1, 0}, lightColor_{1.0f}, ambient_{0.2f};
  GLuint program_ = 0, depthProgram_ = 0, msaaFbo_ = 0;
  std::unique_ptr<engine::GlShadowMap> shadowMap_;
  GLuint msaaBuffers_[2] = {0, 0};
  std::vector<Mesh> meshes_;
  std::vector<Draw> draws_;
  GLint uModel_ = -1, uNormal_ = -1, uViewProj_ = -1, uLightViewProj_ = -1, uColor_ = -1, uToLight_ = -1,
        uLightColor_ = -1, uAmbient_ = -1, uShadowMap_ = -1, dMvp_ = -1;
};

}  // namespace bench_support
