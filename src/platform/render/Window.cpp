/*
 * Opens an SDL window with an OpenGL context and ends each frame with a swap, a screen saver
 * update and an optional sleep. Create either returns a window whose context is current or undoes
 * each step it had taken and returns null. Present carries its deadline from frame to frame in
 * lastFrameEnd_, so the cap holds on average and not just per frame.
 */
#include "platform/render/Window.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/app/Application.h"
#include "platform/log/Log.h"

namespace truck {

std::unique_ptr<Window> Window::Create(const WindowSettings& settings) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    log::Error("window: no video available: {}", SDL_GetError());
    return nullptr;
  }
  // SDL reads these attributes when the window and context are created, so they must be set before
  // both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* window =
      SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       std::max(settings.width, 1), std::max(settings.height, 1), flags);
  if (!window) {
    log::Error("window: cannot create a {}x{} OpenGL window: {}", settings.width, settings.height,
               SDL_GetError());
    // SDL counts subsystem initialisations, so each failure from here on must give back the one
    // taken above.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    log::Error("window: no OpenGL 3.3 core context: {}", SDL_GetError());
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  // The epoxy version query and glGetString below need a current context.
  SDL_GL_MakeCurrent(window, context);
  // epoxy reports major * 10 + minor, so 33 is 3.3.
  if (epoxy_gl_version() < 33) {
    log::Error("window: OpenGL {}.{} is too old (3.3 core needed)", epoxy_gl_version() / 10,
               epoxy_gl_version() % 10);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  log::Info("window: {}x{}, OpenGL {} on {}", settings.width, settings.height,
            reinterpret_cast<const char*>(glGetString(GL_VERSION)),
            reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  // The constructor is private, which rules out std::make_unique.
  auto w = std::unique_ptr<Window>(new Window(window, context, settings));
  // The swap interval belongs to the current context, so this comes after MakeCurrent.
  w->SetVsync(settings.vsync);
  return w;
}

Window::Window(SDL_Window* window, SDL_GLContext context, const WindowSettings& settings)
    : window_(window), context_(context), fullscreen_(settings.fullscreen), vsync_(settings.vsync) {}

// Undoes Create in reverse order. GL objects have to be freed before this, while the context still
// exists.
Window::~Window() {
  SDL_GL_MakeCurrent(window_, nullptr);
  SDL_GL_DeleteContext(context_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 Window::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

void Window::SetFullscreen(bool fullscreen) {
  // On failure fullscreen_ keeps its old value, so fullscreen() still tells the mode in force.
  if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    log::Error("window: cannot {} fullscreen: {}", fullscreen ? "enter" : "leave", SDL_GetError());
    return;
  }
  fullscreen_ = fullscreen;
}

void Window::SetVsync(bool vsync) {
  vsync_ = vsync;
  // Adaptive vsync first; some drivers (Xvfb) refuse any change, which is harmless.
  if (vsync && SDL_GL_SetSwapInterval(-1) == 0) return;
  SDL_GL_SetSwapInterval(vsync ? 1 : 0);
}

void Window::SetTitle(const std::string& title) {
  SDL_SetWindowTitle(window_, title.c_str());
}

void Window::Swap() {
  SDL_GL_SwapWindow(window_);
}

void Window::Present(const Application& app) {
  Swap();

  // Equal values mean a mismatch: the screen should stay on while the saver is enabled, or the
  // reverse. SDL is called just on a change.
  if (app.keepScreenOn() == static_cast<bool>(SDL_IsScreenSaverEnabled())) {
    if (app.keepScreenOn())
      SDL_DisableScreenSaver();
    else
      SDL_EnableScreenSaver();
  }

  // The frame-rate cap: sleep out what is left of this frame's share of a second.
  const double now =
      std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  const int fps = app.targetFrameRate();
  // The time is recorded even without a cap, so a cap switched on later counts from the latest
  // frame.
  if (fps <= 0 || lastFrameEnd_ < 0) {
    lastFrameEnd_ = now;
    return;
  }
  const double period = 1.0 / fps;
  // At 50 fps the period is 20 ms. A frame ready 12 ms after the last deadline sleeps 8; one ready
  // at 25 ms does not sleep and the next is due at 40; one ready at 45 ms restarts the count
  // there.
  double deadline = lastFrameEnd_ + period;
  if (now > deadline + period) deadline = now;  // far behind: start afresh rather than rush to catch up
  if (deadline > now) std::this_thread::sleep_for(std::chrono::duration<double>(deadline - now));
  // The deadline is stored, not the waking time, so oversleeping does not add up over frames.
  lastFrameEnd_ = deadline;
}

bool Window::HandleEvent(const SDL_Event& event) {
  // An event for another window is refused, so the caller can pass it on.
  if (event.type != SDL_WINDOWEVENT || event.window.windowID != SDL_GetWindowID(window_)) return false;
  if (event.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested_ = true;
  // Sizes are read from SDL each frame, so resizes need no bookkeeping here.
  return true;
}

}  // namespace truck
