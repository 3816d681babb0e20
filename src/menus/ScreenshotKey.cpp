/*
 * Takes a screenshot in two steps, spread over two frames. Save asks the renderer for a picture
 * and remembers the wanted file, and the next Update renames what the renderer wrote. When capture
 * is set it replaces both steps and gets the final path at once. The counter is written to the
 * preferences after each shot, so numbering goes on in the next run.
 */
#include "menus/ScreenshotKey.h"

#include <string>
#include <system_error>
#include <utility>

#include "menus/PicturesFolder.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/object/Registry.h"
#include "platform/render/RenderSystem.h"
#include "platform/store/Prefs.h"

namespace truck {

namespace {
constexpr const char* kCounterKey = "ssNo";
}  // namespace

void ScreenshotKey::Start() {
  screenshotNumber = Prefs::GetInt(kCounterKey, 0);
}

void ScreenshotKey::Update() {
  // Comes before the key test, so the last picture is moved before a new Save replaces pending_.
  MovePendingShot();
  if (!Input::Current().GetKeyDown(Key::F12)) return;
  Save(screenshotNumber);
  screenshotNumber += 1;
  Prefs::SetInt(kCounterKey, screenshotNumber);
}

void ScreenshotKey::TakeScreenshot() {
  // Reads the store and not the field, so it also works before Start has run: with 5 stored it
  // saves "6.png".
  screenshotNumber = Prefs::GetInt(kCounterKey, 0) + 1;
  Save(screenshotNumber);
  Prefs::SetInt(kCounterKey, screenshotNumber);
}

std::filesystem::path ScreenshotKey::Folder() const {
  if (!folder.empty()) return folder;
  const std::filesystem::path data = Engine::Current().options().dataDir;
  return PicturesFolder(data.empty() ? std::filesystem::current_path() : data);
}

void ScreenshotKey::Save(int number) {
  const std::filesystem::path file = Folder() / (std::to_string(number) + ".png");
  if (capture) {
    capture(file);
    return;
  }
  RenderSystem* renderer = RenderSystem::Current();
  if (!renderer) {
    log::Info("screenshot: no window to take {} from", file.string());
    return;
  }
  // The renderer names its pictures itself; the one it writes at the end of this frame is renamed on
  // the next.
  renderer->SaveScreenshot(file.parent_path());
  pending_ = file;
}

void ScreenshotKey::MovePendingShot() {
  if (pending_.empty()) return;
  // Emptied up front, so a request is tried once, whichever way this method ends.
  const std::filesystem::path wanted = std::exchange(pending_, {});
  const RenderSystem* renderer = RenderSystem::Current();
  const std::filesystem::path written = renderer ? renderer->lastScreenshot() : std::filesystem::path();
  // The renderer picks the file name, so only the folder can show that its last picture belongs to
  // this request.
  if (written.empty() || written.parent_path() != wanted.parent_path()) {
    log::Error("screenshot: {} was not written", wanted.string());
    return;
  }
  std::error_code ec;
  // With an error code a failed rename does not throw; it is logged and the picture keeps the
  // renderer's name.
  std::filesystem::rename(written, wanted, ec);
  if (ec) {
    log::Error("screenshot: cannot move {} to {}: {}", written.string(), wanted.string(), ec.message());
    return;
  }
  log::Info("screenshot: {}", wanted.string());
}

TRUCK_COMPONENT(ScreenshotKey) {
  type.Field("screenshotNumber", &ScreenshotKey::screenshotNumber)
      .Field("folder", &ScreenshotKey::folder)
      .Op("TakeScreenshot", &ScreenshotKey::TakeScreenshot);
}

}  // namespace truck
