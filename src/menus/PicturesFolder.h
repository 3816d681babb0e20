#pragma once
// Where the user keeps pictures: $XDG_PICTURES_DIR, else the pictures entry of the user's
// user-dirs.dirs (in $XDG_CONFIG_HOME, or ~/.config), else ~/Pictures when it exists, else the
// fallback (the game's data folder).
#include <filesystem>
#include <functional>
#include <string>

namespace truck {

// Reads one environment variable; an unset variable reads as "".
using EnvironmentReader = std::function<std::string(const char* name)>;

std::filesystem::path PicturesFolder(const EnvironmentReader& environment,
                                     const std::filesystem::path& fallback);
// The same with the process's own environment.
std::filesystem::path PicturesFolder(const std::filesystem::path& fallback);

}  // namespace truck
