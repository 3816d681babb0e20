#pragma once
// The renderer's GL programs: the lit pass, the shadow map's depth pass and the upscale of a scaled 3D
// image, with the uniform locations the passes set. Built and freed inside the window's GL context.
#include <epoxy/gl.h>

namespace truck::render {

struct LitUniforms {
  GLint viewProj, lightViewProj, normalOffset, tex, shadow, shadowOn, toLight, lightColor, ambient, cameraPos,
      fogColor, fog;
};

struct ShaderPrograms {
  GLuint lit = 0, depth = 0, upscale = 0;
  LitUniforms u{};
  GLint depthLightViewProj = -1;

  // Compiles and links all three; a shader that does not compile or link is logged as an error.
  void Build();
  void Release();
};

}  // namespace truck::render
