#pragma once
// Draws the canvases in a window with Dear ImGui's draw lists and its OpenGL 3 back-end. Only the
// drawing is ImGui's: no ImGui widgets or input. It draws into whatever GL window and context the
// renderer made current, so it needs nothing from the renderer but to have drawn first; with no
// current context it draws nothing.
//
// Text uses DejaVu Sans (fonts-dejavu-core) rasterised at a few sizes and scaled from the nearest
// larger one; without that file, ImGui's built-in font (one line logged).
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct ImGuiContext;
struct ImFont;
struct ImDrawList;

namespace truck {

class Engine;
class UiSystem;
class Picture;
class Image;
class Text;
struct Rect;

class UiDrawer {
 public:
  static constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

  explicit UiDrawer(Engine& engine);
  ~UiDrawer();
  UiDrawer(const UiDrawer&) = delete;
  UiDrawer& operator=(const UiDrawer&) = delete;

  // Takes the screen size from the current window.
  void BeginFrame(UiSystem& ui);
  void Draw(UiSystem& ui);

 private:
  bool Ready();
  void DrawImage(ImDrawList& list, const Image& image, const Rect& rect);
  void DrawText(ImDrawList& list, const Text& text, const Rect& area, float scale);
  // A focused field's caret: a bar after `typed` laid out as `text` would lay it out.
  void DrawCaret(ImDrawList& list, const Text& text, const std::string& typed, const Rect& area, float scale);
  ImFont* FontFor(float pixels) const;
  void* TextureOf(const std::shared_ptr<Picture>& picture);
  void DropUnusedTextures();

  Engine& engine_;
  ImGuiContext* context_ = nullptr;
  bool backendReady_ = false;
  bool failed_ = false;
  struct Font {
    float size;
    ImFont* font;
  };
  std::vector<Font> fonts_;
  struct Texture {
    std::weak_ptr<Picture> picture;
    unsigned id;
  };
  std::unordered_map<std::uint64_t, Texture> textures_;
};

}  // namespace truck
