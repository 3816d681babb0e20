/*
 * Holds the list lookup, the copying and the rotation that concrete panels build on. A panel works
 * on copies of the catalogue's links and pictures, so later downloads reach it only through
 * another RecheckForData. The rotation is a chain of scheduled steps, each booking the next, which
 * OnDisable breaks. RecheckForData and HideIcons are virtual, so the calls made here run a derived
 * panel's version where it has one.
 */
#include "promo/PromotionPanel.h"

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "promo/PromotionCatalogue.h"
#include "promo/PromotionRegistry.h"

namespace truck {
namespace {

constexpr double kSecondsPerGame = 4.0;
constexpr double kSkipSeconds = 0.2;

}  // namespace

PromotionCatalogue* PromotionPanel::Catalogue() const {
  const PromotionRegistry* registry = PromotionRegistry::Instance();
  if (!registry || listUsed < 0 || static_cast<std::size_t>(listUsed) >= registry->catalogues.size())
    return nullptr;
  return registry->catalogues[static_cast<std::size_t>(listUsed)].get();
}

void PromotionPanel::ChooseList() {
  listUsed = ChoosePromotionList(list, listUsed);
}

void PromotionPanel::CopyLinksAndPictures() {
  const PromotionCatalogue* catalogue = Catalogue();
  if (!catalogue) return;
  // Grows to the catalogue's size but does not shrink, which keeps the indexing below in range and
  // leaves surplus entries alone.
  storeLinks.resize(std::max(storeLinks.size(), catalogue->storeLinks.size()));
  for (std::size_t i = 0; i < catalogue->storeLinks.size(); ++i) storeLinks[i] = catalogue->storeLinks[i];
  // A picture the catalogue lacks is copied as null and clears what the element held.
  for (std::size_t i = 0; i < catalogue->pictures.size() && i < pictures.size(); ++i)
    if (pictures[i]) pictures[i]->picture = catalogue->PictureOf(i);
}

void PromotionPanel::RecheckForData() {
  CopyLinksAndPictures();
}

void PromotionPanel::OnDisable() {
  // A step left pending would make a picture visible again after the panel was disabled.
  CancelScheduled();
  HideIcons();
}

void PromotionPanel::HideIcons() {
  if (iconObject) iconObject->SetActive(false);
}

void PromotionPanel::ShowGameStep(int game) {
  const std::size_t index = static_cast<std::size_t>(game - 1);
  const int next = game % kPromotedGames + 1;
  // A game needs both an element and a picture in it: with three elements, games 4 and 5 always
  // take the short wait below.
  if (index < pictures.size() && pictures[index] && pictures[index]->picture) {
    shownLink = index < storeLinks.size() ? storeLinks[index] : std::string();
    ShowOnlyPicture(game - 1);
    Schedule(kSecondsPerGame, [this, next] { ShowGameStep(next); });
    return;
  }
  if (game == 4) RecheckForData();
  Schedule(kSkipSeconds, [this, next] { ShowGameStep(next); });
  if (game == 5) RecheckForData();
}

void PromotionPanel::ShowOnlyPicture(int index) {
  for (std::size_t i = 0; i < pictures.size(); ++i)
    if (pictures[i]) pictures[i]->gameObject().SetActive(static_cast<int>(i) == index);
}

void PromotionPanel::ShowGame() {
  log::Info("GenaricURL{}", shownLink);
  Engine::Current().app().OpenURL(shownLink);
}

void PromotionPanel::ShowGameWithId(int id) {
  // Limits the ids to the first four links although storeLinks starts with five; the size test
  // covers a shorter vector.
  if (id < 0 || id > 3 || static_cast<std::size_t>(id) >= storeLinks.size()) return;
  Engine::Current().app().OpenURL(storeLinks[static_cast<std::size_t>(id)]);
}

}  // namespace truck
