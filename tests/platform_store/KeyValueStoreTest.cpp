// One table of cases run against every backend: the memory store, the SQLite store, and the SQLite
// store read back after closing and reopening its file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "platform/log/Log.h"
#include "platform/store/MemoryKeyValueStore.h"
#include "platform/store/SqliteKeyValueStore.h"
#include "support/TempDir.h"

namespace truck {
namespace {

namespace fs = std::filesystem;

using truck::testing::TempDir;

// Builds a float from its exact bit pattern, which is how the cases name a particular NaN payload
// or the smallest denormal.
float FloatFromBits(std::uint32_t bits) {
  return std::bit_cast<float>(bits);
}

// What a case does to the store.
struct Op {
  // The kind must agree with the type held in value, because Apply reads it with std::get, which
  // throws on a mismatch. The factory functions below keep the two in step.
  enum Kind { kSetInt, kSetFloat, kSetString, kDelete, kDeleteAll } kind;
  std::string key;
  // Deletes leave this at int 0, and Apply does not read it for them.
  std::variant<int, float, std::string> value = 0;
};

// What the store must hold afterwards: nothing, or one entry of one type.
using Entry = std::variant<std::monostate, int, float, std::string>;
struct Expect {
  std::string key;
  // Written as {} in the table, this is monostate and means the key must be absent.
  Entry entry;
};

// The ops run in order and the expectations are read only after the last one, so a case describes
// the final state. The name becomes part of the test's name, so it must be unique and use only
// letters, digits and underscores.
struct Case {
  const char* name;
  std::vector<Op> ops;
  std::vector<Expect> expects;
};

Op SetInt(std::string key, int v) {
  return {Op::kSetInt, std::move(key), v};
}
Op SetFloat(std::string key, float v) {
  return {Op::kSetFloat, std::move(key), v};
}
Op SetString(std::string key, std::string v) {
  return {Op::kSetString, std::move(key), std::move(v)};
}
Op Delete(std::string key) {
  return {Op::kDelete, std::move(key)};
}
Op DeleteAll() {
  return {Op::kDeleteAll, ""};
}

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// The explicit length keeps the bytes behind the NUL: 6 + 1 + 5 = 12. Without it the string would
// end at "before".
const std::string kEmbeddedNul("before\0after", 12);
const std::string kLong(100'000, 'x');

// Stays below kEmbeddedNul and kLong, since it copies them during static initialization, which
// follows definition order within a file. The literal picks the expected type: 42 is an int entry,
// 2.5f a float entry. Listing a key that was not written checks for false matches, as "KEY" does
// beside "Key" and "key".
const Case kCases[] = {
    {"MissingKeyReadsDefaults", {}, {{"never-written", {}}}},
    {"Int", {SetInt("coins", 42)}, {{"coins", 42}}},
    {"IntExtremes",
     {SetInt("min", std::numeric_limits<int>::min()), SetInt("max", std::numeric_limits<int>::max()),
      SetInt("zero", 0)},
     {{"min", std::numeric_limits<int>::min()}, {"max", std::numeric_limits<int>::max()}, {"zero", 0}}},
    {"FloatsBitExact",
     {SetFloat("tenth", 0.1f), SetFloat("negzero", -0.0f), SetFloat("denormal", FloatFromBits(0x00000001)),
      SetFloat("max", std::numeric_limits<float>::max()),
      SetFloat("inf", -std::numeric_limits<float>::infinity()), SetFloat("nan", FloatFromBits(0x7fc01234)),
      SetFloat("negnan", FloatFromBits(0xffc00001))},
     {{"tenth", 0.1f},
      {"negzero", -0.0f},
      {"denormal", FloatFromBits(0x00000001)},
      {"max", std::numeric_limits<float>::max()},
      {"inf", -std::numeric_limits<float>::infinity()},
      {"nan", FloatFromBits(0x7fc01234)},
      {"negnan", FloatFromBits(0xffc00001)}}},
    {"Strings",
     {SetString("empty", ""), SetString("quotes", R"(it's "quoted" \ 'x')"),
      SetString("sql", "'); DROP TABLE kv; --"), SetString("utf8", "Straße 🚚 日本語 ñ"),
      SetString("nul", kEmbeddedNul), SetString("long", kLong), SetString("newline", "line1\nline2\r\n")},
     {{"empty", std::string()},
      {"quotes", std::string(R"(it's "quoted" \ 'x')")},
      {"sql", std::string("'); DROP TABLE kv; --")},
      {"utf8", std::string("Straße 🚚 日本語 ñ")},
      {"nul", kEmbeddedNul},
      {"long", kLong},
      {"newline", std::string("line1\nline2\r\n")}}},
    {"UnusualKeys",
     {SetInt("", 1), SetInt("it's \"k\"", 2), SetInt("schlüssel 🔑", 3), SetInt("Key", 4), SetInt("key", 5)},
     {{"", 1}, {"it's \"k\"", 2}, {"schlüssel 🔑", 3}, {"Key", 4}, {"key", 5}, {"KEY", {}}}},
    {"OverwriteSameType",
     {SetInt("level", 1), SetInt("level", 2), SetString("name", "a"), SetString("name", "b")},
     {{"level", 2}, {"name", std::string("b")}}},
    {"OtherTypeReplacesEntry",
     {SetInt("a", 7), SetString("a", "seven"), SetString("b", "x"), SetFloat("b", 2.5f), SetFloat("c", 1.5f),
      SetInt("c", 3)},
     {{"a", std::string("seven")}, {"b", 2.5f}, {"c", 3}}},
    {"DeleteKeyRemovesOnlyThatKey",
     {SetInt("a", 1), SetFloat("b", 2.0f), SetString("c", "3"), Delete("b"), Delete("not-there")},
     {{"a", 1}, {"b", {}}, {"c", std::string("3")}}},
    {"DeleteThenSetAgain",
     {SetInt("a", 1), Delete("a"), SetString("a", "back")},
     {{"a", std::string("back")}}},
    {"DeleteAllRemovesEverything",
     {SetInt("a", 1), SetFloat("b", 2.0f), SetString("c", "3"), DeleteAll()},
     {{"a", {}}, {"b", {}}, {"c", {}}}},
    {"WritesAfterDeleteAll", {SetInt("a", 1), DeleteAll(), SetInt("b", 2)}, {{"a", {}}, {"b", 2}}},
};

// kSqliteReopened applies the same writes as kSqlite but closes and reopens the store before
// checking, so it sees what reached the file rather than what the first instance held.
enum class Backend { kMemory, kSqlite, kSqliteReopened };

std::string BackendName(Backend backend) {
  switch (backend) {
    case Backend::kMemory:
      return "Memory";
    case Backend::kSqlite:
      return "Sqlite";
    case Backend::kSqliteReopened:
      return "SqliteReopened";
  }
  // Reached only by a value outside the enumerators; the switch has no default, so a compiler can
  // warn when a new backend is not handled.
  return "";
}

void PrintTo(Backend backend, std::ostream* os) {
  *os << BackendName(backend);
}

// Nothing is verified here: a write that goes wrong shows up in Check or in the captured log
// errors.
void Apply(KeyValueStore& store, const Op& op) {
  switch (op.kind) {
    case Op::kSetInt:
      store.SetInt(op.key, std::get<int>(op.value));
      break;
    case Op::kSetFloat:
      store.SetFloat(op.key, std::get<float>(op.value));
      break;
    case Op::kSetString:
      store.SetString(op.key, std::get<std::string>(op.value));
      break;
    case Op::kDelete:
      store.DeleteKey(op.key);
      break;
    case Op::kDeleteAll:
      store.DeleteAll();
      break;
  }
}

// Reads every key with every type: the entry's own type gives its value, every other type the default.
void Check(const KeyValueStore& store, const Expect& expect) {
  // None of the cases stores these three defaults, so reading one back can only mean that the
  // store found no value of that type.
  constexpr int kIntDefault = -777;
  constexpr float kFloatDefault = -7.25f;
  const std::string kStringDefault = "default";
  // Adds the key to each failure message below, since one case may check several keys.
  SCOPED_TRACE("key \"" + expect.key + "\"");

  EXPECT_EQ(store.HasKey(expect.key), !std::holds_alternative<std::monostate>(expect.entry));

  // get_if gives null unless the entry holds that type. For "coins" = 42, GetInt must return 42
  // while GetFloat returns -7.25 and GetString returns "default".
  const int* i = std::get_if<int>(&expect.entry);
  EXPECT_EQ(store.GetInt(expect.key, kIntDefault), i != nullptr ? *i : kIntDefault);

  const float* f = std::get_if<float>(&expect.entry);
  // Compared as bits because == would fail for equal NaNs and would accept 0.0 for -0.0.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(store.GetFloat(expect.key, kFloatDefault)),
            std::bit_cast<std::uint32_t>(f != nullptr ? *f : kFloatDefault));

  const std::string* s = std::get_if<std::string>(&expect.entry);
  EXPECT_EQ(store.GetString(expect.key, kStringDefault), s != nullptr ? *s : kStringDefault);
}

class KeyValueStoreCases : public ::testing::TestWithParam<std::tuple<Backend, Case>> {};

TEST_P(KeyValueStoreCases, HoldsWhatWasWritten) {
  const auto& [backend, testCase] = GetParam();
  // Declared before the store, so it is destroyed after it and the database is closed before the
  // folder object goes.
  const TempDir dir;
  const fs::path file = dir.path() / "progress.db";
  // Capturing starts before the store is opened, so errors logged while opening or reopening fail
  // the test as well.
  const LogCapture log;

  std::unique_ptr<KeyValueStore> store;
  if (backend == Backend::kMemory) {
    store = std::make_unique<MemoryKeyValueStore>();
  } else {
    store = SqliteKeyValueStore::Open(file);
  }
  for (const Op& op : testCase.ops) Apply(*store, op);
  if (backend == Backend::kSqliteReopened) {
    // The reset must come first: plain assignment would evaluate Open before destroying the old
    // store, and the file would be opened a second time while still in use.
    store.reset();
    store = SqliteKeyValueStore::Open(file);
  }
  for (const Expect& expect : testCase.expects) Check(*store, expect);
  EXPECT_THAT(log.Errors(), ::testing::IsEmpty());
}

// Combine pairs each backend with each case: 3 backends and 12 cases give 36 tests.
INSTANTIATE_TEST_SUITE_P(AllBackends, KeyValueStoreCases,
                         ::testing::Combine(::testing::Values(Backend::kMemory, Backend::kSqlite,
                                                              Backend::kSqliteReopened),
                                            ::testing::ValuesIn(kCases)),
                         [](const auto& info) {
                           // Gives names such as SqliteReopened_IntExtremes, which can be used in
                           // a test filter.
                           return BackendName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
                         });

// A default-constructed string_view has a null data pointer; it must still mean "empty", not NULL.
TEST(KeyValueStoreEmptyView, NullDataViewIsAnEmptyString) {
  const TempDir dir;
  MemoryKeyValueStore memory;
  const auto sqlite = SqliteKeyValueStore::Open(dir.path() / "progress.db");
  // Both stores go through the base interface, so they face identical calls and expectations.
  for (KeyValueStore* store :
       {static_cast<KeyValueStore*>(&memory), static_cast<KeyValueStore*>(sqlite.get())}) {
    store->SetString(std::string_view(), std::string_view());
    EXPECT_TRUE(store->HasKey(""));
    // The non-empty default tells a stored empty string from a missing value, which would return
    // "default".
    EXPECT_EQ(store->GetString("", "default"), "");
    // Here the null-data view is the default itself, and it must come back as an empty string.
    EXPECT_EQ(store->GetString("missing", std::string_view()), "");
  }
}

}  // namespace
}  // namespace truck
