#include "retention/OpenVideoStoreButton.h"

#include <algorithm>

#include "platform/object/Registry.h"
#include "retention/VideoCoinStore.h"

namespace truck {

void OpenVideoStoreButton::Awake() {
  if (!button) button = Ref<Button>(GetComponent<Button>());
  if (!button || BoundInContent(*button)) return;
  button->clicked.Add([self = Ref<OpenVideoStoreButton>(this)] {
    if (self) self->Open();
  });
}

void OpenVideoStoreButton::Open() {
  if (VideoCoinStore* store = VideoCoinStore::Instance()) store->Open();
}

bool OpenVideoStoreButton::BoundInContent(const Button& target) const {
  return std::ranges::any_of(target.onClick, [this](const OpBinding& b) {
    return b.target.get() == &gameObject() && b.component == "OpenVideoStoreButton" && b.op == "Open";
  });
}

TRUCK_COMPONENT(OpenVideoStoreButton) {
  type.Field("button", &OpenVideoStoreButton::button).Op("Open", &OpenVideoStoreButton::Open);
}

}  // namespace truck
