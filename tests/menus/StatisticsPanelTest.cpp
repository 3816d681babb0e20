// The statistics panel as the menu scene holds it, filled from the stored progress when opened.
#include <gmock/gmock.h>

#include <functional>

#include "core/CoinWallet.h"
#include "core/ProgressKeys.h"
#include "menus/StatisticsPanel.h"
#include "platform/store/Prefs.h"
#include "platform/ui/UiSystem.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

// Loads a small menu scene with a wallet and the statistics panel prefab, writes progress into the
// store, opens the panel and compares its texts. Each Stored case carries a function that writes
// the progress and the five strings expected for it. The scene is built in the fixture's
// constructor, before the case writes anything, so the right numbers appear only if the panel
// reads the store when it opens. The checks follow Open without a frame in between, so the texts
// must be filled in by that call itself.
const Json kScene = Json::parse(R"([
  {"name": "Wallet", "components": [{"type": "CoinWallet"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Stats", "prefab": "Menu/StatsPanel"}]}
])");

struct Stored {
  const char* name;
  // Kept as a function so that the writing happens inside the test, with the engine running, and
  // not when the cases are registered.
  std::function<void()> write;
  const char* trucks;
  const char* levels;
  const char* distance;
  const char* earned;
  const char* worth;
};

// GoogleTest finds this by argument type and prints the case's name for the parameter.
void PrintTo(const Stored& s, std::ostream* os) {
  *os << s.name;
}

class Statistics : public EngineTest, public ::testing::WithParamInterface<Stored> {
 public:
  Statistics() { BuildActiveScene("MainMenu", kScene); }
  StatisticsPanel& stats() {
    return *world().Find("Canvas")->transform().Find("Stats")->gameObject().GetComponent<StatisticsPanel>();
  }
  GameObject& Panel() { return *stats().panel; }
  // The row is the name of an object under Box, so "TrucksOwned" reads the text at
  // Box/TrucksOwned/Value.
  std::string Value(const std::string& row) {
    return Panel().transform().Find("Box/" + row + "/Value")->gameObject().GetComponent<Text>()->text;
  }
};

TEST_P(Statistics, OpeningThePanelSumsUpTheStoredProgress) {
  const Stored& s = GetParam();
  EXPECT_FALSE(Panel().activeInHierarchy()) << "the panel starts hidden";
  s.write();
  stats().Open();  // bound to a button of the main menu by the scene
  EXPECT_TRUE(Panel().activeInHierarchy());
  // Text is compared, not numbers, so padding, decimals and the unit count too. Trucks and levels
  // show one more than what is stored, padded to two digits: four bought trucks give "05", and an
  // empty store gives "01" for both.
  EXPECT_EQ(Value("TrucksOwned"), s.trucks);
  EXPECT_EQ(Value("LevelsCompleted"), s.levels);
  EXPECT_EQ(Value("DistanceTravelled"), s.distance);
  EXPECT_EQ(Value("TotalMoneyEarned"), s.earned);
  EXPECT_EQ(Value("CompanyWorth"), s.worth);

  ASSERT_TRUE(Ui::Click("Canvas/Stats/Box/Close"));
  EXPECT_FALSE(Panel().activeInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(Store, Statistics,
                         ::testing::Values(Stored{"Empty", [] {}, "01", "01", "0.00 KM", "0", "0"},
                                           Stored{"Played",
                                                  [] {
                                                    // Four trucks bought among 0..9; a key that is not 1 and
                                                    // a truck past 9 do not count.
                                                    for (int truck : {1, 3, 5, 9, 10})
                                                      Prefs::SetInt(keys::Vehicle(truck), 1);
                                                    Prefs::SetInt(keys::Vehicle(2), 2);
                                                    // Shown as "12", one above the stored number.
                                                    Prefs::SetInt(keys::LevelsUnlocked, 11);
                                                    // Divided by 1000 and rounded to two decimals:
                                                    // 12.3456 becomes "12.35 KM".
                                                    Prefs::SetFloat(keys::DistanceTravelled, 12345.6f);
                                                    Prefs::SetInt(keys::GameEarnings, 56000);
                                                    CoinWallet::SetBalance(1234);
                                                  },
                                                  "05", "12", "12.35 KM", "56000", "1234"},
                                           Stored{"Long career",
                                                  [] {
                                                    // Nine bought trucks and the one counted without a
                                                    // key make "10".
                                                    for (int truck = 1; truck <= 9; ++truck)
                                                      Prefs::SetInt(keys::Vehicle(truck), 1);
                                                    // Gives "100": two digits are the least shown, not a
                                                    // limit.
                                                    Prefs::SetInt(keys::LevelsUnlocked, 99);
                                                    // 0.999 rounds up to "1.00 KM".
                                                    Prefs::SetFloat(keys::DistanceTravelled, 999.0f);
                                                    Prefs::SetInt(keys::GameEarnings, 7);
                                                    CoinWallet::SetBalance(
                                                        -40);  // a toll can leave it below 0
                                                  },
                                                  "10", "100", "1.00 KM", "7", "-40"}),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           // GoogleTest does not accept spaces in test names, so "Long career"
                           // becomes "Longcareer".
                           std::erase(name, ' ');
                           return name;
                         });

}  // namespace
}  // namespace truck::testing
