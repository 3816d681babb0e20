// Where screenshots go: the XDG pictures folder from the environment or the user's user-dirs.dirs,
// then ~/Pictures when it exists, then the fallback.
#include <gmock/gmock.h>

#include <filesystem>
#include <map>
#include <string>

#include "menus/PicturesFolder.h"
#include "support/TempDir.h"

namespace truck::testing {
namespace {

// One row of the table: the sources that exist and the path expected from them. Rows are written
// before the temporary home folder has a name, so paths inside it use a placeholder.
struct FolderCase {
  const char* name;
  std::map<std::string, std::string> environment;  // "<home>" stands for the test's home folder
  const char* userDirs;                            // written to <home>/.config/user-dirs.dirs; null: none
  const char* customUserDirs;                      // written to <home>/config/user-dirs.dirs; null: none
  bool picturesExists;                             // <home>/Pictures
  const char* want;                                // "<home>/..." or "<fallback>"
};

// Only the first "<home>" is replaced, which is enough for a value holding one path; other text
// comes back unchanged. The 6 is the length of the placeholder.
std::string Expand(std::string text, const std::filesystem::path& home) {
  if (const auto at = text.find("<home>"); at != std::string::npos) text.replace(at, 6, home.string());
  return text;
}

class Folders : public ::testing::TestWithParam<FolderCase> {};

TEST_P(Folders, PicksTheFirstThatApplies) {
  const TempDir home("pictures-home");
  const FolderCase& c = GetParam();
  if (c.userDirs) home.Write(".config/user-dirs.dirs", c.userDirs);
  if (c.customUserDirs) home.Write("config/user-dirs.dirs", c.customUserDirs);
  if (c.picturesExists) std::filesystem::create_directories(home.path() / "Pictures");
  // The lookup answers from the row instead of the process environment. An absent variable reads
  // as an empty string, so unset and empty look the same to the code under test.
  const auto environment = [&](const char* name) {
    const auto it = c.environment.find(name);
    return it == c.environment.end() ? std::string() : Expand(it->second, home.path());
  };
  // The test does not create this folder; only the returned path is compared.
  const std::filesystem::path fallback = "/data/truck";
  const std::string want =
      std::string(c.want) == "<fallback>" ? fallback.string() : Expand(c.want, home.path());
  EXPECT_EQ(PicturesFolder(environment, fallback).string(), want);
}

// A comment and another entry stand before the pictures entry, so the reader has to pass over
// both. $HOME is left for the code under test to expand: with a home of /h the result is
// /h/Bilder.
constexpr const char* kUserDirs =
    "# written by the desktop\n"
    "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
    "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";

// In the first row all the weaker sources are present too, so it proves the order and not just the
// lookup. In UserDirsUnderConfigHome both files exist, and /srv/pictures shows that the one under
// XDG_CONFIG_HOME wins over the one under .config.
INSTANTIATE_TEST_SUITE_P(
    Cases, Folders,
    ::testing::Values(
        FolderCase{"EnvironmentFirst",
                   {{"HOME", "<home>"}, {"XDG_PICTURES_DIR", "/mnt/shots"}},
                   kUserDirs,
                   nullptr,
                   true,
                   "/mnt/shots"},
        FolderCase{"UserDirsUnderHome", {{"HOME", "<home>"}}, kUserDirs, nullptr, true, "<home>/Bilder"},
        FolderCase{"UserDirsUnderConfigHome",
                   {{"HOME", "<home>"}, {"XDG_CONFIG_HOME", "<home>/config"}},
                   kUserDirs,
                   "XDG_PICTURES_DIR=\"/srv/pictures\"\n",
                   false,
                   "/srv/pictures"},
        FolderCase{"CommentedAndRelativeEntriesAreSkipped",
                   {{"HOME", "<home>"}},
                   "# XDG_PICTURES_DIR=\"$HOME/Old\"\nXDG_PICTURES_DIR=\"Pics\"\n",
                   nullptr,
                   true,
                   "<home>/Pictures"},
        FolderCase{"PicturesWhenItExists", {{"HOME", "<home>"}}, nullptr, nullptr, true, "<home>/Pictures"},
        FolderCase{"FallbackWithoutPictures", {{"HOME", "<home>"}}, nullptr, nullptr, false, "<fallback>"},
        FolderCase{"FallbackWithoutHome", {}, nullptr, nullptr, false, "<fallback>"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace truck::testing
