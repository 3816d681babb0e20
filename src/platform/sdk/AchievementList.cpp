/*
 * Shows the achievements as a paged grid of rows copied from a template. Fill makes the rows when
 * needed, refreshes them and ends in ShowPage, which switches rows on or off by page and updates
 * the label and buttons. The rows for all pages exist at once; turning a page changes only which
 * are active. While enabled, the list also listens to AchievementsService, so an unlock or
 * progress refreshes the matching row.
 */
#include "platform/sdk/AchievementList.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/object/Instantiate.h"
#include "platform/object/Registry.h"
#include "platform/object/Resources.h"
#include "platform/sdk/AchievementsService.h"
#include "platform/ui/Canvas.h"

namespace truck {

// Both factors are at least 1, since pageCount, Place and ShowPage divide by the result.
int AchievementList::rowsPerPageShown() const {
  return std::max(1, columns) * std::max(1, rowsPerPage);
}

int AchievementList::pageCount() const {
  const int perPage = rowsPerPageShown();
  // Rounds up: 10 rows at 8 per page give (10 + 7) / 8 = 2 pages. An empty list still counts as
  // one page, which keeps the clamp in ShowPage valid.
  return std::max(1, (static_cast<int>(rows_.size()) + perPage - 1) / perPage);
}

void AchievementList::Fill(GameObject& container) {
  // Rows are reused while the container stays the same, and the page shown is kept too. After a
  // failed build rows_ is empty, so the next Fill tries again.
  if (container_.get() != &container || rows_.empty()) MakeRows(container);
  for (const Ref<AchievementListItem>& row : rows_)
    if (row) row->Refresh();
  ShowPage();
}

void AchievementList::MakeRows(GameObject& container) {
  for (const Ref<AchievementListItem>& row : rows_)
    if (row) Destroy(&row->gameObject());
  rows_.clear();
  container_ = Ref<GameObject>(container);
  // A new set of rows starts at the first page.
  page_ = 0;

  GameObject* prefab = Resources::Current().Load(rowPrefab);
  if (!prefab) {
    log::Error("{}: no achievement row template '{}'", gameObject().path(), rowPrefab);
    return;
  }
  // Checked once on the template, because the loop below uses each copy's item without a test.
  if (!prefab->GetComponent<AchievementListItem>()) {
    log::Error("{}: the row template '{}' has no AchievementListItem", gameObject().path(), rowPrefab);
    return;
  }
  const std::vector<AchievementRecord>& achievements = AchievementsService::Current().achievements();
  for (std::size_t i = 0; i < achievements.size(); ++i) {
    GameObject* copy = Instantiate(*prefab, &container.transform());
    if (!copy) continue;
    copy->SetName("Achievement" + std::to_string(achievements[i].id));
    AchievementListItem* row = copy->GetComponent<AchievementListItem>();
    // The id is set before Fill calls Refresh on the row.
    row->SetAchievementId(achievements[i].id);
    Place(*row, static_cast<int>(i));
    rows_.emplace_back(row);
  }
}

void AchievementList::Place(AchievementListItem& row, int index) const {
  const int across = std::max(1, columns);
  const int down = std::max(1, rowsPerPage);
  const int cell = index % rowsPerPageShown();
  const float column = static_cast<float>(cell % across);
  const float line = static_cast<float>(cell / across);
  UiRect* rect = row.GetComponent<UiRect>();
  if (!rect) rect = &row.gameObject().AddComponent<UiRect>();
  // Lines count from the top while anchor y grows upwards, hence the 1 minus.
  rect->anchorMin = {column / static_cast<float>(across), 1 - (line + 1) / static_cast<float>(down)};
  rect->anchorMax = {(column + 1) / static_cast<float>(across), 1 - line / static_cast<float>(down)};
  rect->pivot = {0.5f, 0.5f};
  rect->sizeDelta = -spacing;
  rect->anchoredPosition = {0, 0};
}

void AchievementList::NextPage() {
  if (page_ + 1 >= pageCount()) return;
  ++page_;
  ShowPage();
}

void AchievementList::PreviousPage() {
  if (page_ == 0) return;
  --page_;
  ShowPage();
}

void AchievementList::ShowPage() {
  // The page count can shrink when the rows or the grid settings change, so the page is brought
  // back into range before use.
  page_ = std::clamp(page_, 0, pageCount() - 1);
  const int perPage = rowsPerPageShown();
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (const Ref<AchievementListItem>& row = rows_[i])
      row->gameObject().SetActive(static_cast<int>(i) / perPage == page_);
  // With a single page the label and both buttons are hidden.
  const bool paged = pageCount() > 1;
  if (pageLabel) {
    pageLabel->gameObject().SetActive(paged);
    // page_ counts from 0 and the label from 1.
    pageLabel->text = std::to_string(page_ + 1) + "/" + std::to_string(pageCount());
  }
  if (previousPageButton) {
    previousPageButton->gameObject().SetActive(paged);
    previousPageButton->interactable = page_ > 0;
  }
  if (nextPageButton) {
    nextPageButton->gameObject().SetActive(paged);
    nextPageButton->interactable = page_ + 1 < pageCount();
  }
}

void AchievementList::RefreshRow(int id) {
  for (const Ref<AchievementListItem>& row : rows_)
    if (row && row->achievementId == id && row->gameObject().activeInHierarchy()) row->Refresh();
}

void AchievementList::OnEnable() {
  AchievementsService& service = AchievementsService::Current();
  // The callbacks capture this, so OnDisable has to remove them; the returned handles are kept for
  // that.
  unlockListener_ = service.unlocked.Add([this](const AchievementRecord& a) { RefreshRow(a.id); });
  progressListener_ = service.progressed.Add([this](const AchievementRecord& a, int) { RefreshRow(a.id); });
}

void AchievementList::OnDisable() {
  // The engine may be shutting down: the service is not made again for this.
  if (auto* service = Engine::Current().GetSystem<AchievementsService>()) {
    service->unlocked.Remove(unlockListener_);
    service->progressed.Remove(progressListener_);
  }
}

// Only the settings and the two page operations are registered; the rows, container, current page
// and listener handles are run-time state.
TRUCK_COMPONENT(AchievementList) {
  type.Field("rowPrefab", &AchievementList::rowPrefab)
      .Field("columns", &AchievementList::columns)
      .Field("rowsPerPage", &AchievementList::rowsPerPage)
      .Field("spacing", &AchievementList::spacing)
      .Field("pageLabel", &AchievementList::pageLabel)
      .Field("previousPageButton", &AchievementList::previousPageButton)
      .Field("nextPageButton", &AchievementList::nextPageButton)
      .Op("NextPage", &AchievementList::NextPage)
      .Op("PreviousPage", &AchievementList::PreviousPage);
}

}  // namespace truck
