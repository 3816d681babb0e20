/*
 * Keeps the entries in one in-memory map whose values are variants tagged with their type. Setters
 * wrap the value and go through Put, the single place that inserts or replaces; getters return the
 * default when the key is missing or holds another type. One mutex guards the map for the length
 * of each call, so a HasKey followed by a read is two separate steps that another thread can come
 * between.
 */
#include "platform/store/MemoryKeyValueStore.h"

#include <bit>

namespace truck {

int MemoryKeyValueStore::GetInt(std::string_view key, int defaultValue) const {
  const std::scoped_lock lock(mutex_);
  const auto it = entries_.find(key);
  if (it == entries_.end()) return defaultValue;
  // The type must match exactly, with no conversion: a key set as the float 3 reads here as the
  // default.
  const int* value = std::get_if<int>(&it->second);
  return value != nullptr ? *value : defaultValue;
}

float MemoryKeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
  const std::scoped_lock lock(mutex_);
  const auto it = entries_.find(key);
  if (it == entries_.end()) return defaultValue;
  const FloatBits* value = std::get_if<FloatBits>(&it->second);
  return value != nullptr ? std::bit_cast<float>(value->bits) : defaultValue;
}

std::string MemoryKeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
  const std::scoped_lock lock(mutex_);
  const auto it = entries_.find(key);
  if (it == entries_.end()) return std::string(defaultValue);
  const std::string* value = std::get_if<std::string>(&it->second);
  // The string is copied while the lock is held, so later writes cannot affect the result.
  return value != nullptr ? *value : std::string(defaultValue);
}

void MemoryKeyValueStore::SetInt(std::string_view key, int value) {
  Put(key, value);
}

void MemoryKeyValueStore::SetFloat(std::string_view key, float value) {
  // Storing the bits returns the same float exactly, including negative zero; 1.0f is kept as
  // 0x3F800000. The lock is taken in Put.
  Put(key, FloatBits{std::bit_cast<std::uint32_t>(value)});
}

void MemoryKeyValueStore::SetString(std::string_view key, std::string_view value) {
  Put(key, std::string(value));
}

bool MemoryKeyValueStore::HasKey(std::string_view key) const {
  const std::scoped_lock lock(mutex_);
  return entries_.find(key) != entries_.end();
}

void MemoryKeyValueStore::DeleteKey(std::string_view key) {
  const std::scoped_lock lock(mutex_);
  const auto it = entries_.find(key);
  if (it != entries_.end()) entries_.erase(it);
}

void MemoryKeyValueStore::DeleteAll() {
  const std::scoped_lock lock(mutex_);
  entries_.clear();
}

void MemoryKeyValueStore::Put(std::string_view key, Value value) {
  const std::scoped_lock lock(mutex_);
  const auto it = entries_.find(key);
  if (it != entries_.end()) {
    // Assigning the variant replaces both value and type, so a key never has two entries. A key
    // string is built only for a new entry.
    it->second = std::move(value);
  } else {
    entries_.emplace(std::string(key), std::move(value));
  }
}

}  // namespace truck
