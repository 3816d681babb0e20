/*
 * Holds the GLSL sources and turns them into three programs: one for lit meshes, one that fills
 * the shadow map and one that stretches the scaled image over the frame. Build() runs each pair of
 * sources through Link() and looks up the uniform locations once, so that drawing needs no lookups
 * by name. Attribute locations are fixed in the sources and must match those set up by Mesh() and
 * DrawBatches(). Compile and link failures are logged but not reported to the caller.
 */
#include "platform/render/RenderShaders.h"

#include <array>

#include "platform/log/Log.h"

namespace truck::render {

namespace {

// Texture coordinates are scaled first, then shifted: 0.5 with scale 4 and offset 0.25 gives 2.25.
// The normal offset moves only the shadow lookup, not the drawn position.
constexpr const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
// Per instance: the model matrix (columns), the normal matrix (columns), colour, emissive, texture
// scale (xy) and offset (zw).
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec3 iNormal0;
layout(location = 8) in vec3 iNormal1;
layout(location = 9) in vec3 iNormal2;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec3 iEmissive;
layout(location = 12) in vec4 iTexST;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform float uNormalOffset;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vLight;
flat out vec4 vColor;
flat out vec3 vEmissive;
void main() {
  vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPos, 1.0);
  vWorld = world.xyz;
  vNormal = normalize(mat3(iNormal0, iNormal1, iNormal2) * aNormal);
  vUv = aUv * iTexST.xy + iTexST.zw;
  vColor = iColor;
  vEmissive = iEmissive;
  // Looking the shadow up a little off the surface keeps lit faces free of self-shadowing stripes.
  vLight = uLightViewProj * (world + vec4(vNormal * uNormalOffset, 0.0));
  gl_Position = uViewProj * world;
}
)";

// Faces turned from the light skip the shadow lookup, as their light term is already 0, and points
// outside the map count as lit. Emissive is added after lighting but before fog, so it fades with
// distance too. With fog from 100 to 300, a point 150 away is a quarter fog colour. The test on
// uFog also prevents a division by zero.
constexpr const char* kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vLight;
flat in vec4 vColor;
flat in vec3 vEmissive;
uniform sampler2D uTex;
uniform sampler2DShadow uShadow;
uniform int uShadowOn;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec4 oColor;
float Lit() {
  if (uShadowOn == 0) return 1.0;
  vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
  if (p.z > 1.0 || p.x < 0.0 || p.y < 0.0 || p.x > 1.0 || p.y > 1.0) return 1.0;
  // One filtered comparison: the sampler's linear filter already blends the four nearest texels.
  return texture(uShadow, vec3(p.xy, p.z - 0.0002));
}
void main() {
  vec4 base = texture(uTex, vUv) * vColor;
  vec3 n = normalize(vNormal);
  float ndl = max(dot(n, uToLight), 0.0);
  float lit = ndl > 0.0 ? Lit() : 1.0;
  vec3 c = base.rgb * (uAmbient + uLightColor * ndl * lit) + vEmissive;
  if (uFog.y > uFog.x) {
    float f = clamp((distance(vWorld, uCameraPos) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
    c = mix(c, uFogColor, f);
  }
  oColor = vec4(c, base.a);
}
)";

// Uses the same locations as the lit shader, so DrawBatches() serves both passes.
constexpr const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPos, 1.0); }
)";

// Depth is written without any fragment output.
constexpr const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// Scales the 3D image up to the frame: one triangle over the whole target, sampled with bilinear
// filtering (much cheaper under software GL than a scaling framebuffer blit).
constexpr const char* kUpscaleVertex = R"(#version 330 core
out vec2 vUv;
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Vertex ids 0, 1 and 2 give vUv (0, 0), (2, 0) and (0, 2), at clip positions (-1, -1), (3, -1)
// and (-1, 3). The parts beyond 1 are clipped, so vUv runs from 0 to 1 across the target.
constexpr const char* kUpscaleFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uImage;
out vec4 oColor;
void main() { oColor = texture(uImage, vUv); }
)";

// Returns the shader even when it failed; linking with it then fails and is logged as well.
GLuint Compile(GLenum kind, const char* source) {
  const GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    std::array<char, 2048> text{};
    glGetShaderInfoLog(s, static_cast<GLsizei>(text.size()), nullptr, text.data());
    log::Error("renderer: shader does not compile: {}", text.data());
  }
  return s;
}

GLuint Link(const char* vertex, const char* fragment) {
  const GLuint vs = Compile(GL_VERTEX_SHADER, vertex), fs = Compile(GL_FRAGMENT_SHADER, fragment);
  const GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // An attached shader is only marked here and goes away with its program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    std::array<char, 2048> text{};
    glGetProgramInfoLog(p, static_cast<GLsizei>(text.size()), nullptr, text.data());
    log::Error("renderer: shader program does not link: {}", text.data());
  }
  return p;
}

}  // namespace

void ShaderPrograms::Build() {
  lit = Link(kLitVertex, kLitFragment);
  const auto loc = [&](const char* name) { return glGetUniformLocation(lit, name); };
  // The values fill u by position, so their order must follow its declaration. A uniform that is
  // not found gives -1, which the glUniform calls ignore.
  u = {loc("uViewProj"), loc("uLightViewProj"), loc("uNormalOffset"), loc("uTex"),
       loc("uShadow"),   loc("uShadowOn"),      loc("uToLight"),      loc("uLightColor"),
       loc("uAmbient"),  loc("uCameraPos"),     loc("uFogColor"),     loc("uFog")};
  depth = Link(kDepthVertex, kDepthFragment);
  depthLightViewProj = glGetUniformLocation(depth, "uLightViewProj");
  upscale = Link(kUpscaleVertex, kUpscaleFragment);
  // glUniform1i acts on the program in use. The program keeps the value, so setting the sampler to
  // unit 0 once is enough.
  glUseProgram(upscale);
  glUniform1i(glGetUniformLocation(upscale, "uImage"), 0);
  glUseProgram(0);
}

// Needs the GL context, like Build(). Deleting program 0 is ignored, so a repeated call does
// nothing.
void ShaderPrograms::Release() {
  glDeleteProgram(lit);
  glDeleteProgram(depth);
  glDeleteProgram(upscale);
  lit = depth = upscale = 0;
}

}  // namespace truck::render
