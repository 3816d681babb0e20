#pragma once
// Typed key-value storage for player progress and settings. An entry has exactly one type: writing a key
// with another type replaces the entry, and reading it as another type yields the caller's default, so
// a stale or hand-edited entry can never be misread. Implementations never throw to the caller; a
// failure is logged and the default returned (reads) or the write dropped (writes).
#include <string>
#include <string_view>

namespace truck {

class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;
  virtual int GetInt(std::string_view key, int defaultValue = 0) const = 0;
  virtual float GetFloat(std::string_view key, float defaultValue = 0.0f) const = 0;
  virtual std::string GetString(std::string_view key, std::string_view defaultValue = "") const = 0;
  virtual void SetInt(std::string_view key, int value) = 0;
  virtual void SetFloat(std::string_view key, float value) = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  virtual bool HasKey(std::string_view key) const = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  virtual void DeleteAll() = 0;
};

}  // namespace truck
