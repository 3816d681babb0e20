// The catalogue against a loopback server: documents and pictures over real HTTP, pictures decoded off
// the main thread, the scene's values kept whenever a download fails.
#include <gmock/gmock.h>

#include "platform/log/Log.h"
#include "promo/PromoFixture.h"

namespace truck::testing {
namespace {

using ::testing::ElementsAre;

constexpr const char* kLinks = R"({"Gameurl1": "https://s.example/a", "Gameurl2": "https://s.example/b",
                                   "Gameurl3": "https://s.example/c", "Gameurl4": "https://s.example/d"})";
constexpr const char* kNames = R"({"GameName1": "Bus Run", "GameDesc1": "Drive the bus",
  "GameName2": "Tow Rescue", "GameDesc2": "Tow the cars", "GameName3": "Harbour Crane", "GameDesc3": "Lift boxes",
  "GameName4": "Tractor Farm", "GameDesc4": "Plough the field"})";

class CatalogueDownloadTest : public PromoTest {
 public:
  // Serves five pictures (game i's red is 40 * i; picture 3 a JPEG) and points the catalogue at them.
  void ServePictures(PromotionCatalogue& catalogue, int count = 5) {
    // Width and red both carry the game number: picture 2 is 10 wide with red 80, so a picture
    // that lands on the wrong element is noticed. Red must fit in a byte, which holds up to i = 6
    // (240); i = 7 would wrap to 24.
    for (int i = 1; i <= count; ++i) {
      const std::string path = "/icon" + std::to_string(i);
      server.Serve(path, EncodePicture(i == 3 ? PictureFormat::Jpeg : PictureFormat::Png, 8 + i, 8, 40 * i),
                   i == 3 ? "image/jpeg" : "image/png");
      // Addresses are appended, so entry i - 1 belongs to game i only if the list was empty
      // before. Call this before the first frame, since the catalogue starts on it.
      catalogue.pictureUrls.push_back(server.Url(path));
    }
  }
  // Keeps arrival order and repeats, so comparing the result with ElementsAre also proves that no
  // picture was asked for twice.
  std::vector<std::string> PictureRequests() const {
    std::vector<std::string> out;
    for (const std::string& path : server.Requested())
      if (path.starts_with("/icon")) out.push_back(path);
    return out;
  }
  // Only tests for presence: a picture the scene gave counts as much as a downloaded one.
  static bool AllPictures(const PromotionCatalogue& c, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
      if (!c.PictureOf(i)) return false;
    return true;
  }

  // Members are destroyed before the base classes, so the server has stopped and joined its thread
  // before the engine fixture goes away.
  PromoServer server;
  LogCapture log;
};

TEST_F(CatalogueDownloadTest, AFullDownloadFillsGamesOneToFourAndEveryPicture) {
  server.Serve("/links", kLinks);
  server.Serve("/names", kNames);
  PromotionCatalogue& catalogue = MakeCatalogue();
  catalogue.linksUrl = server.Url("/links");
  catalogue.namesUrl = server.Url("/names");
  // Placeholders that differ from the served names, so the wait below can tell when the names have
  // been replaced. It may read gameNames[3] before the download is in, so four entries must exist
  // by then.
  catalogue.gameNames = {"a", "b", "c", "d"};
  ServePictures(catalogue);

  ASSERT_TRUE(
      FramesUntil([&] { return AllPictures(catalogue, 5) && catalogue.gameNames[3] == "Tractor Farm"; }));
  EXPECT_TRUE(log.Contains("start from json parsing"));
  EXPECT_THAT(catalogue.storeLinks,
              ElementsAre("https://s.example/a", "https://s.example/b", "https://s.example/c",
                          "https://s.example/d", "https://s.example/5"));
  EXPECT_THAT(catalogue.gameNames, ElementsAre("Bus Run", "Tow Rescue", "Harbour Crane", "Tractor Farm"));
  EXPECT_EQ(catalogue.gameDescriptions[2], "Lift boxes");
  for (int i = 0; i < 5; ++i) {
    // With i counting from 0, game i + 1 was encoded 8 + (i + 1) = 9 + i wide. The red check
    // allows 3 either way because picture 3 is a JPEG, which is lossy: 120 may come back as 118.
    const Picture& picture = *catalogue.PictureOf(static_cast<std::size_t>(i));
    EXPECT_EQ(picture.width(), 9 + i) << "picture " << i + 1;
    EXPECT_NEAR(picture.pixels()[0], 40 * (i + 1), 3) << "picture " << i + 1;
  }
  EXPECT_THAT(PictureRequests(), ElementsAre("/icon1", "/icon2", "/icon3", "/icon4", "/icon5"));
  EXPECT_THAT(log.Errors(), ::testing::IsEmpty());
}

// One way for the second picture to fail, with the error text it has to leave in the log.
struct BadPictureCase {
  const char* name;
  std::function<void(PromoServer&)> serve;  // what /icon2 answers
  const char* logged;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in its messages,
// where it would otherwise dump the bytes of the struct.
void PrintTo(const BadPictureCase& c, std::ostream* os) {
  *os << c.name;
}

class BadPicture : public CatalogueDownloadTest, public ::testing::WithParamInterface<BadPictureCase> {};

TEST_P(BadPicture, TheOtherPicturesStillArriveInOrderAndTheSceneValueStays) {
  PromotionCatalogue& catalogue = MakeCatalogue();
  ServePictures(catalogue);
  // Has to follow ServePictures, which would otherwise put the good /icon2 back over the bad
  // answer.
  GetParam().serve(server);
  const PicturePtr scenePicture = Solid();
  // Index 1 is game 2, the one whose download fails. The pointer is kept so the test can later
  // check that this very object is still in place, not merely some picture.
  catalogue.pictures[1]->picture = scenePicture;

  // Picture 5 is last in the request order, so once it has arrived the catalogue has gone on past
  // the bad one. Waiting for the request count alone would be too early, as a request is recorded
  // before its answer is sent.
  ASSERT_TRUE(FramesUntil([&] {
    return PictureRequests().size() == 5 && catalogue.PictureOf(4) && catalogue.PictureOf(4) != scenePicture;
  }));
  EXPECT_THAT(PictureRequests(), ElementsAre("/icon1", "/icon2", "/icon3", "/icon4", "/icon5"));
  EXPECT_EQ(catalogue.PictureOf(1), scenePicture);
  for (std::size_t i : {0u, 2u, 3u, 4u}) EXPECT_NE(catalogue.PictureOf(i), nullptr) << i;
  EXPECT_TRUE(log.ContainsError(GetParam().logged)) << ::testing::PrintToString(log.Errors());
}

INSTANTIATE_TEST_SUITE_P(
    Promotion, BadPicture,
    ::testing::Values(
        BadPictureCase{"NotFound", [](PromoServer& s) { s.Remove("/icon2"); }, "HTTP status 404"},
        BadPictureCase{"TruncatedPng",
                       [](PromoServer& s) {
                         // Half the bytes still begin with the PNG signature, so this case covers
                         // data that looks right at the start and fails while being decoded. The
                         // HTML case below fails from its first byte.
                         const std::string png = EncodePicture(PictureFormat::Png, 16, 16, 9);
                         s.Serve("/icon2", png.substr(0, png.size() / 2), "image/png");
                       },
                       "not a PNG or JPEG picture"},
        BadPictureCase{"TextInsteadOfAPicture",
                       [](PromoServer& s) { s.Serve("/icon2", "<html>moved</html>", "text/html"); },
                       "not a PNG or JPEG picture"}),
    [](const auto& info) { return std::string(info.param.name); });

struct DocumentCase {
  const char* name;
  const char* links;  // nullptr: not served (404)
  // All five links after the download, including the fifth, for which the documents have no key.
  std::vector<std::string> expected;
  const char* logged;  // the error the links leave, if any
};

void PrintTo(const DocumentCase& c, std::ostream* os) {
  *os << c.name;
}

class LinksDocument : public CatalogueDownloadTest, public ::testing::WithParamInterface<DocumentCase> {};

TEST_P(LinksDocument, ReplacesOrKeepsTheLinks) {
  // With a null pointer no route is registered, and the server answers 404 for any path it has no
  // route for.
  if (GetParam().links) server.Serve("/links", GetParam().links);
  // The names fail in every case, which shows that the links are applied whether or not the names
  // can be read. The names' error also tells the wait below that this download is over.
  server.Serve("/names", "{\"GameName1\": \"x\"");  // cut short: never JSON
  PromotionCatalogue& catalogue = MakeCatalogue();
  catalogue.linksUrl = server.Url("/links");
  catalogue.namesUrl = server.Url("/names");
  catalogue.gameNames = {"a", "b", "c", "d"};

  const std::string logged = GetParam().logged;
  // In the failing cases the expected links equal the initial ones, so comparing links would
  // succeed before anything was downloaded. Waiting for the logged errors makes sure the answers
  // have really been handled. Cases with an empty text expect no links error and skip that part.
  ASSERT_TRUE(FramesUntil([&] {
    return log.ContainsError("the game names") && (logged.empty() || log.ContainsError(logged)) &&
           catalogue.storeLinks == GetParam().expected;
  })) << ::testing::PrintToString(catalogue.storeLinks);
  EXPECT_THAT(catalogue.gameNames, ElementsAre("a", "b", "c", "d"));
  EXPECT_TRUE(log.ContainsError("the game names: the body is not JSON"));
}

INSTANTIATE_TEST_SUITE_P(
    Promotion, LinksDocument,
    ::testing::Values(DocumentCase{"AllFour",
                                   kLinks,
                                   {"https://s.example/a", "https://s.example/b", "https://s.example/c",
                                    "https://s.example/d", "https://s.example/5"},
                                   ""},
                      DocumentCase{"WithoutGame3",
                                   R"({"Gameurl1": "u1", "Gameurl2": "u2", "Gameurl4": "u4"})",
                                   {"u1", "u2", "", "u4", "https://s.example/5"},
                                   ""},
                      DocumentCase{"NotJson",
                                   "Gameurl1=u1",
                                   {"https://s.example/1", "https://s.example/2", "https://s.example/3",
                                    "https://s.example/4", "https://s.example/5"},
                                   "the store links: the body is not JSON"},
                      DocumentCase{"NotFound",
                                   nullptr,
                                   {"https://s.example/1", "https://s.example/2", "https://s.example/3",
                                    "https://s.example/4", "https://s.example/5"},
                                   "HTTP status 404"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CatalogueDownloadTest, ASlowServerNeverHoldsUpTheFrames) {
  // The handler for a path under /held/ sleeps until Release, but for at most 1000 steps of 5 ms,
  // about 5 seconds. The frames below must be done by then.
  server.Serve("/held/links", kLinks);
  PromotionCatalogue& catalogue = MakeCatalogue();
  catalogue.linksUrl = server.Url("/held/links");
  catalogue.pictureUrls = {server.Url("/held/icon")};

  // Both requests have to be waiting at the server before the frames are counted, or the test
  // would not cover the time in which downloads are pending.
  ASSERT_TRUE(FramesUntil([&] { return server.Requested().size() == 2; }));
  const double before = Time::time();
  Frames(240);  // the server holds both answers all the while
  // Frames advance game time by 1/60 s, so 240 of them make 4 seconds. Game time is compared, not
  // the wall clock.
  EXPECT_NEAR(Time::time() - before, 4.0, 0.01);
  EXPECT_EQ(catalogue.storeLinks[0], "https://s.example/1");

  server.Release();
  ASSERT_TRUE(FramesUntil([&] { return catalogue.storeLinks[0] == "https://s.example/a"; }));
}

TEST_F(CatalogueDownloadTest, OfflineNothingIsRequestedAndOnlyThePicturesSaySo) {
  // Overrides the reachable state set by the PromoTest constructor, and must come before the first
  // frame, on which the catalogue starts.
  engine().app().SetReachabilityOverride(false);
  PromotionCatalogue& catalogue = MakeCatalogue();
  catalogue.linksUrl = server.Url("/links");
  catalogue.namesUrl = server.Url("/names");
  ServePictures(catalogue);
  Frames(30);

  EXPECT_THAT(server.Requested(), ::testing::IsEmpty());
  // Five pictures are configured, so a count of one shows that the message comes once for the
  // whole set and not once per picture. The text has to match exactly.
  int said = 0;
  for (const LogLine& line : log.Lines())
    said += line.text == "internet is not available for images downloading";
  EXPECT_EQ(said, 1);
}

TEST_F(CatalogueDownloadTest, MoreThanFivePicturesAreAllFetchedIntoTheirElements) {
  PromotionCatalogue& catalogue = MakeCatalogue(6);
  // The sixth picture is 8 + 6 = 14 wide, which the last check uses to tell that element 5 got its
  // own picture.
  ServePictures(catalogue, 6);
  ASSERT_TRUE(FramesUntil([&] { return AllPictures(catalogue, 6); }));
  EXPECT_EQ(catalogue.PictureOf(5)->width(), 14);
}

TEST_F(CatalogueDownloadTest, TheShippedSettingsFetchNothing) {
  // Only the settings asset is examined: no catalogue is made and no frame runs.
  const PromotionSettings settings = PromotionSettings::LoadAsset(engine().resources());
  for (const CatalogueAddresses& c : settings.catalogues) {
    EXPECT_EQ(c.linksUrl, "");
    EXPECT_EQ(c.namesUrl, "");
    EXPECT_THAT(c.pictureUrls, ::testing::IsEmpty());
  }
  for (const FullScreenAddresses& f : settings.fullScreen)
    EXPECT_EQ(f.documentUrl + f.firstPictureUrl + f.secondPictureUrl, "");
  EXPECT_THAT(log.Errors(), ::testing::IsEmpty());
}

}  // namespace
}  // namespace truck::testing
