// The folders of src/ include each other only downwards: the engine knows no game folder, core knows
// no other game folder, only the menus include the menus, the city never includes the mission, and no
// two game folders include each other in a circle.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

using Graph = std::map<std::string, std::set<std::string>>;

// Folder (first path part under src/) -> folders its files include, with one example per edge.
struct Includes {
  Graph edges;
  std::map<std::pair<std::string, std::string>, std::string> example;
};

Includes ReadIncludes() {
  Includes out;
  const auto src = SourceDir() / "src";
  const std::regex include(R"rx(^\s*#include\s+"([a-z_]+)/)rx");
  for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
    const auto ext = entry.path().extension();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    const std::string from = std::filesystem::relative(entry.path(), src).begin()->string();
    std::ifstream in(entry.path());
    std::smatch m;
    for (std::string line; std::getline(in, line);) {
      if (!std::regex_search(line, m, include)) continue;
      const std::string to = m[1];
      if (to == from) continue;
      out.edges[from].insert(to);
      out.example.emplace(std::pair(from, to),
                          std::filesystem::relative(entry.path(), src).generic_string() + ": " + line);
    }
  }
  return out;
}

const std::set<std::string> kGameFolders = {"core",  "mission",   "world",     "menus", "ads",
                                            "promo", "retention", "analytics", "app"};

TEST(IncludeGraph, FoldersIncludeOnlyWhatTheyBuildOn) {
  const Includes graph = ReadIncludes();
  ASSERT_TRUE(graph.edges.count("mission")) << "the sources were read";
  for (const auto& [from, tos] : graph.edges)
    for (const std::string& to : tos) {
      const std::string where = graph.example.at({from, to});
      if (from == "platform") {
        EXPECT_FALSE(kGameFolders.count(to)) << "the engine includes a game header: " << where;
      }
      if (from == "core") {
        EXPECT_EQ(to, "platform") << "core includes another game folder: " << where;
      }
      if (to == "menus") ADD_FAILURE() << "only the menus include the menus: " << where;
      if (from == "world") {
        EXPECT_NE(to, "mission") << "the city includes the mission: " << where;
      }
    }
}

TEST(IncludeGraph, NoTwoFoldersIncludeEachOtherInACircle) {
  const Includes graph = ReadIncludes();
  std::map<std::string, int> state;  // 1 on the path, 2 done
  std::vector<std::string> path;
  std::function<void(const std::string&)> visit = [&](const std::string& node) {
    state[node] = 1;
    path.push_back(node);
    if (auto it = graph.edges.find(node); it != graph.edges.end())
      for (const std::string& next : it->second) {
        if (state[next] == 1) {
          std::string cycle;
          for (const std::string& p : path) cycle += p + " -> ";
          ADD_FAILURE() << "a circle: " << cycle << next << " (" << graph.example.at({node, next}) << ")";
        } else if (state[next] == 0) {
          visit(next);
        }
      }
    path.pop_back();
    state[node] = 2;
  };
  for (const auto& [node, tos] : graph.edges)
    if (state[node] == 0) visit(node);
}

}  // namespace
}  // namespace truck::testing
