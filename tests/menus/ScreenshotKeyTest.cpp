// The screenshot key: F12 saves "<counter>.png" and counts up, the operation counts up first, and the
// counter lives in the store as "ssNo".
#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "menus/ScreenshotKey.h"
#include "platform/store/Prefs.h"
#include "support/EngineFixture.h"
#include "support/KeyScript.h"

namespace truck::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ScreenshotKeyTest : public EngineTest {
 public:
  // The key component, writing a small file wherever it is asked to save the frame.
  ScreenshotKey& Place() {
    // The engine takes ownership of the script, so a plain pointer is kept for queuing keys. Place
    // has to run before Tap, which uses that pointer.
    auto script = std::make_unique<KeyScript>();
    keys_ = script.get();
    engine().SetInputSource(std::move(script));
    ScreenshotKey& key = Make("Screenshots").AddComponent<ScreenshotKey>();
    key.folder = pictures.path().string();
    key.capture = [](const std::filesystem::path& file) { std::ofstream(file) << "png"; };
    return key;
  }
  // Press and release get a frame each, so the next Tap counts as a new press.
  void Tap(Key key) {
    keys_->Queue(key, true);
    Frames(1);
    keys_->Queue(key, false);
    Frames(1);
  }
  std::vector<std::string> Saved() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(pictures.path()))
      names.push_back(entry.path().filename().string());
    // Directory order is not fixed, so the names are sorted. They sort as text, which would put
    // 10.png before 2.png.
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir pictures;

 private:
  KeyScript* keys_ = nullptr;
};

// The first press saves 0 and counts to 1, the second saves 1 and counts to 2, so the stored
// number is the next name to use.
TEST_F(ScreenshotKeyTest, TwoPressesOnAFreshInstallSaveZeroAndOne) {
  ScreenshotKey& key = Place();
  Tap(Key::F12);
  Tap(Key::F12);
  EXPECT_THAT(Saved(), ElementsAre("0.png", "1.png"));
  EXPECT_EQ(Prefs::GetInt("ssNo"), 2);
  EXPECT_EQ(key.screenshotNumber, 2);
}

TEST_F(ScreenshotKeyTest, TheKeyGoesOnFromTheStoredCounter) {
  Prefs::SetInt("ssNo", 7);
  Place();
  Frames(1);
  Tap(Key::F12);
  EXPECT_THAT(Saved(), ElementsAre("7.png"));
  EXPECT_EQ(Prefs::GetInt("ssNo"), 8);
}

TEST_F(ScreenshotKeyTest, HoldingTheKeySavesOnePicture) {
  Place();
  Tap(Key::F12);
  Frames(5);
  EXPECT_THAT(Saved(), ElementsAre("0.png"));
}

TEST_F(ScreenshotKeyTest, TheDevelopersLKeyTakesNone) {
  Place();
  Tap(Key::L);
  EXPECT_THAT(Saved(), IsEmpty());
  // The default of -1 tells a counter that was never stored from one stored as 0.
  EXPECT_EQ(Prefs::GetInt("ssNo", -1), -1);
}

// Starting from 0, each call counts first and saves 1 and then 2. The key saves before it counts,
// so it writes 2.png over the existing file and leaves the counter at 3.
TEST_F(ScreenshotKeyTest, TheOperationCountsUpBeforeSaving) {
  ScreenshotKey& key = Place();
  Frames(1);
  key.TakeScreenshot();
  key.TakeScreenshot();
  EXPECT_THAT(Saved(), ElementsAre("1.png", "2.png"));
  EXPECT_EQ(Prefs::GetInt("ssNo"), 2);
  Tap(Key::F12);  // the key saves under the counter as it stands
  EXPECT_THAT(Saved(), ElementsAre("1.png", "2.png"));
  EXPECT_EQ(Prefs::GetInt("ssNo"), 3);
}

// Without a capture function no file appears, yet the counter goes from 0 to 1, so the numbers in
// a folder may have gaps.
TEST_F(ScreenshotKeyTest, HeadlessNothingIsWrittenButTheCounterStillCounts) {
  ScreenshotKey& key = Place();
  key.capture = nullptr;
  Tap(Key::F12);
  EXPECT_THAT(Saved(), IsEmpty());
  EXPECT_EQ(Prefs::GetInt("ssNo"), 1);
}

}  // namespace
}  // namespace truck::testing
