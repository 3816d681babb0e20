/*
 * Draws the images and texts of each canvas through ImGui's background draw list, using ImGui for
 * batching and fonts and none of its windows. BeginFrame gives the window size to the UI system,
 * and layout sees a resize after that call. Draw sets up the back-end on first use through Ready,
 * walks the canvases in the UI system's order and emits triangles and glyphs for each laid-out
 * object. Everything goes into one list, so what comes later lies on top. Fonts last as long as
 * the drawer, textures until their picture is gone.
 */
#include "platform/ui/UiDraw.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <string_view>

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"

namespace truck {
namespace {

// Makes a context current for a scope and puts back whatever was current, so another ImGui user in
// the process is not disturbed.
class ContextScope {
 public:
  explicit ContextScope(ImGuiContext* c) : previous_(ImGui::GetCurrentContext()) {
    ImGui::SetCurrentContext(c);
  }
  ~ContextScope() { ImGui::SetCurrentContext(previous_); }
  ContextScope(const ContextScope&) = delete;
  ContextScope& operator=(const ContextScope&) = delete;

 private:
  ImGuiContext* previous_;
};

ImU32 ToColour(const glm::vec4& c) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}
ImVec2 V(const glm::vec2& p) {
  return {p.x, p.y};
}

}  // namespace

UiDrawer::UiDrawer(Engine& engine) : engine_(engine) {}

UiDrawer::~UiDrawer() {
  if (!context_) return;
  {
    // The back-end shuts down whichever ImGui context is current, so it has to be this one.
    ContextScope scope(context_);
    // The renderer may have destroyed its context first, taking our GL objects with it.
    if (backendReady_ && SDL_GL_GetCurrentContext()) {
      for (const auto& [key, t] : textures_) glDeleteTextures(1, &t.id);
      ImGui_ImplOpenGL3_Shutdown();
    }
  }
  // Done after the scope has restored the previous context, so the current pointer is not left on
  // a destroyed one.
  ImGui::DestroyContext(context_);
}

bool UiDrawer::Ready() {
  // A failed back-end start is final, so the error is not logged again every frame.
  if (failed_) return false;
  // Checked on every call. A missing GL context is not recorded as a failure, so drawing can begin
  // once there is one.
  if (!SDL_GL_GetCurrentContext() || !SDL_GL_GetCurrentWindow()) return false;
  if (backendReady_) return true;
  ImGuiContext* previous = ImGui::GetCurrentContext();
  context_ = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  // With null names ImGui writes no settings or log file beside the program.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  if (std::filesystem::exists(kFontFile)) {
    // The sizes must ascend, because FontFor takes the first one that is large enough.
    for (const float size : {16.0f, 32.0f, 64.0f})
      if (ImFont* f = io.Fonts->AddFontFromFileTTF(kFontFile, size)) fonts_.push_back({size, f});
  }
  // The fallback ensures at least one font, which FontFor needs when it reads the last entry.
  if (fonts_.empty()) {
    log::Info("UI font {} not found; using the built-in font", kFontFile);
    fonts_.push_back({13.0f, io.Fonts->AddFontDefault()});
  }
  backendReady_ = ImGui_ImplOpenGL3_Init("#version 330 core");
  ImGui::SetCurrentContext(previous);
  if (!backendReady_) {
    log::Error("UI drawing could not start its OpenGL back-end");
    failed_ = true;
  }
  return backendReady_;
}

void UiDrawer::BeginFrame(UiSystem& ui) {
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  if (!window) return;
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  // A window without area, such as a minimised one, keeps the last size, so the layout does not
  // collapse.
  if (w > 0 && h > 0) ui.SetScreenSize({static_cast<float>(w), static_cast<float>(h)});
}

// Prefers shrinking a larger font to enlarging a smaller one, which would blur: 20 pixels uses the
// 32 font. Beyond the largest, as with 80, the 64 font is enlarged.
ImFont* UiDrawer::FontFor(float pixels) const {
  for (const Font& f : fonts_)
    if (f.size >= pixels) return f.font;
  return fonts_.back().font;
}

// Uploads on first use and then finds the texture by picture id. Needs a current GL context and a
// non-null picture.
void* UiDrawer::TextureOf(const std::shared_ptr<Picture>& picture) {
  auto it = textures_.find(picture->id());
  if (it == textures_.end()) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Rows are tightly packed, and the alignment may have been changed by other GL code.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture->width(), picture->height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, picture->pixels().data());
    it = textures_.emplace(picture->id(), Texture{picture, id}).first;
  }
  // ImGui carries the texture as an opaque pointer, and its OpenGL back-end turns it back into the
  // GL name.
  return reinterpret_cast<void*>(static_cast<std::uintptr_t>(it->second.id));
}

// Must run before the frame's draw list is filled, so that no queued command refers to a deleted
// texture.
void UiDrawer::DropUnusedTextures() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.picture.expired()) {
      glDeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

void UiDrawer::DrawImage(ImDrawList& list, const Image& image, const Rect& rect) {
  const glm::vec4 colour = image.effectiveColor();
  if (colour.a <= 0) return;
  const ImU32 col = ToColour(colour);
  const Rect d = image.drawRect(rect);
  // An empty rect has nothing to show and would make the uv mapping divide by zero.
  if (d.width <= 0 || d.height <= 0) return;
  void* texture = image.picture ? TextureOf(image.picture) : nullptr;
  // Coordinates are relative to the full draw rect and not to the filled part, so a partial fill
  // crops the picture where it would otherwise squeeze it: a fill over the left half runs from u 0
  // to 0.5.
  auto uv = [&](const glm::vec2& p) { return ImVec2((p.x - d.x) / d.width, (p.y - d.y) / d.height); };

  if (image.fillMethod == Image::FillMethod::Radial360) {
    const std::vector<glm::vec2> fan = image.radialFan(rect);
    if (fan.size() < 3) return;
    if (!texture) {
      // The first point is shared by every triangle, so 5 points make 3 triangles.
      for (std::size_t i = 1; i + 1 < fan.size(); ++i)
        list.AddTriangleFilled(V(fan[0]), V(fan[i]), V(fan[i + 1]), col);
      return;
    }
    list.PushTextureID(texture);
    const int triangles = static_cast<int>(fan.size()) - 2;
    // The reservation must match what is written. Each PrimVtx adds one vertex and one index, so 3
    // triangles take 9 of both.
    list.PrimReserve(triangles * 3, triangles * 3);
    for (std::size_t i = 1; i + 1 < fan.size(); ++i) {
      list.PrimVtx(V(fan[0]), uv(fan[0]), col);
      list.PrimVtx(V(fan[i]), uv(fan[i]), col);
      list.PrimVtx(V(fan[i + 1]), uv(fan[i + 1]), col);
    }
    // Restores the previous texture, which the text and plain fills that follow depend on.
    list.PopTextureID();
    return;
  }
  const Rect f = image.filledRect(rect);
  if (f.width <= 0 || f.height <= 0) return;
  // An image turned about the screen's axis (a spinning icon) is drawn as a quad about its centre;
  // layout ignores the turn, so its rect stays where it was laid out.
  const float spin = glm::radians(image.transform().eulerAngles().z);
  // The sine alone would miss a half turn, where it is near 0 but the cosine is -1. Full turns
  // take the plain path below.
  if (std::abs(std::sin(spin)) > 1e-4f || std::cos(spin) < 0) {
    const glm::vec2 centre = f.center();
    const float s = std::sin(spin), c = std::cos(spin);
    // Positive angles turn anticlockwise as seen on a y-down screen.
    auto turn = [&](glm::vec2 p) {
      p -= centre;
      // At 90 degrees the offset (10, 0) becomes (0, -10), so a point on the right moves to the
      // top.
      return V(centre + glm::vec2(p.x * c + p.y * s, -p.x * s + p.y * c));
    };
    const glm::vec2 tl = f.min(), br = f.max(), tr{br.x, tl.y}, bl{tl.x, br.y};
    // The uv values come from the unturned corners, so the picture turns with the quad.
    if (texture)
      list.AddImageQuad(texture, turn(tl), turn(tr), turn(br), turn(bl), uv(tl), uv(tr), uv(br), uv(bl), col);
    else
      list.AddQuadFilled(turn(tl), turn(tr), turn(br), turn(bl), col);
    return;
  }
  if (texture)
    list.AddImage(texture, V(f.min()), V(f.max()), uv(f.min()), uv(f.max()), col);
  else
    list.AddRectFilled(V(f.min()), V(f.max()), col);
}

namespace {

// Lines (and wrapped pieces of lines) of a text, each aligned on its own.
struct Line {
  // Both point into the string given to LayOut, which must outlive the layout and stay unchanged.
  const char *begin, *end;
  float width;
};
struct TextLayout {
  std::vector<Line> lines;
  glm::vec2 origin;  // top-left of the block
  float column;      // 0 left, 0.5 centre, 1 right
};

TextLayout LayOut(ImFont* font, float size, const Text& text, const std::string& content, const Rect& area) {
  std::vector<Line> lines;
  const char* s = content.data();
  const char* const end = s + content.size();
  // Including the end position gives an empty text one empty line, and "a" followed by a newline
  // two lines. DrawCaret relies on there being a last line.
  while (s <= end) {
    const char* lineEnd = std::find(s, end, '\n');
    const char* piece = s;
    do {
      const char* pieceEnd = lineEnd;
      if (text.wrap && area.width > 0) {
        // The first argument is the ratio of the wanted size to the size the font was loaded at.
        pieceEnd = font->CalcWordWrapPositionA(size / font->FontSize, piece, lineEnd, area.width);
        // When not even one character fits, one byte is taken anyway, or the loop would never end.
        if (pieceEnd == piece) pieceEnd = std::min(lineEnd, piece + 1);
      }
      lines.push_back({piece, pieceEnd, font->CalcTextSizeA(size, FLT_MAX, 0, piece, pieceEnd).x});
      // Spaces at a wrap are dropped so that the next piece does not start indented.
      piece = pieceEnd;
      while (piece < lineEnd && *piece == ' ') ++piece;
    } while (piece < lineEnd);
    s = lineEnd + 1;
  }
  float widest = 0;
  for (const Line& l : lines) widest = std::max(widest, l.width);
  const glm::vec2 block{widest, size * static_cast<float>(lines.size())};
  // The remainder picks the column: an alignment value of 5 gives 2, so 1.0, the right edge.
  const float column = static_cast<float>(static_cast<int>(text.alignment) % 3) * 0.5f;
  return {std::move(lines), text.AlignedOrigin(area, block), column};
}

}  // namespace

void UiDrawer::DrawText(ImDrawList& list, const Text& text, const Rect& area, float scale) {
  if (text.text.empty()) return;
  const glm::vec4 colour = text.effectiveColor();
  if (colour.a <= 0) return;
  const float size = std::max(1.0f, text.fontSize * scale);
  ImFont* font = FontFor(size);
  const TextLayout layout = LayOut(font, size, text, text.text, area);
  const ImU32 col = ToColour(colour);
  float y = layout.origin.y;
  for (const Line& l : layout.lines) {
    // Each line is aligned by its own width: a 60 pixel line centred in 200 starts 70 in. Just the
    // height comes from the block's origin.
    const float x = area.x + (area.width - l.width) * layout.column;
    // An empty line draws nothing but still moves down one line.
    if (l.end > l.begin) list.AddText(font, size, ImVec2(x, y), col, l.begin, l.end);
    y += size;
  }
}

// Lays out the typed string and not the one the Text holds, so the caret follows the input even
// where the two differ. It stands one pixel after the end of the last line.
void UiDrawer::DrawCaret(ImDrawList& list, const Text& text, const std::string& typed, const Rect& area,
                         float scale) {
  const glm::vec4 colour = text.color;
  if (colour.a <= 0) return;
  const float size = std::max(1.0f, text.fontSize * scale);
  ImFont* font = FontFor(size);
  const TextLayout layout = LayOut(font, size, text, typed, area);
  const Line& last = layout.lines.back();
  const float x = area.x + (area.width - last.width) * layout.column + last.width + 1;
  const float top = layout.origin.y + size * static_cast<float>(layout.lines.size() - 1);
  const float thickness = std::max(1.0f, size * 0.08f);
  list.AddRectFilled(ImVec2(x, top + size * 0.1f), ImVec2(x + thickness, top + size * 0.95f),
                     ToColour(colour));
}

void UiDrawer::Draw(UiSystem& ui) {
  if (!Ready()) return;
  ContextScope scope(context_);
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  int w = 0, h = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(window, &w, &h);
  SDL_GL_GetDrawableSize(window, &dw, &dh);
  // Leaving before NewFrame keeps NewFrame and Render paired, and avoids dividing by zero below.
  if (w <= 0 || h <= 0) return;
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(static_cast<float>(w), static_cast<float>(h));
  // On a high-density display a 1280 wide window may have 2560 pixels, giving a scale of 2. Layout
  // stays in window units while glyphs and edges land on real pixels.
  io.DisplayFramebufferScale =
      ImVec2(static_cast<float>(dw) / static_cast<float>(w), static_cast<float>(dh) / static_cast<float>(h));
  // ImGui requires a positive time step, and the clock may report 0.
  io.DeltaTime = std::max(engine_.clock().unscaledDeltaTime(), 1e-4f);

  DropUnusedTextures();
  ImGui_ImplOpenGL3_NewFrame();
  ImGui::NewFrame();
  ImDrawList& list = *ImGui::GetBackgroundDrawList();
  const InputField* editing = ui.focused();
  const Text* caretText = editing && editing->caretShown() ? editing->textComponent.get() : nullptr;
  for (Canvas* canvas : ui.canvases()) {
    const float scale = canvas->scaleFactor();
    ForEachLaidOut(*canvas, [&](GameObject& o, const Rect& rect) {
      for (const auto& c : o.components()) {
        // A disabled component is not drawn, but the walk still goes on to the object's children.
        if (!c->enabled() || c->destroyRequested()) continue;
        if (const auto* image = dynamic_cast<const Image*>(c.get()))
          DrawImage(list, *image, rect);
        else if (const auto* text = dynamic_cast<const Text*>(c.get())) {
          DrawText(list, *text, rect, scale);
          // The caret is drawn right after its text, so it lies above it. When no caret is due,
          // caretText is null and matches nothing.
          if (text == caretText) DrawCaret(list, *text, editing->text, rect, scale);
        }
      }
    });
  }
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace truck
