/*
 * Fills one list's catalogue and rotates its own icon strip. Awake settles the addresses, the
 * timeout and the minimum vector sizes; Start then launches three independent sequences that write
 * links, names and pictures, so they may finish in any order. Nothing here announces that data has
 * arrived: users of the catalogue read its fields and PictureOf again when they want fresh values.
 * The strip runs apart from the downloads as a chain of scheduled steps, each booking the next,
 * until HideIcons cancels it.
 */
#include "promo/PromotionCatalogue.h"

#include <chrono>

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/object/GameObject.h"
#include "platform/object/Registry.h"
#include "promo/DocumentRequest.h"
#include "promo/PictureDownload.h"
#include "promo/PromotionDocuments.h"
#include "promo/PromotionSettings.h"

namespace truck {
namespace {

constexpr double kSecondsPerGame = 4.0;

// Gives whole milliseconds and cuts off any fraction: 10 seconds becomes 10000.
std::chrono::milliseconds Timeout(float seconds) {
  return std::chrono::milliseconds(static_cast<long long>(seconds * 1000.0f));
}

bool Reachable() {
  return Engine::Current().app().IsReachable();
}

// Serves strings and vectors alike. A non-empty vector setting replaces the scene's vector as a
// whole, not element by element.
template <class T>
void Replace(T& value, const T& setting) {
  if (!setting.empty()) value = setting;
}

}  // namespace

void PromotionCatalogue::Awake() {
  const PromotionSettings settings = PromotionSettings::LoadAsset(Engine::Current().resources());
  const CatalogueAddresses& addresses = settings.catalogues[static_cast<std::size_t>(list)];
  Replace(linksUrl, addresses.linksUrl);
  Replace(namesUrl, addresses.namesUrl);
  Replace(pictureUrls, addresses.pictureUrls);
  timeoutSeconds = static_cast<float>(settings.timeoutSeconds);
  // These resizes only grow the vectors, so scene entries survive: three links become five with
  // the last two empty, while seven stay seven. The loops that copy the documents, and
  // ShowStripGame, index the vectors without a check and rely on these sizes.
  storeLinks.resize(std::max<std::size_t>(storeLinks.size(), kPromotedGames));
  gameNames.resize(std::max<std::size_t>(gameNames.size(), kDocumentGames));
  gameDescriptions.resize(std::max<std::size_t>(gameDescriptions.size(), kDocumentGames));
}

void PromotionCatalogue::Start() {
  log::Info("start from json parsing");
  StartSequence(ReadStoreLinks());
  StartSequence(ReadNames());
  DownloadPictures();
}

void PromotionCatalogue::DownloadPictures() {
  StartSequence(ReadPictures());
}

Sequence PromotionCatalogue::ReadStoreLinks() {
  if (linksUrl.empty() || !Reachable()) co_return;
  const auto answer = RequestDocument(linksUrl, timeoutSeconds);
  const WaitUntil answered{[answer] { return answer->done(); }};
  co_await answered;
  const std::string* body = DocumentBody(*answer);
  if (!body) co_return;
  std::string error;
  const auto document = ParseStoreLinks(*body, error);
  if (!document) {
    log::Error("promotion: the store links: {}", error);
    co_return;
  }
  // Overwrites entries 0 to 3, also with the empty string that a missing member yields; entry 4
  // keeps the scene's link.
  for (int i = 0; i < kDocumentGames; ++i) storeLinks[i] = document->links[i];
}

Sequence PromotionCatalogue::ReadNames() {
  if (namesUrl.empty() || !Reachable()) co_return;
  const auto answer = RequestDocument(namesUrl, timeoutSeconds);
  const WaitUntil answered{[answer] { return answer->done(); }};
  co_await answered;
  const std::string* body = DocumentBody(*answer);
  if (!body) co_return;
  std::string error;
  const auto document = ParseNames(*body, error);
  if (!document) {
    log::Error("promotion: the game names: {}", error);
    co_return;
  }
  // Names and descriptions are written without a suspension in between, so a reader does not find
  // one game's new name beside its old description.
  for (int i = 0; i < kDocumentGames; ++i) {
    gameNames[i] = document->names[i];
    gameDescriptions[i] = document->descriptions[i];
  }
}

Sequence PromotionCatalogue::ReadPictures() {
  if (pictureUrls.empty()) co_return;
  if (!Reachable()) {
    log::Info("internet is not available for images downloading");
    co_return;
  }
  // The loop suspends at each download, so it walks a copy that stays the same should pictureUrls
  // change meanwhile.
  const std::vector<std::string> urls = pictureUrls;
  for (std::size_t i = 0; i < urls.size(); ++i) {
    // An empty address skips its game but keeps the numbering: the third address still fills the
    // third element.
    if (urls[i].empty()) continue;
    const auto download = DownloadPicture(urls[i], Timeout(timeoutSeconds));
    const WaitUntil arrived{[download] { return download->done; }};
    co_await arrived;
    // One failed picture does not end the pass; its element keeps what it had and the next address
    // is tried.
    if (!download->picture) {
      log::Error("promotion: picture {}: {}", urls[i], download->error);
      continue;
    }
    if (i < pictures.size() && pictures[i])
      pictures[i]->picture = download->picture;
    else
      log::Error("promotion: no image element for picture {} of the catalogue", i + 1);
  }
}

PicturePtr PromotionCatalogue::PictureOf(std::size_t i) const {
  // Null covers three cases: an index past the end, an unassigned element, and an element that
  // holds no picture.
  return i < pictures.size() && pictures[i] ? pictures[i]->picture : nullptr;
}

void PromotionCatalogue::ShowIcons() {
  if (!Reachable()) return;
  if (iconStrip) iconStrip->SetActive(true);
  // Leaves a single rotation running when the strip is shown twice; otherwise two chains of steps
  // would switch the pictures against each other.
  CancelScheduled();
  ShowStripGame(1);
}

void PromotionCatalogue::HideIcons() {
  // Without the cancel, pending steps could go on changing shownLink and the visible picture
  // behind a hidden strip.
  CancelScheduled();
  if (iconStrip) iconStrip->SetActive(false);
}

void PromotionCatalogue::ShowGame() {
  log::Info("GenaricURL{}", shownLink);
  Engine::Current().app().OpenURL(shownLink);
}

void PromotionCatalogue::ShowStripGame(int game) {
  log::Info("ChangeGame{}", game);
  shownLink = storeLinks[static_cast<std::size_t>(game - 1)];
  ShowOnlyPicture(game - 1);
  // The modulo wraps the rotation without a special case: 4 % 5 + 1 is 5, and 5 % 5 + 1 is 1.
  Schedule(kSecondsPerGame, [this, game] { ShowStripGame(game % kPromotedGames + 1); });
}

// An index with no element hides all of them: with four image elements, game 5 passes index 4 and
// no picture is visible.
void PromotionCatalogue::ShowOnlyPicture(int index) {
  for (std::size_t i = 0; i < pictures.size(); ++i)
    if (pictures[i]) pictures[i]->gameObject().SetActive(static_cast<int>(i) == index);
}

TRUCK_COMPONENT(PromotionCatalogue) {
  type.Field("list", &PromotionCatalogue::list)
      .Field("linksUrl", &PromotionCatalogue::linksUrl)
      .Field("namesUrl", &PromotionCatalogue::namesUrl)
      .Field("storeLinks", &PromotionCatalogue::storeLinks)
      .Field("pictureUrls", &PromotionCatalogue::pictureUrls)
      .Field("pictures", &PromotionCatalogue::pictures)
      .Field("iconStrip", &PromotionCatalogue::iconStrip)
      .Field("shownLink", &PromotionCatalogue::shownLink)
      .Field("gameNames", &PromotionCatalogue::gameNames)
      .Field("gameDescriptions", &PromotionCatalogue::gameDescriptions)
      .Op("DownloadPictures", &PromotionCatalogue::DownloadPictures)
      .Op("ShowIcons", &PromotionCatalogue::ShowIcons)
      .Op("HideIcons", &PromotionCatalogue::HideIcons)
      .Op("ShowGame", &PromotionCatalogue::ShowGame);
}

}  // namespace truck
