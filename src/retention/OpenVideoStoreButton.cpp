/*
 * Forwards a button's click to whichever coin store exists at the moment of the click, so the
 * button holds no reference to the store.
 */
#include "retention/OpenVideoStoreButton.h"

#include "platform/object/Registry.h"
#include "retention/VideoCoinStore.h"

namespace truck {

void OpenVideoStoreButton::Awake() {
  if (!button) button = Ref<Button>(GetComponent<Button>());
  if (!button || button->BindsClickTo(gameObject(), "OpenVideoStoreButton", "Open")) return;
  // The button may sit on another object and outlive this component, so the listener tests its Ref
  // before calling Open.
  button->clicked.Add([self = Ref<OpenVideoStoreButton>(this)] {
    if (self) self->Open();
  });
}

void OpenVideoStoreButton::Open() {
  if (VideoCoinStore* store = VideoCoinStore::Instance()) store->Open();
}

TRUCK_COMPONENT(OpenVideoStoreButton) {
  type.Field("button", &OpenVideoStoreButton::button).Op("Open", &OpenVideoStoreButton::Open);
}

}  // namespace truck
