#pragma once
// The full-screen promotion of one list: a large picture of one of the maker's other games, a button to
// its store page and a close button. On its first frame it reads a document naming two games; it promotes
// the first unless the running app is that game, then the second, so the game never promotes itself.
// It then downloads the promoted game's picture.
//
// Show() shows the panel once the picture is there; before that it starts the picture's download and
// shows nothing (a later request shows it). Offline it logs "internet is not available" and does nothing.
// With no document the first game's picture is fetched and the store link keeps the scene's value.
#include <string>

#include "platform/object/Component.h"
#include "platform/ui/Widgets.h"
#include "promo/PromotionList.h"

namespace truck {

class FullScreenPromotion : public Component {
 public:
  PromotionList list = PromotionList::First;  // a label; the registry's order is what triggers use
  std::string documentUrl;
  std::string firstPictureUrl;
  std::string secondPictureUrl;
  Ref<Image> picture;
  std::string storeLink;  // the promoted game's
  Ref<GameObject> panel;
  bool pictureArrived = false;    // a scene that ships the picture sets it
  bool promotesFirstGame = true;  // false: the second game
  float timeoutSeconds = 10;

  void Awake() override;
  void Start() override;

  void Show();
  // Hides the panel, then opens the store link (nothing opens when it is empty).
  void OpenStore();
  void Close();

 private:
  Sequence ReadDocument();
  Sequence ReadPicture();
  SequenceHandle pictureDownload_;
};

}  // namespace truck
