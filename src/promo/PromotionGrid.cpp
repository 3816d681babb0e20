/*
 * Shows a promotion list as a grid by polling its catalogue. OnEnable picks the list, copies what
 * is there and shows it; a scheduled check then repeats the copying and showing until the first
 * four pictures exist. The inherited OnDisable cancels a pending check, and enabling the grid
 * again starts a new one.
 */
#include "promo/PromotionGrid.h"

#include "platform/engine/Engine.h"
#include "platform/object/GameObject.h"
#include "platform/object/Registry.h"
#include "promo/PromotionCatalogue.h"

namespace truck {
namespace {

constexpr double kCheckSeconds = 1.0;
constexpr std::size_t kAwaitedPictures = 4;

}  // namespace

void PromotionGrid::OnEnable() {
  ChooseList();
  // Copying comes before showing, because ShowIcons activates only image elements that already
  // hold a picture.
  RecheckForData();
  ShowIcons();
  Schedule(kCheckSeconds, [this] { CheckForAllPictures(); });
}

void PromotionGrid::RecheckForData() {
  CopyLinksAndPictures();
  const PromotionCatalogue* catalogue = Catalogue();
  if (!catalogue) return;
  // Stops at the shorter of the two vectors, so a scene with two text elements shows the first two
  // names.
  for (std::size_t i = 0; i < catalogue->gameNames.size() && i < names.size(); ++i)
    if (names[i]) names[i]->text = catalogue->gameNames[i];
  for (std::size_t i = 0; i < catalogue->gameDescriptions.size() && i < descriptions.size(); ++i)
    if (descriptions[i]) descriptions[i]->text = catalogue->gameDescriptions[i];
}

void PromotionGrid::ShowIcons() {
  if (!Engine::Current().app().IsReachable()) return;
  if (iconObject) iconObject->SetActive(true);
  // Elements without a picture are left as they are, not hidden.
  for (const Ref<Image>& image : pictures)
    if (image && image->picture) image->gameObject().SetActive(true);
}

void PromotionGrid::CheckForAllPictures() {
  const PromotionCatalogue* catalogue = Catalogue();
  // Without a catalogue this starts false, which skips the loop and keeps the check repeating
  // until one can be found.
  bool allThere = catalogue != nullptr;
  for (std::size_t i = 0; allThere && i < kAwaitedPictures; ++i)
    allThere = catalogue->PictureOf(i) != nullptr;
  // Runs even when all pictures are there, so the last one to arrive is copied and shown before
  // the checks stop.
  RecheckForData();
  ShowIcons();
  if (!allThere) Schedule(kCheckSeconds, [this] { CheckForAllPictures(); });
}

void PromotionGrid::Close() {
  gameObject().SetActive(false);
}

TRUCK_COMPONENT(PromotionGrid) {
  type.Field("list", &PromotionGrid::list)
      .Field("pictures", &PromotionGrid::pictures)
      .Field("names", &PromotionGrid::names)
      .Field("descriptions", &PromotionGrid::descriptions)
      .Field("iconObject", &PromotionGrid::iconObject)
      .Field("storeLinks", &PromotionGrid::storeLinks)
      .Op("ShowIcons", &PromotionGrid::ShowIcons)
      .Op("HideIcons", &PromotionGrid::HideIcons)
      .Op("ShowGame", &PromotionGrid::ShowGame)
      .Op("ShowGameWithId", &PromotionGrid::ShowGameWithId)
      .Op("RecheckForData", &PromotionGrid::RecheckForData)
      .Op("Close", &PromotionGrid::Close);
}

}  // namespace truck
