// The player profile from its prefab, placed in a menu with a card that shows the stored profile.
#include <gmock/gmock.h>

#include <set>
#include <string>

#include "core/ProgressKeys.h"
#include "core/ProgressStore.h"
#include "menus/PlayerProfile.h"
#include "menus/ProfileName.h"
#include "platform/store/Prefs.h"
#include "platform/ui/UiSystem.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

// The card lies outside the profile prefab, and the component reaches it through the four paths
// given here. The text "placeholder" differs from an empty name, so a test can tell that the card
// was really written.
const Json kScene = Json::parse(R"([
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Card", "children": [
      {"name": "PlayerName", "components": [{"type": "Text", "text": "placeholder"}]},
      {"name": "PlayerPicture", "components": [{"type": "Image"}]},
      {"name": "CompanyName", "components": [{"type": "Text", "text": "placeholder"}]},
      {"name": "CompanyLogo", "components": [{"type": "Image"}]}]},
    {"name": "Profile", "prefab": "Menu/ProfilePanel", "components": [{"type": "PlayerProfile",
      "menuPlayerName": "Canvas/Card/PlayerName", "menuPlayerPicture": "Canvas/Card/PlayerPicture",
      "menuCompanyName": "Canvas/Card/CompanyName", "menuCompanyLogo": "Canvas/Card/CompanyLogo"}]}]}
])");

// Ends in a slash so that a child's name can be appended directly.
constexpr const char* kBox = "Canvas/Profile/Panel/Box/";
// The marker time in frames at 60 frames a second; two seconds make 120.
constexpr int kMarkerFrames = static_cast<int>(PlayerProfile::kMarkerSeconds * 60);

// The constructor builds the menu, so a test starts with the scene in place. The component is
// looked up again on each call and not kept, because one test unloads the scene and calls Build a
// second time, which would leave a kept pointer stale.
class Profile : public EngineTest {
 public:
  Profile() { Build(); }
  void Build() { BuildActiveScene("MainMenu", kScene); }
  PlayerProfile& profile() { return *world().Find("Canvas/Profile")->GetComponent<PlayerProfile>(); }
  // Taken from the component's own reference, since the panel is hidden at first and world().Find
  // does not return hidden objects.
  GameObject& Panel() { return *profile().panel; }
  InputField& PlayerField() { return *profile().playerNameField; }
  InputField& CompanyField() { return *profile().companyNameField; }
  std::string Card(const std::string& child) {
    return world().Find("Canvas/Card/" + child)->GetComponent<Text>()->text;
  }
  PicturePtr CardPicture(const std::string& child) {
    return world().Find("Canvas/Card/" + child)->GetComponent<Image>()->picture;
  }
  bool Click(const std::string& inBox) { return Ui::Click(kBox + inBox); }
  // The markers up, by name, with the message.
  std::set<std::string> MarkersShown() {
    // world().Find skips hidden objects, so a marker that is found is a marker that is shown.
    std::set<std::string> shown;
    for (const char* name : {"PlayerNameMarker", "CompanyNameMarker", "PlayerPictureMarker",
                             "CompanyLogoMarker", "IncompleteMessage"})
      if (world().Find(std::string(kBox) + name)) shown.insert(name);
    return shown;
  }
  // Takes an index from 0, while the scene names its slots from 1: slot 4 looks for Slot5.
  bool Highlighted(const std::string& gallery, int slot) {
    return world().Find(std::string(kBox) + gallery + "/Slot" + std::to_string(slot + 1) + "/Highlight") !=
           nullptr;
  }
};

TEST_F(Profile, TheGalleriesShowTheListedPicturesAndAFreshMenuShowsTheEmptyProfile) {
  ASSERT_EQ(profile().playerPictures.size(), 6u);
  ASSERT_EQ(profile().companyLogos.size(), 6u);
  ASSERT_EQ(profile().pictureHighlights.size(), 6u);
  ASSERT_EQ(profile().logoHighlights.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const std::string slot = "/Slot" + std::to_string(i + 1) + "/Picture";
    // The panel is still hidden at this point, so the slot is reached through transforms and not
    // through world().Find.
    const Transform* picture =
        world().Find("Canvas/Profile")->transform().Find("Panel/Box/PicturesGallery" + slot);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->gameObject().GetComponent<Image>()->picture, profile().playerPictures[i]);
    ASSERT_NE(profile().playerPictures[i], nullptr);
    ASSERT_NE(profile().companyLogos[i], nullptr);
    // Compares pixels with each earlier slot, so two entries that load the same image fail even
    // when they are separate picture objects.
    for (int j = 0; j < i; ++j)
      EXPECT_NE(profile().playerPictures[i]->pixels(), profile().playerPictures[j]->pixels());
  }
  EXPECT_FALSE(Panel().activeSelf()) << "the editor starts hidden";
  // The card is filled from the store without the editor having been opened; with nothing stored,
  // the names are empty and index 0 supplies both pictures.
  EXPECT_EQ(Card("PlayerName"), "");
  EXPECT_EQ(Card("CompanyName"), "");
  EXPECT_EQ(CardPicture("PlayerPicture"), profile().playerPictures[0]);
  EXPECT_EQ(CardPicture("CompanyLogo"), profile().companyLogos[0]);
}

// Follows one profile from the fields to the store and the card, then into a new scene that has
// only the store to go by.
TEST_F(Profile, SavingAllFourStoresThemInUpperCaseAndReopeningShowsTheStoredValues) {
  profile().Open();
  Frames(1);
  PlayerField().Type("sam");
  CompanyField().Type("Road Kings");
  // Slot3 is stored as index 2, and Slot5 further down as index 4.
  ASSERT_TRUE(Click("PicturesGallery/Slot3"));
  // One gallery is up at a time, so the tab has to be switched before a logo slot can be clicked.
  ASSERT_TRUE(Click("LogosTab"));
  EXPECT_FALSE(world().Find(std::string(kBox) + "PicturesGallery"));
  ASSERT_TRUE(Click("LogosGallery/Slot5"));
  EXPECT_TRUE(Highlighted("LogosGallery", 4));
  ASSERT_TRUE(Click("Save"));

  EXPECT_FALSE(Panel().activeSelf());
  EXPECT_TRUE(MarkersShown().empty());
  EXPECT_EQ(Prefs::GetInt(keys::UserInfoSet), 1);
  EXPECT_EQ(Prefs::GetString(keys::PlayerName), "SAM");
  EXPECT_EQ(Prefs::GetString(keys::CompanyName), "ROAD KINGS");
  EXPECT_EQ(Prefs::GetInt(keys::PlayerImage), 2);
  EXPECT_EQ(Prefs::GetInt(keys::CompanyImage), 4);
  EXPECT_EQ(Card("PlayerName"), "SAM");
  EXPECT_EQ(Card("CompanyName"), "ROAD KINGS");
  EXPECT_EQ(CardPicture("PlayerPicture"), profile().playerPictures[2]);
  EXPECT_EQ(CardPicture("CompanyLogo"), profile().companyLogos[4]);

  // A new menu scene over the same store: the card and the reopened editor show what was saved.
  world().UnloadScene(*world().activeScene());
  Frames(1);
  Build();
  EXPECT_EQ(Card("PlayerName"), "SAM");
  EXPECT_EQ(CardPicture("CompanyLogo"), profile().companyLogos[4]);
  // The new component has no pick of its own yet. Open takes over the stored indexes as picks,
  // which is why the save below goes through without a click on a slot.
  ASSERT_FALSE(profile().pictureChosen);
  profile().Open();
  EXPECT_EQ(PlayerField().text, "SAM");
  EXPECT_EQ(CompanyField().text, "ROAD KINGS");
  EXPECT_EQ(profile().selectedPicture, 2);
  EXPECT_EQ(profile().selectedLogo, 4);
  ASSERT_TRUE(Click("Save")) << "an existing profile saves again without picking anew";
  EXPECT_FALSE(Panel().activeSelf());
}

// One row: the items that are filled in and the markers a save must then raise. IncompleteMessage
// is not listed, because the test adds it for each row.
struct Missing {
  const char* name;
  bool playerName, companyName, picture, logo;  // what the player filled in
  std::set<std::string> marked;
};

// GoogleTest finds this overload by the argument's type and prints the row's name in failure
// messages instead of the bytes of the struct.
void PrintTo(const Missing& m, std::ostream* os) {
  *os << m.name;
}

// Profile already derives from the test base class, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second ::testing::Test.
class MissingItems : public Profile, public ::testing::WithParamInterface<Missing> {};

TEST_P(MissingItems, AreMarkedForTwoSecondsAndNothingIsSaved) {
  const Missing& m = GetParam();
  // Shown as a scene may show it on first launch, without Open, so nothing counts as picked yet.
  Panel().SetActive(true);
  Frames(1);
  if (m.playerName) PlayerField().Type("ana");
  if (m.companyName) CompanyField().Type("haulers");
  if (m.picture) {
    ASSERT_TRUE(Click("PicturesGallery/Slot2"));
  }
  if (m.logo) {
    // The && matters: the tab is clicked first, and the slot is tried only if that worked.
    ASSERT_TRUE(Click("LogosTab") && Click("LogosGallery/Slot2"));
  }
  ASSERT_TRUE(Click("Save"));

  std::set<std::string> expected = m.marked;
  expected.insert("IncompleteMessage");
  EXPECT_EQ(MarkersShown(), expected);
  EXPECT_TRUE(Panel().activeSelf());
  // Stops at frame 110 after the save, and the next step at frame 130. Ten frames on either side
  // of 120 keep rounding of the frame time from deciding the result.
  Frames(kMarkerFrames - 10);
  EXPECT_EQ(MarkersShown(), expected) << "still up just before two seconds";
  Frames(20);
  EXPECT_TRUE(MarkersShown().empty());
  // This flag is what counts as saved. A typed player name may already be in the store, since the
  // field writes it while the player types.
  EXPECT_FALSE(ProgressStore::IsUserInfoSet());
}

// The first four rows leave out one item each and the last leaves out all four, so each marker is
// seen both alone and together with the others.
INSTANTIATE_TEST_SUITE_P(
    Cases, MissingItems,
    ::testing::Values(Missing{"CompanyName", true, false, true, true, {"CompanyNameMarker"}},
                      Missing{"PlayerName", false, true, true, true, {"PlayerNameMarker"}},
                      Missing{"Picture", true, true, false, true, {"PlayerPictureMarker"}},
                      Missing{"Logo", true, true, true, false, {"CompanyLogoMarker"}},
                      Missing{"Everything",
                              false,
                              false,
                              false,
                              false,
                              {"PlayerNameMarker", "CompanyNameMarker", "PlayerPictureMarker",
                               "CompanyLogoMarker"}}),
    [](const auto& info) { return info.param.name; });

TEST_F(Profile, SavesWithinTheTwoSecondsMarkAgainButRunOneMessage) {
  profile().Open();
  PlayerField().Type("ana");
  ASSERT_TRUE(Click("Save"));
  // No picture markers appear although no slot was clicked: Open counts the pictures it shows as
  // picked, even for an empty profile.
  EXPECT_EQ(MarkersShown(), (std::set<std::string>{"CompanyNameMarker", "IncompleteMessage"}));
  Frames(30);
  // Emptying the name gives the next save something new to mark while the first message is still
  // running.
  PlayerField().SetText("");
  ASSERT_TRUE(Click("Save"));
  Frames(30);
  ASSERT_TRUE(Click("Save"));
  EXPECT_EQ(MarkersShown(),
            (std::set<std::string>{"PlayerNameMarker", "CompanyNameMarker", "IncompleteMessage"}));
  // With 120 marker frames this runs 70 more. That is 130 frames after the first save but only 70
  // after the last, so the markers would still be up if a later save had restarted the time.
  Frames(kMarkerFrames - 60 + 10);
  EXPECT_TRUE(MarkersShown().empty()) << "two seconds from the first save, not the last";
  EXPECT_FALSE(profile().markersShowing());

  // Both names are still empty, so this save is refused as well and raises the markers anew.
  ASSERT_TRUE(Click("Save"));
  EXPECT_TRUE(profile().markersShowing()) << "a save after the message ended starts it again";
}

// Edits reach the store without Save: removing the last letter of ANA stores AN at once. Clearing
// the field writes nothing, so the store still holds AN, but Save judges the text in the field and
// refuses.
TEST_F(Profile, TheStoredNameFollowsTheFieldWhileItHoldsTextAndAClearedFieldCannotBeSaved) {
  ProgressStore::SetPlayerName("ANA");
  profile().Open();
  PlayerField().Backspace();
  EXPECT_EQ(ProgressStore::PlayerName(), "AN");
  PlayerField().SetText("");
  EXPECT_EQ(ProgressStore::PlayerName(), "AN") << "an empty field stores nothing";
  ASSERT_TRUE(Click("Save"));
  EXPECT_TRUE(Panel().activeSelf());
  EXPECT_TRUE(MarkersShown().count("PlayerNameMarker"));
}

// Six pictures make 0 to 5 the valid range, so 6 and -1 are the nearest values outside it. A
// refused index writes no key and does not count as a pick.
TEST_F(Profile, PicturesOutsideTheGalleryAreRefused) {
  profile().SelectPicture(6);
  profile().SelectLogo(-1);
  EXPECT_FALSE(Prefs::HasKey(keys::PlayerImage));
  EXPECT_FALSE(Prefs::HasKey(keys::CompanyImage));
  EXPECT_FALSE(profile().pictureChosen);
  // A stored index past the gallery leaves the card's picture as it was.
  Prefs::SetInt(keys::PlayerImage, 40);
  profile().ShowStoredProfile();
  EXPECT_EQ(CardPicture("PlayerPicture"), profile().playerPictures[0]);
}

// Typed names as the field receives them, and what is kept in the field and stored.
struct TypedName {
  const char* name;
  // The field keeps the case as typed; only the stored copy is raised.
  std::string typed, kept, stored;
};

void PrintTo(const TypedName& t, std::ostream* os) {
  *os << t.name;
}

class TypedNames : public Profile, public ::testing::WithParamInterface<TypedName> {};

TEST_P(TypedNames, AreCleanedCutAndStoredInUpperCase) {
  const TypedName& t = GetParam();
  profile().Open();
  PlayerField().Type(t.typed);
  EXPECT_EQ(PlayerField().text, t.kept);
  EXPECT_EQ(ProgressStore::PlayerName(), t.stored);
  // The limit counts letters and not bytes: sixteen é take 32 bytes and still fit.
  EXPECT_LE(Utf8Length(PlayerField().text), static_cast<std::size_t>(kProfileNameLimit));
}

// A hex escape takes in every hex digit that follows, so a letter from a to f after one is itself
// escaped: the e after \x9F is written \x65. Raising é turns C3 A9 into C3 89, which lowers the
// second byte by 0x20. In PastLatin1Dropped the Cyrillic letter and the emoji go, but the space
// and the "!" around them stay.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypedNames,
    ::testing::Values(
        TypedName{"LowerCase", "sam o'neil-2", "sam o'neil-2", "SAM O'NEIL-2"},
        TypedName{"Latin1LettersRaised", "\xC3\xA9lo\xC3\xAF\x73\x65", "\xC3\xA9lo\xC3\xAFse",
                  "\xC3\x89LO\xC3\x8FSE"},
        // ß, ÿ and the division sign have no upper-case partner in Latin-1.
        TypedName{"NoPartnerKept", "stra\xC3\x9F\x65 \xC3\xBF\xC3\xB7", "stra\xC3\x9F\x65 \xC3\xBF\xC3\xB7",
                  "STRA\xC3\x9F\x45 \xC3\xBF\xC3\xB7"},
        TypedName{"PastLatin1Dropped", "\xD0\x98van \xF0\x9F\x9A\x9A!", "van !", "VAN !"},
        TypedName{"OnlyDroppedLeavesNothing", "\xD0\x98\xD0\xB2", "", ""},
        TypedName{"CutAtSixteen", "abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnop", "ABCDEFGHIJKLMNOP"},
        // Sixteen two-byte letters fill the field; the seventeenth is not half kept.
        TypedName{
            "CutNeverSplitsALetter",
            "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
            "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9x",
            "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
            "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
            "\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89"
            "\xC3\x89\xC3\x89\xC3\x89\xC3\x89"}),
    [](const auto& info) { return info.param.name; });

// Text that reaches the name rules other than through the field (pasted, or from an older store).
struct RawName {
  const char* name;
  std::string raw, cleaned;
};

class RawNames : public ::testing::TestWithParam<RawName> {};

// Calls the cleaning function directly, so these rows need no scene and can hold bytes that are
// not valid UTF-8.
TEST_P(RawNames, AreCleaned) {
  EXPECT_EQ(CleanProfileName(GetParam().raw), GetParam().cleaned);
}

// C1 81 would decode to 0x41, the letter A, but both bytes are dropped and no A appears. C2 A0 is
// the no-break space U+00A0 and stays, while C2 85 is the control character U+0085 and goes.
INSTANTIATE_TEST_SUITE_P(Cases, RawNames,
                         ::testing::Values(RawName{"ControlCharacters", "a\tb\nc\x7F", "abc"},
                                           RawName{"LoneContinuationByte", "a\x80\x62", "ab"},
                                           RawName{"OverlongEncoding", "a\xC1\x81\x62", "ab"},
                                           RawName{"TruncatedSequence", "ab\xC3", "ab"},
                                           RawName{"NoBreakSpaceKept", "a\xC2\xA0\x62", "a\xC2\xA0\x62"},
                                           RawName{"Latin1ControlsDropped", "a\xC2\x85\x62", "ab"}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace truck::testing
