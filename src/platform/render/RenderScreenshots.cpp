// Reading the finished frame back: the kept copy of the last frame, ReadPixels and PNG screenshots.
#include <epoxy/gl.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "platform/log/Log.h"
#include "platform/render/RenderResources.h"
#include "platform/render/RenderSystem.h"

namespace truck {

namespace {
// RGBA of a framebuffer (0: the window's back buffer), top row first, and opaque: the window shows no
// alpha, so neither does the copy.
std::vector<std::uint8_t> ReadFramebuffer(GLuint fbo, glm::ivec2 size) {
  GLint previous = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
  std::vector<std::uint8_t> raw(static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
  if (fbo == 0) glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
  std::vector<std::uint8_t> out(raw.size());
  const std::size_t row = static_cast<std::size_t>(size.x) * 4;
  for (int y = 0; y < size.y; ++y)
    std::copy_n(raw.data() + static_cast<std::size_t>(y) * row, row,
                out.data() + static_cast<std::size_t>(size.y - 1 - y) * row);
  for (std::size_t i = 3; i < out.size(); i += 4) out[i] = 255;
  return out;
}
}  // namespace

std::vector<std::uint8_t> RenderSystem::ReadPixels() {
  keepFrames_ = true;  // whoever reads frames once will read the next ones too
  const Gpu& g = *gpu_;
  if (g.keptValid) return ReadFramebuffer(g.kept.fbo, g.kept.size);
  if (g.frameSize.x <= 0 || g.frameSize.y <= 0) return {};
  return ReadFramebuffer(0, g.frameSize);
}

void RenderSystem::KeepFrames(bool keep) {
  keepFrames_ = keep;
  if (!keep) {
    gpu_->kept.Release();
    gpu_->keptValid = false;
  }
}

int RenderSystem::SaveScreenshot(const std::filesystem::path& dir) {
  if (screenshotPending_ && dir == screenshotDir_) return screenshotNumber_;
  int number = 0;
  std::error_code ec;
  if (std::filesystem::is_directory(dir, ec))
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
      const std::string name = entry.path().filename().string();
      int n = 0;
      char tail[8] = {};
      if (std::sscanf(name.c_str(), "screenshot-%d.%4s", &n, tail) == 2 && std::string_view(tail) == "png")
        number = std::max(number, n);
    }
  screenshotDir_ = dir;
  screenshotNumber_ = number + 1;
  screenshotPending_ = true;
  return screenshotNumber_;
}

void RenderSystem::WriteScreenshot() {
  screenshotPending_ = false;
  const Gpu& g = *gpu_;
  const glm::ivec2 size = g.frameSize;
  if (size.x <= 0 || size.y <= 0) return;
  // Before the swap, so the back buffer still holds the frame.
  const std::vector<std::uint8_t> pixels =
      g.keptValid ? ReadFramebuffer(g.kept.fbo, g.kept.size) : ReadFramebuffer(0, size);
  if (pixels.empty()) return;
  std::error_code ec;
  std::filesystem::create_directories(screenshotDir_, ec);
  char name[32];
  std::snprintf(name, sizeof name, "screenshot-%04d.png", screenshotNumber_);
  const auto file = screenshotDir_ / name;
  if (!stbi_write_png(file.string().c_str(), size.x, size.y, 4, pixels.data(), size.x * 4)) {
    log::Error("screenshot: cannot write {}", file.string());
    lastScreenshot_.clear();
    return;
  }
  lastScreenshot_ = file;
  log::Info("screenshot: {}", file.string());
}

}  // namespace truck
