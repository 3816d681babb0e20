// Every scene and prefab the game ships loads without an error and resolves every reference.
#include <gmock/gmock.h>

#include "platform/object/ContentLoader.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

// Turns the asset folders into test cases: a listing of one folder yields a name for each JSON
// file below it, and each name becomes one test that loads that file and expects an empty error
// log. Scenes are built into a staged scene, prefabs go through the resource cache's load call.
// Names are relative paths without the extension, sorted so that the order does not hang on the
// file system. A folder that does not exist gives an empty list instead of an exception.
std::vector<std::string> Files(const std::filesystem::path& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) return out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
    if (e.is_regular_file() && e.path().extension() == ".json")
      out.push_back(std::filesystem::relative(e.path(), dir).replace_extension("").generic_string());
  std::sort(out.begin(), out.end());
  return out;
}

class SceneFiles : public EngineTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(SceneFiles, Loads) {
  LogCapture log;
  // Builds without activating, so a scene is checked on its own, as content, not as a running game.
  Scene& staged = world().CreateScene(GetParam(), false);
  ContentLoader loader(world(), engine().resources());
  EXPECT_TRUE(loader.BuildScene(staged, engine().resources().ScenePath(GetParam())));
  EXPECT_THAT(log.Errors(), ::testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Game, SceneFiles, ::testing::ValuesIn(Files(GameAssets() / "scenes")),
                         [](const auto& info) { return info.param; });

class PrefabFiles : public EngineTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(PrefabFiles, Loads) {
  LogCapture log;
  EXPECT_NE(engine().resources().Load(GetParam()), nullptr);
  EXPECT_THAT(log.Errors(), ::testing::IsEmpty());
}

std::string TestName(const std::string& path) {
  // GoogleTest takes only letters, digits and underscores in a test name, so "CutScenes/Deer"
  // becomes "CutScenes_Deer".
  std::string name = path;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Game, PrefabFiles, ::testing::ValuesIn(Files(GameAssets() / "prefabs")),
                         [](const auto& info) { return TestName(info.param); });
// GoogleTest fails a parameterized suite that ends up with no cases; this line permits that when
// the prefab folder is missing or empty.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(PrefabFiles);

}  // namespace
}  // namespace truck::testing
