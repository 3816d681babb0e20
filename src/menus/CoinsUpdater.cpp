#include "menus/CoinsUpdater.h"

#include "core/Data_Container.h"
#include "platform/object/Registry.h"

namespace truck {

void CoinsUpdater::OnEnable() {
  UpdateCoins();
  if (Data_Container* data = Data_Container::Instance())
    listener_ = data->onCoinsUpdate.AddListener([self = Ref<CoinsUpdater>(this)] {
      if (self) self->UpdateCoins();
    });
}

void CoinsUpdater::OnDisable() {
  if (Data_Container* data = Data_Container::Instance(); data && listener_)
    data->onCoinsUpdate.RemoveListener(listener_);
  listener_ = 0;
}

void CoinsUpdater::UpdateCoins() {
  Data_Container* data = Data_Container::Instance();
  if (coinsText && data) coinsText->text = std::to_string(data->Coins());
}

TRUCK_COMPONENT(CoinsUpdater) {
  type.Field("coinsText", &CoinsUpdater::coinsText).Op("UpdateCoins", &CoinsUpdater::UpdateCoins);
}

}  // namespace truck
