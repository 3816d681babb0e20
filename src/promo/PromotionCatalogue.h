#pragma once
// The catalogue of one promotion list: up to five of the maker's other games, each with a store link, an
// icon picture, a name and a description. The scene's values serve until the downloads arrive and stay
// when they fail; nothing is kept between runs.
//
// On its first frame it logs "start from json parsing" and starts three downloads side by side: the
// store-links document (games 1 to 4), the names-and-descriptions document (games 1 to 4) and the icon
// pictures, strictly one after another, picture i into `pictures` element i. Game 5 comes from the scene
// only. A download is skipped when its address is empty and when the network is unreachable (only the
// pictures log that); a transport or HTTP error, or a body that is not a document, is logged and keeps
// the previous values. Addresses set in the promotion settings file replace the scene's.
//
// It also has an icon strip of its own that shows games 1 to 5 in turn, 4 s each, whatever pictures exist.
#include <string>
#include <vector>

#include "platform/object/Component.h"
#include "platform/ui/Widgets.h"
#include "promo/PromotionList.h"

namespace truck {

inline constexpr int kPromotedGames = 5;

class PromotionCatalogue : public Component {
 public:
  PromotionList list = PromotionList::First;  // a label; the registry's order is what panels use
  std::string linksUrl;
  std::string namesUrl;
  std::vector<std::string> storeLinks = std::vector<std::string>(kPromotedGames);  // games 1 to 5
  std::vector<std::string> pictureUrls;                                            // in game order
  std::vector<Ref<Image>> pictures;  // element i shows game i + 1's icon once it is there
  Ref<GameObject> iconStrip;
  std::string shownLink;  // the game on show in the icon strip
  std::vector<std::string> gameNames = std::vector<std::string>(4);
  std::vector<std::string> gameDescriptions = std::vector<std::string>(4);
  float timeoutSeconds = 10;

  void Awake() override;
  void Start() override;

  // Fetches the icon pictures again.
  void DownloadPictures();

  // The picture of game i + 1; null while none has arrived (and the scene gave none).
  PicturePtr PictureOf(std::size_t i) const;

  // The icon strip: shown (and rotating) only while the network is reachable.
  void ShowIcons();
  void HideIcons();
  void ShowGame();
  // Step k (1 to 5) of the strip's rotation: game k for 4 s, then step k + 1 (step 1 after step 5).
  void ShowStripGame(int game);
  void ShowOnlyPicture(int index);

 private:
  Sequence ReadStoreLinks();
  Sequence ReadNames();
  Sequence ReadPictures();
};

}  // namespace truck
