/*
 * Presses a canvas button and checks that an object named MediationDebugger, absent until then,
 * exists one frame later. The component sits on the button's own object in one pass and on a
 * separate object holding a reference to the button in the other.
 */
#include <gmock/gmock.h>

#include "ads/MediationDebuggerButton.h"
#include "platform/sdk/AdMediation.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

class MediationDebuggerButtonTest : public EngineTest {};

TEST_F(MediationDebuggerButtonTest, AClickOpensTheSdksDebuggerFromItsOwnButtonOrTheOneSet) {
  for (const bool own : {true, false}) {
    SCOPED_TRACE(own ? "its own button" : "a button set in the scene");
    // Without a fresh engine, the debugger opened by the first pass would already be there when
    // the second checks for its absence.
    Restart(GameAssets());
    GameObject& canvas = Make("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& button = Make("DebugButton");
    button.transform().SetParent(&canvas.transform());
    Button& widget = button.AddComponent<Button>();
    GameObject& holder = own ? button : Make("Debug");
    if (!own) {
      // The holder stays inactive until the reference is assigned, so its activation finds the
      // button already set.
      holder.SetActive(false);
      holder.AddComponent<MediationDebuggerButton>().button = widget;
      holder.SetActive(true);
    } else {
      holder.AddComponent<MediationDebuggerButton>();
    }
    EXPECT_EQ(FindGameObject("MediationDebugger"), nullptr);
    ASSERT_TRUE(Ui::Click("Canvas/DebugButton"));
    Frames(1);
    EXPECT_NE(FindGameObject("MediationDebugger"), nullptr);
  }
}

}  // namespace
}  // namespace truck::testing
