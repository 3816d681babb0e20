#pragma once
// Calls into a third-party SDK are wrapped: an error raised inside is logged and the call ends without
// effect on the game. `sdk` names the SDK in the log line of an error that carries no message.
#include <exception>

#include "platform/log/Log.h"

namespace truck {

template <class F>
void GuardedSdkCall(const char* sdk, F&& call) {
  try {
    call();
  } catch (const std::exception& error) {
    log::Error("{}", error.what());
  } catch (...) {
    log::Error("ads: the {} SDK raised an unknown error", sdk);
  }
}

// A query through the SDK: false when it raised an error.
template <class F>
bool GuardedSdkQuery(const char* sdk, F&& query) {
  bool answer = false;
  GuardedSdkCall(sdk, [&] { answer = query(); });
  return answer;
}

}  // namespace truck
