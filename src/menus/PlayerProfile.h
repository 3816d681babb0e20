#pragma once
// The player profile: a panel of the menu where the player types a player name and a company name and
// picks a player picture and a company logo from two galleries, and the stored profile shown back on
// the menu. Saving needs all four; the missing ones are marked, with a message, for two seconds.
//
// The names reach the store as they are typed (the fields' onValueChanged binds StorePlayerName and
// StoreCompanyName), cleaned and upper-cased as ProfileName.h says; Save only checks that the fields
// are filled. A picked picture or logo is stored at once.
#include <vector>

#include "platform/object/Component.h"
#include "platform/time/Sequence.h"
#include "platform/ui/Widgets.h"

namespace truck {

class PlayerProfile : public Component {
 public:
  // Marked items and the message stay up this long after a failed save.
  static constexpr float kMarkerSeconds = 2;

  Ref<GameObject> panel;
  Ref<GameObject> incompleteMessage;
  Ref<GameObject> logosTabHighlight, picturesTabHighlight;
  std::vector<Ref<GameObject>> logoHighlights;     // one per company logo
  std::vector<Ref<GameObject>> pictureHighlights;  // one per player picture
  Ref<GameObject> picturesGallery, logosGallery;
  Ref<GameObject> playerNameMarker, playerPictureMarker, companyNameMarker, companyLogoMarker;
  Ref<InputField> playerNameField, companyNameField;

  std::vector<PicturePtr> playerPictures;
  std::vector<PicturePtr> companyLogos;
  // The stored profile on the menu.
  Ref<Text> menuPlayerName, menuCompanyName;
  Ref<Image> menuPlayerPicture, menuCompanyLogo;

  int selectedPicture = 0, selectedLogo = 0;
  bool pictureChosen = false, logoChosen = false;

  void Start() override;

  void ShowStoredProfile();
  void Open();
  void Close();
  void ShowPictures();
  void ShowLogos();
  void SelectPicture(int picture);
  void SelectLogo(int logo);
  void StorePlayerName();
  void StoreCompanyName();
  void Save();

  bool markersShowing() const { return markersTimer_.running(); }

 private:
  Sequence HideMarkersLater();
  SequenceHandle markersTimer_;
};

}  // namespace truck
