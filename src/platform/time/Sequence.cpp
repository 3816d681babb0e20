#include "platform/time/Sequence.h"

#include <exception>

#include "platform/log/Log.h"

namespace truck {

// No exception crosses the frame loop: a sequence that throws ends there, with the reason in the log.
void Sequence::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    log::Error("sequence ended by an exception: {}", e.what());
  } catch (...) {
    log::Error("sequence ended by an unknown exception");
  }
}

}  // namespace truck
