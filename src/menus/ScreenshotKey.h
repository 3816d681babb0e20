#pragma once
// Saves numbered screenshots: F12 saves the frame as "<n>.png" with n the stored counter "ssNo" (0 on a
// fresh install) and then counts it up; TakeScreenshot counts up first and saves under the new number.
// The pictures go to `folder`, or when that is empty to the user's pictures folder (PicturesFolder.h)
// with the game's data folder as the last resort. Place it on an object that lives for the whole run.
#include <filesystem>
#include <functional>
#include <string>

#include "platform/object/Component.h"

namespace truck {

class ScreenshotKey : public Component {
 public:
  int screenshotNumber = 0;  // read from "ssNo" on the first frame
  std::string folder;

  // Writes the frame being drawn to the file. Empty: the renderer does it at the end of the frame
  // (headless there is no frame, and nothing is written).
  std::function<void(const std::filesystem::path& file)> capture;

  void Start() override;
  void Update() override;
  void TakeScreenshot();

  std::filesystem::path Folder() const;

 private:
  void Save(int number);
  void MovePendingShot();

  std::filesystem::path pending_;  // the renderer's next picture goes here
};

}  // namespace truck
