/*
 * Moves the profile between the store, the edit panel and the menu. Start and a successful Save
 * copy the stored profile to the menu, and Open copies it into the panel. Names and picks go to
 * the store while the panel is in use, so Save writes none of them itself: it checks that all four
 * are there, refreshes the menu and marks the user info as set. Close only hides the panel; what
 * was stored by then stays stored.
 */
#include "menus/PlayerProfile.h"

#include "core/ProgressStore.h"
#include "core/Shown.h"
#include "menus/ProfileName.h"
#include "platform/log/Log.h"
#include "platform/object/Registry.h"

namespace truck {
namespace {

// An unset field counts as not filled, so Save then fails and marks that name.
bool Filled(const Ref<InputField>& field) {
  return field && !field->text.empty();
}

// The field's text cleaned in place; the name to store, or empty when there is none.
std::string CleanedName(const Ref<InputField>& field) {
  if (!field) return {};
  // The cleaned text goes back into the field, so the player sees which characters are kept. The
  // case is not changed here.
  field->SetText(CleanProfileName(field->text));
  return field->text;
}

// An index outside the list, such as 5 with four pictures, leaves the holder's picture as it was.
// Stored indexes come through here unchecked.
void ShowPicture(const Ref<Image>& holder, const std::vector<PicturePtr>& pictures, int index) {
  if (!holder || index < 0 || index >= static_cast<int>(pictures.size())) return;
  holder->picture = pictures[static_cast<std::size_t>(index)];
}

// The highlight lists are separate from the picture lists, so a valid picture may have no
// highlight; it is then skipped.
void SetHighlight(const std::vector<Ref<GameObject>>& highlights, int index, bool shown) {
  if (index >= 0 && index < static_cast<int>(highlights.size()))
    SetShown(highlights[static_cast<std::size_t>(index)], shown);
}

// Valid indexes run from 0 to size - 1: with six pictures, 6 is logged and refused.
bool InRange(int index, const std::vector<PicturePtr>& pictures, const char* what) {
  if (index >= 0 && index < static_cast<int>(pictures.size())) return true;
  log::Error("profile: no {} {} (there are {})", what, index, pictures.size());
  return false;
}

}  // namespace

void PlayerProfile::Start() {
  ShowStoredProfile();
}

void PlayerProfile::ShowStoredProfile() {
  if (menuPlayerName) menuPlayerName->text = ProgressStore::PlayerName();
  ShowPicture(menuPlayerPicture, playerPictures, ProgressStore::PlayerImage());
  if (menuCompanyName) menuCompanyName->text = ProgressStore::CompanyName();
  ShowPicture(menuCompanyLogo, companyLogos, ProgressStore::CompanyImage());
}

void PlayerProfile::Open() {
  SetShown(panel, true);
  // The stored picture and logo count as chosen from here on, so a player who changes only a name
  // can save without picking them again.
  pictureChosen = true;
  logoChosen = true;
  if (playerNameField) playerNameField->SetText(ProgressStore::PlayerName());
  if (companyNameField) companyNameField->SetText(ProgressStore::CompanyName());
  // SelectPicture and SelectLogo turn off the highlight at these indexes, so they have to match
  // the store before the first pick.
  selectedPicture = ProgressStore::PlayerImage();
  selectedLogo = ProgressStore::CompanyImage();
}

void PlayerProfile::Close() {
  SetShown(panel, false);
}

void PlayerProfile::ShowPictures() {
  SetShown(picturesGallery, true);
  SetShown(picturesTabHighlight, true);
  SetShown(logosGallery, false);
  SetShown(logosTabHighlight, false);
}

void PlayerProfile::ShowLogos() {
  SetShown(picturesGallery, false);
  SetShown(picturesTabHighlight, false);
  SetShown(logosGallery, true);
  SetShown(logosTabHighlight, true);
}

void PlayerProfile::SelectPicture(int picture) {
  if (!InRange(picture, playerPictures, "player picture")) return;
  // Off comes before on, so picking the selected picture again leaves its highlight lit.
  SetHighlight(pictureHighlights, selectedPicture, false);
  selectedPicture = picture;
  SetHighlight(pictureHighlights, picture, true);
  ProgressStore::SetPlayerImage(picture);
  pictureChosen = true;
}

void PlayerProfile::SelectLogo(int logo) {
  if (!InRange(logo, companyLogos, "company logo")) return;
  SetHighlight(logoHighlights, selectedLogo, false);
  selectedLogo = logo;
  SetHighlight(logoHighlights, logo, true);
  ProgressStore::SetCompanyImage(logo);
  logoChosen = true;
}

void PlayerProfile::StorePlayerName() {
  // A typed "max" stays "max" in the field and is stored as "MAX". An empty result is not stored,
  // so clearing the field keeps the last stored name.
  if (const std::string name = CleanedName(playerNameField); !name.empty())
    ProgressStore::SetPlayerName(UppercaseProfileName(name));
}

void PlayerProfile::StoreCompanyName() {
  if (const std::string name = CleanedName(companyNameField); !name.empty())
    ProgressStore::SetCompanyName(UppercaseProfileName(name));
}

void PlayerProfile::Save() {
  const bool playerName = Filled(playerNameField), companyName = Filled(companyNameField);
  if (playerName && companyName && pictureChosen && logoChosen) {
    SetShown(panel, false);
    // Reads from the store, so the menu gets the upper-cased names and not the fields' text.
    ShowStoredProfile();
    PlayClickSound();
    ProgressStore::MarkUserInfoSet();
    return;
  }
  if (!playerName) SetShown(playerNameMarker, true);
  if (!companyName) SetShown(companyNameMarker, true);
  if (!pictureChosen) SetShown(playerPictureMarker, true);
  if (!logoChosen) SetShown(companyLogoMarker, true);
  // A save while the markers are up marks again but does not restart their two seconds.
  if (!markersTimer_) markersTimer_ = StartSequence(HideMarkersLater());
}

// Save puts the markers up before it starts this sequence, which adds the message and later takes
// down all four markers, whichever were shown.
Sequence PlayerProfile::HideMarkersLater() {
  SetShown(incompleteMessage, true);
  // Two waits of 2 / 2 = 1 second each add up to kMarkerSeconds.
  co_await WaitForSeconds{kMarkerSeconds / 2};
  co_await WaitForSeconds{kMarkerSeconds / 2};
  SetShown(incompleteMessage, false);
  // The list holds pointers so that the references are not copied into it.
  for (const Ref<GameObject>* marker :
       {&playerNameMarker, &companyNameMarker, &playerPictureMarker, &companyLogoMarker})
    SetShown(*marker, false);
}

TRUCK_COMPONENT(PlayerProfile) {
  using P = PlayerProfile;
  // pictureChosen and logoChosen are not registered: they are run-time state, set by Open and the
  // Select methods.
  type.Field("panel", &P::panel)
      .Field("incompleteMessage", &P::incompleteMessage)
      .Field("logosTabHighlight", &P::logosTabHighlight)
      .Field("picturesTabHighlight", &P::picturesTabHighlight)
      .Field("logoHighlights", &P::logoHighlights)
      .Field("pictureHighlights", &P::pictureHighlights)
      .Field("picturesGallery", &P::picturesGallery)
      .Field("logosGallery", &P::logosGallery)
      .Field("playerNameMarker", &P::playerNameMarker)
      .Field("playerPictureMarker", &P::playerPictureMarker)
      .Field("companyNameMarker", &P::companyNameMarker)
      .Field("companyLogoMarker", &P::companyLogoMarker)
      .Field("playerNameField", &P::playerNameField)
      .Field("companyNameField", &P::companyNameField)
      .Field("playerPictures", &P::playerPictures)
      .Field("companyLogos", &P::companyLogos)
      .Field("menuPlayerName", &P::menuPlayerName)
      .Field("menuCompanyName", &P::menuCompanyName)
      .Field("menuPlayerPicture", &P::menuPlayerPicture)
      .Field("menuCompanyLogo", &P::menuCompanyLogo)
      .Field("selectedPicture", &P::selectedPicture)
      .Field("selectedLogo", &P::selectedLogo)
      .Op("ShowStoredProfile", &P::ShowStoredProfile)
      .Op("Open", &P::Open)
      .Op("Close", &P::Close)
      .Op("ShowPictures", &P::ShowPictures)
      .Op("ShowLogos", &P::ShowLogos)
      .Op("SelectPicture", &P::SelectPicture)
      .Op("SelectLogo", &P::SelectLogo)
      .Op("StorePlayerName", &P::StorePlayerName)
      .Op("StoreCompanyName", &P::StoreCompanyName)
      .Op("Save", &P::Save);
}

}  // namespace truck
