#pragma once
// KeyValueStore held in memory: same semantics as the SQLite store, nothing persists. For tests and for
// tools that need a store without a file.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>

#include "platform/store/KeyValueStore.h"

namespace truck {

class MemoryKeyValueStore final : public KeyValueStore {
 public:
  int GetInt(std::string_view key, int defaultValue = 0) const override;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const override;
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const override;
  void SetInt(std::string_view key, int value) override;
  void SetFloat(std::string_view key, float value) override;
  void SetString(std::string_view key, std::string_view value) override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;

 private:
  // Floats are kept as their bits so that every value, NaN payloads included, reads back identical.
  struct FloatBits {
    std::uint32_t bits;
  };
  using Value = std::variant<int, FloatBits, std::string>;

  void Put(std::string_view key, Value value);

  mutable std::mutex mutex_;
  std::map<std::string, Value, std::less<>> entries_;
};

}  // namespace truck
