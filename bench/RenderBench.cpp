// One frame of the court view at 1280x720 on the software renderer (SDL's offscreen driver,
// Mesa llvmpipe), with glFinish in every frame so that the time is the GPU's work and not just
// the queueing of it. The same view is drawn twice: by our renderer (a whole runtime step: it
// gathers the scene, fits the shadow map, sorts, culls, sets materials and builds the aim line
// every frame) and by a bare loop of raw GL calls that draws the same meshes with the same
// shaders, light matrix and shadow map size from buffers and uniforms prepared once. The ratio
// of the two is our renderer's cost.
//
// The two draw in turns, frame by frame, in one window: this machine is shared, and a load that
// comes and goes then weighs on both alike. The benchmark's time is our renderer's frame; the
// counters are the frame times' median and 99th percentile of each (ms), fps from each median,
// and ratio = our median / the bare loop's median.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <memory>
#include <string>
#include <vector>

#include "app/CourtView.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/GlShaderSources.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Window.h"
#include "match/SurfaceTextures.h"

namespace {

// The window, the main pass's viewport and the camera's aspect ratio are taken from this pair, so
// both renderers fill the same number of pixels.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// The bare loop's shadow map: the size the renderer uses at High (1024 at Medium, 512 at Low), so
// the bare loop is never the cheaper one for its shadows.
constexpr int kShadowMapSize = 2048;

// Returns null when no GL context can be made, after marking the benchmark as skipped with the
// reason. The caller must then return without touching GL.
std::unique_ptr<engine::Window> OpenWindow(benchmark::State& state) {
  // SDL picks its video driver when video starts, so the variable has to be set before the window
  // is created. The last argument replaces a value already in the environment.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  engine::Log::SetLevel(engine::LogLevel::Warning);
  engine::Window::Options options;
  options.width = kWidth;
  options.height = kHeight;
  options.vsync = false;
  options.targetFrameRate = 0.0;
  std::string error;
  auto window = engine::Window::Create(options, &error);
  if (!window)
    state.SkipWithError(("no GL context: " + error).c_str());
  return window;
}

// Frame times in the order they were measured. A quantile is a sample that really occurred, with
// no interpolation: four samples give index 2 for the median, the upper of the middle two, and 50
// samples give index 49 for the 99th percentile, the slowest frame. No samples give 0.
struct FrameTimes {
  std::vector<double> seconds;
  double Median() const { return At(0.5); }
  double P99() const { return At(0.99); }
  double At(double q) const {
    if (seconds.empty())
      return 0.0;
    // Sorting a copy keeps the recorded order and lets the method stay const.
    std::vector<double> sorted = seconds;
    std::sort(sorted.begin(), sorted.end());
    // The product is cut down to a whole index. The clamp to the last element matters for q = 1,
    // which would otherwise point one past the end.
    return sorted[std::min(sorted.size() - 1,
                           static_cast<std::size_t>(static_cast<double>(sorted.size()) * q))];
  }
};

// ---- The bare loop ----

GLuint Compile(const char* vertex, const char* fragment) {
  // GLSL wants the version directive ahead of the code, so it goes in as a first string and GL
  // joins the two. The null lengths mean that both strings end in a zero byte.
  auto stage = [](GLenum type, const char* body) {
    const GLuint s = glCreateShader(type);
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
  // While a shader is attached to a program, deleting it just flags it. GL frees both stages when
  // the program itself is deleted, so the destructor needs to keep track of programs alone.
  glDeleteShader(vs);
  glDeleteShader(fs);
  return p;
}

// GL names for one mesh, with count in indices, not triangles. The struct frees nothing itself, so
// it can be returned by value; BareLoop's destructor deletes the names.
struct BareMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei count = 0;
};

// Interleaves the mesh into 12 floats (48 bytes) per vertex. Normals, uvs and tangents are read at
// each position's index, so those arrays must be at least VertexCount() long. The vertex array is
// still bound on return.
BareMesh Upload(const engine::Mesh& mesh) {
  std::vector<float> data;
  for (std::size_t i = 0; i < mesh.VertexCount(); ++i) {
    const auto& p = mesh.Positions()[i];
    const auto& n = mesh.Normals()[i];
    const auto& uv = mesh.Uvs()[i];
    const auto& t = mesh.Tangents()[i];
    data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y, t.x, t.y, t.z, t.w});
  }
  BareMesh m;
  glGenVertexArrays(1, &m.vao);
  glBindVertexArray(m.vao);
  glGenBuffers(1, &m.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
               GL_STATIC_DRAW);
  glGenBuffers(1, &m.ibo);
  // The index buffer binding is stored in the bound vertex array, which is why the array is bound
  // first. Frame can then draw a mesh after binding its vao alone.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
  // Four bytes per index, which must agree with the GL_UNSIGNED_INT given to glDrawElements in
  // Frame.
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Indices().size() * 4),
               mesh.Indices().data(), GL_STATIC_DRAW);
  const GLsizei stride = 12 * sizeof(float);
  // Floats in position, normal, uv and tangent, for shader locations 0 to 3. The running offset
  // gives byte positions 0, 12, 24 and 32 in the 48-byte vertex.
  const int sizes[] = {3, 3, 2, 4};
  std::size_t offset = 0;
  for (GLuint a = 0; a < 4; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
    offset += static_cast<std::size_t>(sizes[a]) * sizeof(float);
  }
  m.count = static_cast<GLsizei>(mesh.Indices().size());
  return m;
}

// What one draw call needs, copied out of the scene once. A later change to a renderer's transform
// or material does not reach the bare loop.
struct BareDraw {
  const BareMesh* mesh;
  glm::vec3 centre;  // of the world bounds
  glm::mat4 model;
  glm::mat3 normal;
  glm::vec4 color;
  float glossiness, specular;
  bool casts, receives;
};

// The court view's meshes, colours, transforms, light and camera, drawn with raw GL calls from
// buffers, matrices and uniform locations prepared once.
class BareLoop {
 public:
  BareLoop(engine::Runtime& runtime, const bocce::CourtView::Built& view);
  ~BareLoop();
  // One frame, finished; returns its triangles.
  double Frame();

 private:
  GLuint standard = 0, unlit = 0, sky = 0, depth = 0;
  // Held by pointer because each BareDraw keeps the address of its mesh; growing a vector of plain
  // BareMesh values would move them and leave those addresses dangling.
  std::vector<std::unique_ptr<BareMesh>> meshes;
  std::vector<BareDraw> draws;
  // travel is the direction in which the sunlight moves. The shaders are handed its negation, the
  // direction towards the sun.
  glm::vec3 eye{0.0f}, travel{0.0f};
  glm::mat4 viewProj{1.0f}, lightViewProj{1.0f};
  float normalOffset = 0.0f, shadowStrength = 0.0f;
  engine::Color ambient, sunColor, skyTop, skyHorizon, skyGround;
  GLuint shadowTex = 0, shadowFbo = 0, white = 0, dash = 0, lineVao = 0, lineVbo = 0, emptyVao = 0;
  GLsizei lineVertices = 0;
  GLint sModel = -1, sNormal = -1, sColor = -1, sGloss = -1, sSpec = -1, sMode = -1, dMvp = -1;
};

// Needs a current GL context and a scene that is already built and dressed, since it takes its
// snapshot here. Neither the runtime nor the view is kept, so Frame depends on the members alone.
BareLoop::BareLoop(engine::Runtime& runtime, const bocce::CourtView::Built& view) {
  standard = Compile(engine::shaders::kStandardVertex, engine::shaders::kStandardFragment);
  unlit = Compile(engine::shaders::kUnlitVertex, engine::shaders::kUnlitFragment);
  sky = Compile(engine::shaders::kSkyVertex, engine::shaders::kSkyFragment);
  depth = Compile(engine::shaders::kDepthVertex, engine::shaders::kDepthFragment);

  // Runs parallel to meshes: the index of a mesh here is the index of its upload there. Renderers
  // that share a mesh, such as equal balls, thus share one set of buffers.
  std::vector<const engine::Mesh*> uploaded;
  // An inside-out box, so that the first caster sets both corners. Objects that cast no shadow
  // leave it alone and do not stretch the shadow map.
  glm::vec3 lo(1e9f), hi(-1e9f);
  for (engine::MeshRenderer* r : runtime.FindObjectsOfType<engine::MeshRenderer>()) {
    const engine::Mesh* mesh = r->GetMesh().get();
    auto found = std::find(uploaded.begin(), uploaded.end(), mesh);
    if (found == uploaded.end()) {
      uploaded.push_back(mesh);
      meshes.push_back(std::make_unique<BareMesh>(Upload(*mesh)));
      // push_back may have moved the vector's storage, so the iterator is taken again before the
      // index is computed from it.
      found = uploaded.end() - 1;
    }
    const engine::Material& m = *r->SharedMaterial();
    const glm::mat4 model = r->Owner().LocalToWorldMatrix();
    const engine::Color c = *m.GetColor("_Color");
    draws.push_back({meshes[static_cast<std::size_t>(found - uploaded.begin())].get(),
                     r->WorldBounds().Center(),
                     model,
                     glm::inverseTranspose(glm::mat3(model)),
                     {c.r, c.g, c.b, c.a},
                     m.GetFloatOr("_Glossiness", 0.5f),
                     m.GetFloatOr("_Specular", 0.2f),
                     r->CastShadows(),
                     r->ReceiveShadows()});
    if (r->CastShadows()) {
      const engine::Bounds b = r->WorldBounds();
      lo = glm::min(lo, b.min);
      hi = glm::max(hi, b.max);
    }
  }
  // Nearest first, as the renderer draws them.
  eye = view.camera->Owner().Position();
  // Near objects fill the depth buffer first, so the depth test can reject hidden pixels behind
  // them. The order is fixed here because the camera stays put; eye must be set before the sort.
  std::sort(draws.begin(), draws.end(), [&](const BareDraw& a, const BareDraw& b) {
    return glm::distance(a.centre, eye) < glm::distance(b.centre, eye);
  });

  // The light's box around the casters, reaching down past the ground.
  travel = view.sun->Owner().Forward();
  const glm::vec3 centre = (lo + hi) * 0.5f;
  // Looks along travel through the middle of the casters' box. The up vector is world Y, so the
  // light must not point straight up or down, or the view matrix has no defined sideways axis.
  const glm::mat4 lightView = glm::lookAt(centre - travel, centre, glm::vec3(0, 1, 0));
  glm::vec3 llo(1e9f), lhi(-1e9f);
  for (int i = 0; i < 8; ++i) {
    // The three low bits of i choose low or high on each axis: i = 5 is binary 101 and gives hi.x,
    // lo.y, hi.z. Turning the eight corners into light space gives the box that holds them there.
    const glm::vec3 corner{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
    const glm::vec3 p(lightView * glm::vec4(corner, 1.0f));
    llo = glm::min(llo, p);
    lhi = glm::max(lhi, p);
  }
  // lookAt faces down negative z, so the nearest point has the largest z and the signs flip for
  // the near and far distances. With z from -6 to 4, near is -4.1 and far is 8. The extra 2 at the
  // far end leaves room behind the casters.
  lightViewProj = glm::ortho(llo.x, lhi.x, llo.y, lhi.y, -lhi.z - 0.1f, -llo.z + 2.0f) * lightView;
  // One and a half shadow texels in world units, by the wider side of the light's box. A box 30
  // units wide gives 1.5 * 30 / 2048, about 0.022.
  normalOffset = 1.5f * std::max(lhi.x - llo.x, lhi.y - llo.y) / kShadowMapSize;

  glGenTextures(1, &shadowTex);
  glBindTexture(GL_TEXTURE_2D, shadowTex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // With comparison on, a shadow sampler returns the result of the depth test instead of the
  // depth, and the linear filter above blends neighbouring results into a softer edge.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
  // This framebuffer has depth and no colour attachment, so colour output is turned off for it.
  glDrawBuffer(GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  const std::uint8_t whitePixel[4] = {255, 255, 255, 255};
  glGenTextures(1, &white);
  glBindTexture(GL_TEXTURE_2D, white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
  // Sampled as the renderer samples its white texture: point filtering is llvmpipe's fast path.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // GL copies the pixels during the upload. As with the white texture, a filter without mipmaps
  // has to be set: GL's default minifying filter expects a full mipmap chain, and just level 0 is
  // supplied.
  const engine::Texture& dashTexture = *view.aimLine->LineTexture();
  glGenTextures(1, &dash);
  glBindTexture(GL_TEXTURE_2D, dash);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, dashTexture.Width(), dashTexture.Height(), 0, GL_RGBA,
               GL_UNSIGNED_BYTE, dashTexture.Pixels());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  // The aim line, built once.
  std::vector<engine::ColorVertex> line;
  // The geometry is built for a viewer at eye, so it comes after eye is set and would go stale if
  // the camera moved.
  view.aimLine->BuildGeometry(eye, line);
  // The core profile refuses to draw with no vertex array bound. The sky has no vertex buffer, so
  // it gets an empty one.
  glGenVertexArrays(1, &emptyVao);
  glGenVertexArrays(1, &lineVao);
  glBindVertexArray(lineVao);
  glGenBuffers(1, &lineVbo);
  glBindBuffer(GL_ARRAY_BUFFER, lineVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(line.size() * sizeof(engine::ColorVertex)),
               line.data(), GL_STATIC_DRAW);
  const GLsizei cv = sizeof(engine::ColorVertex);
  // The line's vertices feed locations 0, 2 and 4; colour is at 4, apart from the meshes' tangent
  // at 3. Locations 1 and 3 stay disabled in this vertex array.
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, cv,
                        reinterpret_cast<const void*>(offsetof(engine::ColorVertex, position)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, cv,
                        reinterpret_cast<const void*>(offsetof(engine::ColorVertex, uv)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, cv,
                        reinterpret_cast<const void*>(offsetof(engine::ColorVertex, color)));

  // The cast makes the aspect ratio about 1.78; whole-number division would give 1 and stretch the
  // picture.
  viewProj = view.camera->ProjectionMatrix(static_cast<float>(kWidth) / kHeight) * view.camera->ViewMatrix();
  ambient = runtime.GetSystem<engine::RenderSettings>()->AmbientLight();
  sunColor = view.sun->LightColor();
  shadowStrength = view.sun->ShadowStrength();
  // The colours are read through the returned pointers at once, so the sky material must have
  // these three set.
  skyTop = *view.skyMaterial->GetColor("_SkyTint");
  skyHorizon = *view.skyMaterial->GetColor("_HorizonColor");
  skyGround = *view.skyMaterial->GetColor("_GroundColor");
  auto u = [](GLuint program, const char* name) { return glGetUniformLocation(program, name); };
  // Locations for the uniforms that change from draw to draw. Those set once per pass are looked
  // up by name in Frame.
  sModel = u(standard, "uModel");
  sNormal = u(standard, "uNormalMatrix");
  sColor = u(standard, "uColor");
  sGloss = u(standard, "uGlossiness");
  sSpec = u(standard, "uSpecular");
  sMode = u(standard, "uShadowMode");
  dMvp = u(depth, "uMvp");
  lineVertices = static_cast<GLsizei>(line.size());
}

// Draws shadows, meshes, sky and aim line in that order: the meshes sample the shadow map, the sky
// fills what they left uncovered, and the line blends over the result. It sets its GL state again
// because the engine's renderer uses the same context between calls.
double BareLoop::Frame() {
  auto u = [](GLuint program, const char* name) { return glGetUniformLocation(program, name); };
  double triangles = 0;
  // Shadow pass.
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
  glViewport(0, 0, kShadowMapSize, kShadowMapSize);
  glEnable(GL_DEPTH_TEST);
  // Depth writes must be on before the clear, since glClear obeys the mask and would otherwise
  // leave the last frame's depths in place.
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depths slightly away from the light, more on steep slopes, so that a lit
  // surface does not shadow itself through rounding.
  glPolygonOffset(2.0f, 4.0f);
  glUseProgram(depth);
  for (const BareDraw& d : draws) {
    if (!d.casts)
      continue;
    glUniformMatrix4fv(dMvp, 1, GL_FALSE, glm::value_ptr(lightViewProj * d.model));
    glBindVertexArray(d.mesh->vao);
    glDrawElements(GL_TRIANGLES, d.mesh->count, GL_UNSIGNED_INT, nullptr);
    triangles += d.mesh->count / 3;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);

  // Main pass.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, kWidth, kHeight);
  glClearColor(0.2f, 0.3f, 0.5f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_CULL_FACE);
  // The meshes wind clockwise on their front side, the opposite of GL's default. Without this,
  // culling would drop the visible faces.
  glFrontFace(GL_CW);
  glUseProgram(standard);
  glUniformMatrix4fv(u(standard, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniformMatrix4fv(u(standard, "uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
  glUniform3f(u(standard, "uCameraPos"), eye.x, eye.y, eye.z);
  glUniform3f(u(standard, "uLightDir"), -travel.x, -travel.y, -travel.z);
  glUniform3f(u(standard, "uLightColor"), sunColor.r, sunColor.g, sunColor.b);
  glUniform3f(u(standard, "uAmbient"), ambient.r, ambient.g, ambient.b);
  glUniform1f(u(standard, "uShadowNormalOffset"), normalOffset);
  glUniform1f(u(standard, "uShadowStrength"), shadowStrength);
  glUniform2f(u(standard, "uShadowTexel"), 1.0f / kShadowMapSize, 1.0f / kShadowMapSize);
  glUniform4f(u(standard, "uMainTexST"), 1, 1, 0, 0);
  glUniform1i(u(standard, "uMainTex"), 0);
  // Has to match the texture unit that the shadow map is bound to just below.
  glUniform1i(u(standard, "uShadowMap"), 2);
  glUniform1i(u(standard, "uUseBump"), 0);
  glUniform3f(u(standard, "uEmission"), 0, 0, 0);
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, shadowTex);
  // Unit 0 is left active on purpose: the aim line later binds its dash texture without choosing a
  // unit.
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, white);
  for (const BareDraw& d : draws) {
    glUniformMatrix4fv(sModel, 1, GL_FALSE, glm::value_ptr(d.model));
    glUniformMatrix3fv(sNormal, 1, GL_FALSE, glm::value_ptr(d.normal));
    glUniform4fv(sColor, 1, glm::value_ptr(d.color));
    glUniform1f(sGloss, d.glossiness);
    glUniform1f(sSpec, d.specular);
    glUniform1i(sMode, d.receives ? 2 : 0);
    glBindVertexArray(d.mesh->vao);
    glDrawElements(GL_TRIANGLES, d.mesh->count, GL_UNSIGNED_INT, nullptr);
    triangles += d.mesh->count / 3;
  }

  // Sky behind everything.
  glUseProgram(sky);
  glUniformMatrix4fv(u(sky, "uInvViewProj"), 1, GL_FALSE, glm::value_ptr(glm::inverse(viewProj)));
  glUniform3f(u(sky, "uSkyTop"), skyTop.r, skyTop.g, skyTop.b);
  glUniform3f(u(sky, "uHorizon"), skyHorizon.r, skyHorizon.g, skyHorizon.b);
  glUniform3f(u(sky, "uGround"), skyGround.r, skyGround.g, skyGround.b);
  glUniform1f(u(sky, "uExposure"), 1.0f);
  glUniform3f(u(sky, "uSunDir"), -travel.x, -travel.y, -travel.z);
  glUniform3f(u(sky, "uSunColor"), sunColor.r, sunColor.g, sunColor.b);
  glUniform1f(u(sky, "uSunSize"), 0.03f);
  glUniform1i(u(sky, "uUseTex"), 0);
  // A sky fragment at the cleared depth of 1.0 passes this test, while GL_LESS would reject it.
  // With depth writes off, the sky leaves the meshes' depths as they are for the line's test.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(emptyVao);
  // Three vertices with no attributes enabled, so the vertex shader must make their positions
  // itself.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthFunc(GL_LESS);

  // The aim line, blended.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(unlit);
  // The line's vertices are already in world space, so no model matrix is needed.
  glUniformMatrix4fv(u(unlit, "uMvp"), 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniform4f(u(unlit, "uColor"), 1, 1, 1, 1);
  glUniform4f(u(unlit, "uMainTexST"), 1, 1, 0, 0);
  glUniform1i(u(unlit, "uMainTex"), 0);
  glBindTexture(GL_TEXTURE_2D, dash);
  glBindVertexArray(lineVao);
  glDrawArrays(GL_TRIANGLES, 0, lineVertices);
  glDisable(GL_BLEND);
  // Writes stayed off through the sky and the blended line. They go back on here so that whoever
  // draws next can clear the depth buffer.
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  glFinish();
  // A caster is counted twice, once for each pass it is drawn in. The sky's single triangle is
  // left out.
  return triangles + lineVertices / 3;
}

// Must run while the GL context still exists; the block in BM_CourtView ends the loop's life
// before the window's.
BareLoop::~BareLoop() {
  for (auto& m : meshes) {
    glDeleteVertexArrays(1, &m->vao);
    glDeleteBuffers(1, &m->vbo);
    glDeleteBuffers(1, &m->ibo);
  }
  glDeleteVertexArrays(1, &lineVao);
  glDeleteVertexArrays(1, &emptyVao);
  glDeleteBuffers(1, &lineVbo);
  glDeleteTextures(1, &white);
  glDeleteTextures(1, &dash);
  glDeleteTextures(1, &shadowTex);
  glDeleteFramebuffers(1, &shadowFbo);
  glDeleteProgram(standard);
  glDeleteProgram(unlit);
  glDeleteProgram(sky);
  glDeleteProgram(depth);
}

// At a quality level the court view is dressed as a map is: its court, grass and boards get their
// surface textures (not at Low), the renderer its shadow map size and multisampling. The bare loop
// stays what it was: the same meshes, plain colours, one sample.
void DressForQuality(engine::Runtime& runtime, engine::QualityLevel level) {
  using Surface = bocce::SurfaceTextures::Surface;
  runtime.AddSystem<engine::QualitySettings>().SetLevel(level);
  const bool detail = bocce::SurfaceTextures::DetailOn(runtime);
  // Renderers can share a material, so each one is dressed once, by the name of the first object
  // found with it. Names that match none of the cases leave their material unchanged.
  std::vector<const engine::Material*> done;
  for (engine::MeshRenderer* r : runtime.FindObjectsOfType<engine::MeshRenderer>()) {
    engine::Material* m = r->SharedMaterial().get();
    if (std::find(done.begin(), done.end(), m) != done.end())
      continue;
    done.push_back(m);
    const std::string& name = r->Owner().Name();
    if (name == "Court") {
      bocce::SurfaceTextures::Apply(
          *m, Surface::Sand, {bocce::CourtView::kCourtWidth, bocce::CourtView::kCourtLength}, 1.0f, detail);
    } else if (name == "Grass") {
      bocce::SurfaceTextures::Apply(*m, Surface::Grass, {300.0f, 300.0f}, 2.0f, detail);
    } else if (name.rfind("Board", 0) == 0) {
      bocce::SurfaceTextures::Apply(*m, Surface::Wood, {bocce::CourtView::kCourtLength, 0.15f}, 2.0f, detail);
    }
  }
}

void BM_CourtView(benchmark::State& state) {
  const auto level = static_cast<engine::QualityLevel>(state.range(0));
  state.SetLabel(std::string(engine::QualitySettings::Name(level)));
  auto window = OpenWindow(state);
  if (!window)
    return;
  FrameTimes ours, bare;
  double ourTriangles = 0.0, bareTriangles = 0.0;
  {
    // The inner block destroys the loop, the runtime and the renderer, in that order, before the
    // window that owns their context.
    engine::GlRenderer renderer(*window);
    engine::Runtime runtime;
    runtime.AddHook(engine::FramePhase::Render, [&] { renderer.RenderFrame(runtime); });
    const bocce::CourtView::Built view = bocce::CourtView::Build(runtime);
    DressForQuality(runtime, level);
    for (int i = 0; i < 3; ++i)
      runtime.Step(1.0 / 60.0);  // uploads and the first shadow map
    // Built after dressing and the warm-up steps, as it copies the scene's state. Its first frame
    // is also drawn outside the measured loop, so that first-use costs stay out of the samples.
    BareLoop loop(runtime, view);
    loop.Frame();
    glFinish();
    for (auto _ : state) {
      auto start = std::chrono::steady_clock::now();
      runtime.Step(1.0 / 60.0);
      // The clock stops after this wait, so our time covers finished drawing. The bare loop needs
      // no such call here because Frame ends with its own.
      glFinish();
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      // With manual timing this is the time the benchmark counts, towards its minimum run time as
      // well. The bare frame's time goes into the counters alone.
      state.SetIterationTime(seconds);
      ours.seconds.push_back(seconds);
      // Presenting falls between the two timed spans, so neither side is charged for it.
      window->Present();

      start = std::chrono::steady_clock::now();
      bareTriangles = loop.Frame();
      bare.seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      window->Present();
    }
    // Read while the renderer is still alive; the counters are filled after the block has ended.
    ourTriangles = static_cast<double>(renderer.LastFrameStats().triangles);
  }
  state.counters["ours_median_ms"] = ours.Median() * 1e3;
  state.counters["ours_p99_ms"] = ours.P99() * 1e3;
  state.counters["ours_fps"] = 1.0 / ours.Median();
  state.counters["bare_median_ms"] = bare.Median() * 1e3;
  state.counters["bare_p99_ms"] = bare.P99() * 1e3;
  state.counters["bare_fps"] = 1.0 / bare.Median();
  // Above 1 our renderer is the slower one: medians of 6 ms and 4 ms give 1.5, half as long again
  // as the bare loop.
  state.counters["ratio"] = ours.Median() / bare.Median();
  state.counters["triangles"] = ourTriangles;
  state.counters["bare_triangles"] = bareTriangles;
}
// 0 Low, 1 Medium, 2 High.
BENCHMARK(BM_CourtView)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(5.0);

}  // namespace
