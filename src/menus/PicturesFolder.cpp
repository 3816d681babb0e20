/*
 * Tries a chain of sources for the pictures folder and returns the first that gives an answer. The
 * environment comes in as a function, so the search can run on made-up variables; the shorter
 * overload feeds it the process's own. Reading the user's settings file is a step of its own that
 * yields nothing without a usable entry, which lets the search go on.
 */
#include "menus/PicturesFolder.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string_view>

namespace truck {

namespace {

// The value of XDG_PICTURES_DIR in a user-dirs.dirs file: a line `XDG_PICTURES_DIR="$HOME/Pictures"`
// or with an absolute path; `$HOME` is only allowed at the start.
std::optional<std::filesystem::path> FromUserDirs(const std::filesystem::path& file,
                                                  const std::string& home) {
  // If the file cannot be opened, the first getline fails and the result is empty.
  std::ifstream in(file);
  constexpr std::string_view kKey = "XDG_PICTURES_DIR=";
  std::optional<std::filesystem::path> found;
  for (std::string line; std::getline(in, line);) {
    const auto start = line.find_first_not_of(" \t");
    // Matching at the first non-blank character also drops entries commented out with #.
    if (start == std::string::npos || line.compare(start, kKey.size(), kKey) != 0) continue;
    std::string value = line.substr(start + kKey.size());
    if (value.size() < 2 || value.front() != '"') continue;
    const auto close = value.find('"', 1);
    if (close == std::string::npos) continue;
    value = value.substr(1, close - 1);
    constexpr std::string_view kHome = "$HOME";
    if (value.starts_with(kHome)) {
      if (home.empty()) continue;
      // With home "/home/u", "$HOME/Pictures" becomes "/home/u/Pictures".
      value = home + value.substr(kHome.size());
    }
    // A relative path is passed over, and an earlier good entry stays in found.
    if (value.empty() || value.front() != '/') continue;
    found = std::filesystem::path(value).lexically_normal();  // the last entry wins
  }
  return found;
}

}  // namespace

std::filesystem::path PicturesFolder(const EnvironmentReader& environment,
                                     const std::filesystem::path& fallback) {
  if (const std::string set = environment("XDG_PICTURES_DIR"); !set.empty()) return set;
  const std::string home = environment("HOME");
  const std::string configHome = environment("XDG_CONFIG_HOME");
  const std::filesystem::path config =
      !configHome.empty()
          ? std::filesystem::path(configHome)
          : (home.empty() ? std::filesystem::path() : std::filesystem::path(home) / ".config");
  if (!config.empty())
    if (auto fromFile = FromUserDirs(config / "user-dirs.dirs", home)) return *fromFile;
  // With an error code, a failed check counts as "not a directory" instead of throwing.
  std::error_code ec;
  if (!home.empty() && std::filesystem::is_directory(std::filesystem::path(home) / "Pictures", ec))
    return std::filesystem::path(home) / "Pictures";
  return fallback;
}

std::filesystem::path PicturesFolder(const std::filesystem::path& fallback) {
  return PicturesFolder(
      [](const char* name) {
        // getenv gives null for an unset variable, and a std::string must not be built from null.
        const char* value = std::getenv(name);
        return std::string(value ? value : "");
      },
      fallback);
}

}  // namespace truck
