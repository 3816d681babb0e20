#pragma once
// The game's window and its OpenGL 3.3 core context (SDL2; GL functions through libepoxy). Input events
// are polled by the input devices, not here; they may forward window events to HandleEvent. Present()
// ends each frame the way the application asks: the screen saver held off while it wants the screen on,
// and the frame rate capped at its target.
//
// Without a display, set SDL_VIDEODRIVER=offscreen before Create: SDL then renders through EGL.
#include <SDL2/SDL.h>

#include <glm/glm.hpp>
#include <memory>
#include <string>

namespace truck {

class Application;

struct WindowSettings {
  std::string title = "Game";
  int width = 1280;
  int height = 720;
  bool resizable = true;
  bool fullscreen = false;  // desktop-resolution fullscreen
  bool vsync = true;
};

class Window {
 public:
  // nullptr, with the reason logged, when there is no video device or no GL 3.3 core context.
  static std::unique_ptr<Window> Create(const WindowSettings& settings);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  SDL_Window* sdl() const { return window_; }
  SDL_GLContext context() const { return context_; }
  // The size in pixels of what GL draws into (may differ from the window size on high-DPI screens).
  glm::ivec2 drawableSize() const;

  void SetFullscreen(bool fullscreen);
  bool fullscreen() const { return fullscreen_; }
  // Some drivers refuse to change the swap interval (harmless); vsync() reports what was asked.
  void SetVsync(bool vsync);
  bool vsync() const { return vsync_; }
  void SetTitle(const std::string& title);

  void Swap();
  // Swaps, keeps the screen saver off while app.keepScreenOn() (on again once it is not), then sleeps out
  // what is left of this frame's share of a second under app.targetFrameRate() (no cap when <= 0).
  void Present(const Application& app);

  // Window events (resize, close); returns true if the event was about this window.
  bool HandleEvent(const SDL_Event& event);
  bool closeRequested() const { return closeRequested_; }

 private:
  Window(SDL_Window* window, SDL_GLContext context, const WindowSettings& settings);
  SDL_Window* window_;
  SDL_GLContext context_;
  bool fullscreen_;
  bool vsync_;
  bool closeRequested_ = false;
  double lastFrameEnd_ = -1;  // seconds on the steady clock; the frame-rate cap's last deadline
};

}  // namespace truck
