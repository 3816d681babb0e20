#pragma once
// The list view of the achievements service: fills a container with one row per achievement, made from
// a row prefab that carries an AchievementListItem (or a class derived from it), in the list's order,
// and pages through them. Rows are laid out in a grid of `columns` by `rowsPerPage` cells over the whole
// container, `spacing` reference units apart; only the rows of the current page are shown.
//
// The rows are made the first time a container is filled and kept; filling again shows the stored
// state afresh. While the list is enabled, a row is refreshed as soon as its achievement unlocks or
// counts on.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/object/Component.h"
#include "platform/sdk/AchievementListItem.h"
#include "platform/ui/Widgets.h"

namespace truck {

class AchievementList : public Component {
 public:
  std::string rowPrefab;           // resource path of the row template
  int columns = 1;                 // cells across
  int rowsPerPage = 4;             // cells down
  glm::vec2 spacing{16, 16};       // between cells, reference units
  Ref<Text> pageLabel;             // "1/2"; hidden with a single page
  Ref<Button> previousPageButton;  // hidden with a single page
  Ref<Button> nextPageButton;

  // Makes the rows in the container (the first time), shows every row's state again and the page.
  void Fill(GameObject& container);
  void NextPage();
  void PreviousPage();

  int page() const { return page_; }
  int pageCount() const;
  int rowsPerPageShown() const;
  const std::vector<Ref<AchievementListItem>>& rows() const { return rows_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  void MakeRows(GameObject& container);
  void Place(AchievementListItem& row, int index) const;
  void ShowPage();
  void RefreshRow(int id);

  std::vector<Ref<AchievementListItem>> rows_;
  Ref<GameObject> container_;
  int page_ = 0;
  int unlockListener_ = 0;
  int progressListener_ = 0;
};

}  // namespace truck
