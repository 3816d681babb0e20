#pragma once
// An input source a test drives key by key: queued changes reach the input at the next frame.
#include <utility>
#include <vector>

#include "platform/input/Input.h"

namespace truck::testing {

class KeyScript final : public InputSource {
 public:
  void Queue(Key key, bool down) { pending_.push_back({key, down}); }
  void Poll(Input& input, double, std::uint64_t) override {
    for (const auto& [key, down] : pending_) input.SetKey(key, down);
    pending_.clear();
  }

 private:
  std::vector<std::pair<Key, bool>> pending_;
};

}  // namespace truck::testing
