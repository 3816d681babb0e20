/*
 * Forwards static calls to the current engine's key-value store, holding no state of its own, so
 * locking, type checks and error logging are the store's.
 */
#pragma once
// The running game's progress store, as game code reaches it.
#include <string>
#include <string_view>

#include "platform/engine/Engine.h"

namespace truck {

struct Prefs {
  // Looked up anew on each call, so a change of current engine takes effect at once.
  static KeyValueStore& Store() { return Engine::Current().store(); }
  // Entries aren't converted between types: after SetFloat("x", 1), GetInt("x", 5) gives 5, though
  // HasKey("x") is true.
  static int GetInt(std::string_view key, int def = 0) { return Store().GetInt(key, def); }
  static float GetFloat(std::string_view key, float def = 0) { return Store().GetFloat(key, def); }
  static std::string GetString(std::string_view key, std::string_view def = "") {
    return Store().GetString(key, def);
  }
  static void SetInt(std::string_view key, int value) { Store().SetInt(key, value); }
  static void SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
  static void SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
  static bool HasKey(std::string_view key) { return Store().HasKey(key); }
  static void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
};

}  // namespace truck
