#pragma once
// The documents of the maker's server that fill the promotions. Each is one JSON object whose members are
// all strings; a member that is missing (or not a string) reads as an empty string.
//   links:            {"Gameurl1": "...", ..., "Gameurl4": "..."}
//   names:            {"GameName1": "...", "GameDesc1": "...", ..., "GameName4": "...", "GameDesc4": "..."}
//   featured games:   {"FirstGameBundleID": "...", "Gameurl1": "...", "Gameurl2": "..."}
// A body that is not a JSON object gives no document, with the reason in `error`.
#include <array>
#include <optional>
#include <string>

namespace truck {

inline constexpr int kDocumentGames = 4;  // games 1 to 4; game 5 comes from the scene only

struct StoreLinksDocument {
  std::array<std::string, kDocumentGames> links;
};

struct NamesDocument {
  std::array<std::string, kDocumentGames> names;
  std::array<std::string, kDocumentGames> descriptions;
};

struct FeaturedGamesDocument {
  std::string firstGameIdentifier;
  std::string firstLink;
  std::string secondLink;
};

std::optional<StoreLinksDocument> ParseStoreLinks(const std::string& body, std::string& error);
std::optional<NamesDocument> ParseNames(const std::string& body, std::string& error);
std::optional<FeaturedGamesDocument> ParseFeaturedGames(const std::string& body, std::string& error);

}  // namespace truck
