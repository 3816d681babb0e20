/*
 * Turns a response body into one of three plain structs. Each parser has ParseObject check the
 * body as a whole, then reads members by name through Member, which has no failure result. A parse
 * therefore comes back empty only for a body that is not a JSON object, and `error` is written
 * only in that case.
 */
#include "promo/PromotionDocuments.h"

#include <nlohmann/json.hpp>

namespace truck {
namespace {

using Json = nlohmann::json;

std::optional<Json> ParseObject(const std::string& body, std::string& error) {
  // The last argument turns exceptions off, so malformed text yields a discarded value instead of
  // a throw.
  Json json = Json::parse(body, nullptr, false);
  if (json.is_discarded()) {
    error = "the body is not JSON";
    return std::nullopt;
  }
  if (!json.is_object()) {
    error = "the body is not a JSON object";
    return std::nullopt;
  }
  return json;
}

std::string Member(const Json& json, const std::string& name) {
  const auto it = json.find(name);
  // The type test guards get, which would throw for a number or a null.
  return it != json.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

std::optional<StoreLinksDocument> ParseStoreLinks(const std::string& body, std::string& error) {
  const auto json = ParseObject(body, error);
  if (!json) return std::nullopt;
  StoreLinksDocument document;
  // Member names count from 1: index 0 reads Gameurl1 and index 3 reads Gameurl4.
  for (int i = 0; i < kDocumentGames; ++i)
    document.links[i] = Member(*json, "Gameurl" + std::to_string(i + 1));
  return document;
}

std::optional<NamesDocument> ParseNames(const std::string& body, std::string& error) {
  const auto json = ParseObject(body, error);
  if (!json) return std::nullopt;
  NamesDocument document;
  for (int i = 0; i < kDocumentGames; ++i) {
    document.names[i] = Member(*json, "GameName" + std::to_string(i + 1));
    document.descriptions[i] = Member(*json, "GameDesc" + std::to_string(i + 1));
  }
  return document;
}

std::optional<FeaturedGamesDocument> ParseFeaturedGames(const std::string& body, std::string& error) {
  const auto json = ParseObject(body, error);
  if (!json) return std::nullopt;
  // Filled by position, so the order must follow the struct's; all three are strings, and a swap
  // would still compile.
  return FeaturedGamesDocument{Member(*json, "FirstGameBundleID"), Member(*json, "Gameurl1"),
                               Member(*json, "Gameurl2")};
}

}  // namespace truck
