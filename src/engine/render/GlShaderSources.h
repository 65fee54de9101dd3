#pragma once

// The GL renderer's shaders, without their #version line (GlProgram adds it). Attribute
// locations are fixed for every mesh: 0 position, 1 normal, 2 uv, 3 tangent, 4 colour.
// Texture units: 0 main texture, 1 normal map, 2 shadow map.
namespace engine::shaders {

// The standard shader is compiled once per combination of the features a material uses
// (GlStandardVariants): each feature is a define, so no fragment branches on a feature it lacks.
//   MAIN_TEX     the material's _MainTex tints the colour
//   NORMAL_MAP   its _BumpMap turns the normal (needs the mesh's tangents)
//   SHADOW_TAPS  1 or 4 looks into the shadow map (undefined: no shadow falls on it)
//   SPECULAR     a highlight (_Specular above 0)
//   EMISSION     a colour added after the lighting
inline constexpr const char* kStandardVertex = R"(
#if defined(MAIN_TEX) || defined(NORMAL_MAP)
#define USES_UV
#endif
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aTangent;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
out vec3 vNormal;
#ifdef USES_UV
uniform vec4 uMainTexST;
out vec2 vUv;
#endif
#ifdef NORMAL_MAP
out vec4 vTangent;
#endif
#ifdef SPECULAR
out vec3 vWorldPos;
#endif
#ifdef SHADOW_TAPS
uniform mat4 uLightViewProj;
uniform float uShadowNormalOffset;
out vec4 vShadowPos;
#endif
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vNormal = normalize(uNormalMatrix * aNormal);
#ifdef USES_UV
  vUv = aUv * uMainTexST.xy + uMainTexST.zw;
#endif
#ifdef NORMAL_MAP
  vTangent = vec4(mat3(uModel) * aTangent.xyz, aTangent.w);
#endif
#ifdef SPECULAR
  vWorldPos = world.xyz;
#endif
#ifdef SHADOW_TAPS
  // Looking the shadow up a little off the surface keeps lit faces free of self-shadowing.
  vShadowPos = uLightViewProj * vec4(world.xyz + vNormal * uShadowNormalOffset, 1.0);
#endif
  gl_Position = uViewProj * world;
}
)";

inline constexpr const char* kStandardFragment = R"(
#if defined(MAIN_TEX) || defined(NORMAL_MAP)
#define USES_UV
#endif
in vec3 vNormal;
uniform vec4 uColor;
uniform vec3 uAmbient;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
out vec4 fragColor;
#ifdef USES_UV
in vec2 vUv;
#endif
#ifdef MAIN_TEX
uniform sampler2D uMainTex;
#endif
#ifdef NORMAL_MAP
in vec4 vTangent;
uniform sampler2D uBumpMap;
uniform float uBumpScale;
#endif
#ifdef SPECULAR
in vec3 vWorldPos;
uniform vec3 uCameraPos;
uniform float uGlossiness;
uniform float uSpecular;
#endif
#ifdef EMISSION
uniform vec3 uEmission;
#endif
#ifdef SHADOW_TAPS
in vec4 vShadowPos;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
uniform vec2 uShadowTexel;

float Lit() {
  vec3 p = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
#if SHADOW_TAPS == 1
  float lit = texture(uShadowMap, p);
#else
  // Four bilinear comparisons (each already a 2x2 filter) spread over a 3x3 texel area.
  vec2 o = uShadowTexel * 0.75;
  float lit = texture(uShadowMap, vec3(p.xy + vec2(-o.x, -o.y), p.z));
  lit += texture(uShadowMap, vec3(p.xy + vec2(o.x, -o.y), p.z));
  lit += texture(uShadowMap, vec3(p.xy + vec2(-o.x, o.y), p.z));
  lit += texture(uShadowMap, vec3(p.xy + vec2(o.x, o.y), p.z));
  lit *= 0.25;
#endif
  return mix(1.0, lit, uShadowStrength);
}
#endif

void main() {
  vec4 albedo = uColor;
#ifdef MAIN_TEX
  albedo = albedo * texture(uMainTex, vUv);
#endif
  vec3 n = normalize(vNormal);
#ifdef NORMAL_MAP
  vec3 t = normalize(vTangent.xyz - n * dot(n, vTangent.xyz));
  vec3 b = cross(n, t) * vTangent.w;
  vec3 m = texture(uBumpMap, vUv).xyz * 2.0 - 1.0;
  m.xy *= uBumpScale;
  n = normalize(mat3(t, b, n) * m);
#endif
  float ndl = max(dot(n, uLightDir), 0.0);
#ifdef SHADOW_TAPS
  float lit = ndl > 0.0 ? Lit() : 1.0;
#else
  float lit = 1.0;
#endif
  vec3 color = albedo.rgb * (uAmbient + uLightColor * (ndl * lit));
#ifdef SPECULAR
  vec3 v = normalize(uCameraPos - vWorldPos);
  vec3 h = normalize(uLightDir + v);
  float shininess = exp2(10.0 * uGlossiness + 1.0);
  float highlight = ndl > 0.0 ? uSpecular * pow(max(dot(n, h), 0.0), shininess) : 0.0;
  color = color + uLightColor * (highlight * lit);
#endif
#ifdef EMISSION
  color = color + uEmission;
#endif
  fragColor = vec4(color, albedo.a);
}
)";

// Colour comes from attribute 4, whose GL default is opaque black, so a mesh without vertex
// colours needs white supplied there or it draws black.
inline constexpr const char* kUnlitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 4) in vec4 aColor;
uniform mat4 uMvp;
uniform vec4 uMainTexST;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv * uMainTexST.xy + uMainTexST.zw;
  vColor = aColor;
  gl_Position = uMvp * vec4(aPosition, 1.0);
}
)";

// The three factors multiply, alpha included, so white in any of them leaves the other two
// unchanged.
inline constexpr const char* kUnlitFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform vec4 uColor;
uniform sampler2D uMainTex;
out vec4 fragColor;
void main() {
  fragColor = uColor * vColor * texture(uMainTex, vUv);
}
)";

// A triangle that covers the screen at the far plane (depth 1), drawn with no vertex buffer. The
// view ray from the near to the far plane is worked out at its corners: both planes unproject
// affinely, so across the screen (w is 1) the ray interpolates exactly and each pixel only
// normalises it.
inline constexpr const char* kSkyVertex = R"(
uniform mat4 uInvViewProj;
out vec3 vRay;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vec4 a = uInvViewProj * vec4(p, -1.0, 1.0);
  vec4 b = uInvViewProj * vec4(p, 1.0, 1.0);
  vRay = b.xyz / b.w - a.xyz / a.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(
in vec3 vRay;
uniform vec3 uSkyTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform float uExposure;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uSunSize;
uniform int uUseTex;
uniform sampler2D uMainTex;
out vec4 fragColor;
void main() {
  vec3 dir = normalize(vRay);
  vec3 c;
  if (uUseTex != 0) {
    float u = atan(dir.x, dir.z) / 6.2831853 + 0.5;
    float v = asin(clamp(dir.y, -1.0, 1.0)) / 3.1415927 + 0.5;
    c = texture(uMainTex, vec2(u, v)).rgb;
  } else if (dir.y >= 0.0) {
    c = mix(uHorizon, uSkyTop, pow(dir.y, 0.6));
  } else {
    c = mix(uHorizon, uGround, pow(-dir.y, 0.4));
  }
  if (uSunSize > 0.0) c += uSunColor * smoothstep(cos(uSunSize), cos(uSunSize * 0.7), dot(dir, uSunDir));
  fragColor = vec4(c * uExposure, 1.0);
}
)";

// For shadows, uMvp must combine the model matrix with the same light matrix as uLightViewProj, or
// the stored depths will not line up with the lookups.
inline constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uMvp;
void main() {
  gl_Position = uMvp * vec4(aPosition, 1.0);
}
)";

// Empty because depth is written without any fragment output.
inline constexpr const char* kDepthFragment = R"(
void main() {}
)";

}  // namespace engine::shaders
