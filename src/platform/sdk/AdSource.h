#pragma once
// One source of ads in a waterfall: the ad networks ask each source in turn until one fills the request.
#include <functional>
#include <optional>
#include <string>

#include "platform/sdk/AdCreative.h"

namespace truck {

class AdSource {
 public:
  // A filled ad, or none and why not.
  using Done = std::function<void(std::optional<AdCreative> creative, std::string error)>;

  virtual ~AdSource() = default;

  virtual std::string name() const = 0;
  // Whether the source can serve the format at all (a server source without an address for it cannot).
  virtual bool Serves(AdFormat format) const = 0;
  // Loads one ad. `done` runs later on the main thread, never inside Load, exactly once, unless the
  // source is destroyed first. Nothing here waits for the network or a decoder.
  virtual void Load(const AdRequest& request, Done done) = 0;
};

}  // namespace truck
