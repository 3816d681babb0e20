/*
 * Runs one full-screen promotion as two chained sequences: the document decides which game is
 * promoted and its store link, and only then does the picture sequence start, because it picks its
 * address from that choice. Awake settles the addresses and the timeout that both sequences use,
 * so it has to run before Start. The sequences leave their outcome in fields that Show and
 * OpenStore read when they are called. A document that fails ends the first sequence without
 * starting the picture, which leaves that to Show.
 */
#include "promo/FullScreenPromotion.h"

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

bool Reachable() {
  return Engine::Current().app().IsReachable();
}

// An empty setting counts as not configured, so the scene's value survives it.
void Replace(std::string& value, const std::string& setting) {
  if (!setting.empty()) value = setting;
}

}  // namespace

void FullScreenPromotion::Awake() {
  const PromotionSettings settings = PromotionSettings::LoadAsset(Engine::Current().resources());
  const FullScreenAddresses& addresses = settings.fullScreen[static_cast<std::size_t>(list)];
  Replace(documentUrl, addresses.documentUrl);
  Replace(firstPictureUrl, addresses.firstPictureUrl);
  Replace(secondPictureUrl, addresses.secondPictureUrl);
  // Unlike the addresses, the timeout is taken unconditionally, so the field's initial 10 does not
  // last past Awake.
  timeoutSeconds = static_cast<float>(settings.timeoutSeconds);
}

void FullScreenPromotion::Start() {
  StartSequence(ReadDocument());
}

Sequence FullScreenPromotion::ReadDocument() {
  if (documentUrl.empty() || !Reachable()) co_return;
  const auto answer = RequestDocument(documentUrl, timeoutSeconds);
  const WaitUntil answered{[answer] { return answer->done(); }};
  co_await answered;
  const std::string* body = DocumentBody(*answer);
  if (!body) co_return;
  std::string error;
  const auto document = ParseFeaturedGames(*body, error);
  if (!document) {
    log::Error("promotion: the featured games: {}", error);
    co_return;
  }
  // If the document names the running app as its first game, this becomes false, and the second
  // link and second picture are used together.
  promotesFirstGame = document->firstGameIdentifier != Engine::Current().app().identifier();
  storeLink = promotesFirstGame ? document->firstLink : document->secondLink;
  // While this handle is set, Show does not start a picture download of its own.
  pictureDownload_ = StartSequence(ReadPicture());
}

Sequence FullScreenPromotion::ReadPicture() {
  if (!Reachable()) {
    log::Info("internet is not available for images downloading");
    co_return;
  }
  // Copied into the sequence, so the error below names the address that was really requested even
  // if the field changes during the wait.
  const std::string url = promotesFirstGame ? firstPictureUrl : secondPictureUrl;
  if (url.empty()) co_return;
  const auto download =
      DownloadPicture(url, std::chrono::milliseconds(static_cast<long long>(timeoutSeconds * 1000)));
  const WaitUntil arrived{[download] { return download->done; }};
  co_await arrived;
  if (!download->picture) {
    log::Error("promotion: picture {}: {}", url, download->error);
    co_return;
  }
  if (picture) picture->picture = download->picture;
  // Set even when no image element is assigned, so Show can still open the panel.
  pictureArrived = true;
}

void FullScreenPromotion::Show() {
  // Tested before pictureArrived, so being offline keeps the panel closed even when the picture is
  // already there.
  if (!Reachable()) {
    log::Info("internet is not available");
    return;
  }
  if (pictureArrived) {
    if (panel) panel->SetActive(true);
    return;
  }
  if (!pictureDownload_) pictureDownload_ = StartSequence(ReadPicture());
}

void FullScreenPromotion::OpenStore() {
  Close();
  if (!storeLink.empty()) Engine::Current().app().OpenURL(storeLink);
}

void FullScreenPromotion::Close() {
  if (panel) panel->SetActive(false);
}

// promotesFirstGame and timeoutSeconds are not registered: they are set at run time, from the
// document and the settings.
TRUCK_COMPONENT(FullScreenPromotion) {
  type.Field("list", &FullScreenPromotion::list)
      .Field("documentUrl", &FullScreenPromotion::documentUrl)
      .Field("firstPictureUrl", &FullScreenPromotion::firstPictureUrl)
      .Field("secondPictureUrl", &FullScreenPromotion::secondPictureUrl)
      .Field("picture", &FullScreenPromotion::picture)
      .Field("storeLink", &FullScreenPromotion::storeLink)
      .Field("panel", &FullScreenPromotion::panel)
      .Field("pictureArrived", &FullScreenPromotion::pictureArrived)
      .Op("Show", &FullScreenPromotion::Show)
      .Op("OpenStore", &FullScreenPromotion::OpenStore)
      .Op("Close", &FullScreenPromotion::Close);
}

}  // namespace truck
