// The end of a windowed frame: the screen saver follows the application's keep-screen-on wish, told to
// SDL as the wish changes.
#include "RenderFixture.h"

namespace truck::testing {
namespace {

TEST_F(RenderTest, TheScreenSaverIsHeldOffWhileTheAppKeepsTheScreenOn) {
  SDL_EnableScreenSaver();
  for (const bool on : {true, true, false, true, false}) {
    SCOPED_TRACE(on ? "kept on" : "let go");
    engine().app().SetKeepScreenOn(on);
    Frames();
    EXPECT_EQ(static_cast<bool>(SDL_IsScreenSaverEnabled()), !on);
  }
}

}  // namespace
}  // namespace truck::testing
