/*
 * GLSL text for four vertex and fragment pairs: lit surfaces, unlit textured ones, the sky, and
 * depth alone. When shadows are on, the lit pair relies on the depth pair having run first,
 * because its fragment stage compares each point with the depths that pass left in the shadow map.
 * Uniforms carry no fixed locations, so they are looked up by name, and a rename here has to be
 * repeated where they are set. Within a pair, the outputs of the vertex stage must match the
 * fragment inputs in name and type.
 */
#pragma once

// The GL renderer's shaders, without their #version line (GlProgram adds it). Attribute
// locations are fixed for every mesh: 0 position, 1 normal, 2 uv, 3 tangent, 4 colour.
// Texture units: 0 main texture, 1 normal map, 2 shadow map.
namespace engine::shaders {

// Normals go through their own matrix because uModel would tilt them off the surface under uneven
// scaling, while tangents lie in the surface and can use uModel. The tangent's w passes through
// untouched: it is the sign that orients the bitangent. uMainTexST holds scale in xy and offset in
// zw, so scale 2 and offset 0.5 take u = 0.25 to 1.0.
inline constexpr const char* kStandardVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aTangent;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec4 uMainTexST;
uniform float uShadowNormalOffset;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
out vec4 vTangent;
out vec4 vShadowPos;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorldPos = world.xyz;
  vNormal = normalize(uNormalMatrix * aNormal);
  vTangent = vec4(mat3(uModel) * aTangent.xyz, aTangent.w);
  vUv = aUv * uMainTexST.xy + uMainTexST.zw;
  // Looking the shadow up a little off the surface keeps lit faces free of self-shadowing.
  vShadowPos = uLightViewProj * vec4(world.xyz + vNormal * uShadowNormalOffset, 1.0);
  gl_Position = uViewProj * world;
}
)";

// Shadow dims only the directional light's diffuse and highlight; ambient and emission stay. With
// uShadowStrength 0.6, a fully shadowed point keeps 0.4 of that light. Faces turned away from the
// light skip the shadow lookup, as their share is already zero. The exponent runs from 2 at
// glossiness 0 to 2048 at 1. uUseBump needs real tangents, since normalizing a zero one is
// undefined. uLightDir points towards the light and must be unit length.
inline constexpr const char* kStandardFragment = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec4 vTangent;
in vec4 vShadowPos;
uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform sampler2D uBumpMap;
uniform int uUseBump;
uniform float uBumpScale;
uniform vec3 uEmission;
uniform vec3 uAmbient;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uCameraPos;
uniform float uGlossiness;
uniform float uSpecular;
uniform sampler2DShadow uShadowMap;
uniform int uShadowMode;
uniform float uShadowStrength;
uniform vec2 uShadowTexel;
out vec4 fragColor;

float Lit() {
  if (uShadowMode == 0) return 1.0;
  vec3 p = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float lit;
  if (uShadowMode == 1) {
    lit = texture(uShadowMap, p);
  } else {
    // Four bilinear comparisons (each already a 2x2 filter) spread over a 3x3 texel area.
    vec2 o = uShadowTexel * 0.75;
    lit = texture(uShadowMap, vec3(p.xy + vec2(-o.x, -o.y), p.z));
    lit += texture(uShadowMap, vec3(p.xy + vec2(o.x, -o.y), p.z));
    lit += texture(uShadowMap, vec3(p.xy + vec2(-o.x, o.y), p.z));
    lit += texture(uShadowMap, vec3(p.xy + vec2(o.x, o.y), p.z));
    lit *= 0.25;
  }
  return mix(1.0, lit, uShadowStrength);
}

void main() {
  vec4 albedo = uColor * texture(uMainTex, vUv);
  vec3 n = normalize(vNormal);
  if (uUseBump != 0) {
    vec3 t = normalize(vTangent.xyz - n * dot(n, vTangent.xyz));
    vec3 b = cross(n, t) * vTangent.w;
    vec3 m = texture(uBumpMap, vUv).xyz * 2.0 - 1.0;
    m.xy *= uBumpScale;
    n = normalize(mat3(t, b, n) * m);
  }
  float ndl = max(dot(n, uLightDir), 0.0);
  float lit = ndl > 0.0 ? Lit() : 1.0;
  vec3 v = normalize(uCameraPos - vWorldPos);
  vec3 h = normalize(uLightDir + v);
  float shininess = exp2(10.0 * uGlossiness + 1.0);
  float highlight = ndl > 0.0 ? uSpecular * pow(max(dot(n, h), 0.0), shininess) : 0.0;
  vec3 color = albedo.rgb * (uAmbient + uLightColor * (ndl * lit)) + uLightColor * (highlight * lit) + uEmission;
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

// A triangle that covers the screen at the far plane (depth 1), drawn with no vertex buffer.
inline constexpr const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The view ray runs between the pixel's unprojected near and far points, which works for
// perspective and orthographic cameras alike. In the texture, +z lands at u = 0.5, +x at 0.75, and
// straight up at v = 1. The sign test on dir.y keeps the base of pow from going negative. uSunSize
// is an angle in radians: at 0.1 the disc is full within 0.07 and fades out by 0.1.
inline constexpr const char* kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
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
  vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
  vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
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
