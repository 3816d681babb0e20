/*
 * Answers ad requests with promotions built from the game's own scenes and the player's progress.
 * Load reads the catalogue on first use, picks an offer in turn, fills in the creative and answers
 * through the main-thread queue, even on failure. Full-screen ads also need a picture, which
 * WithPicture draws on a worker thread and keeps per truck. The shared State is touched on the
 * main thread only; a worker gets copies and posts its result back.
 */
#include "ads/HouseAdSource.h"

#include <fmt/core.h>
#include <atomic>
#include <cctype>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>
#include <vector>

#include "ads/HousePicture.h"
#include "core/ProgressStore.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/log/Log.h"
#include "platform/object/Resources.h"

namespace truck {
namespace {

using Json = nlohmann::json;

const glm::vec4 kLevelColour{0.1f, 0.36f, 0.26f, 1.0f};

struct TruckForSale {
  int number = 0;      // the stored truck number: its place in the showroom
  std::string prefab;  // resource path of its model
  int price = 0;
  std::string title;  // "CITY HAULER"
};

std::optional<Json> ReadScene(const std::string& scene) {
  const std::filesystem::path file = Resources::Current().ScenePath(scene);
  std::ifstream in(file);
  // Parsing runs with exceptions off, so malformed text yields a discarded value and a missing
  // file a null one. Neither is an object, and both end in the same error.
  const Json json = in ? Json::parse(in, nullptr, false) : Json();
  if (!json.is_object()) {
    log::Error("house ads: cannot read the scene {}", file.string());
    return std::nullopt;
  }
  return json;
}

// Gives null both for a missing member and for one that is not an array, so callers can iterate
// whatever they get.
const Json* Children(const Json& object, const char* member) {
  const auto it = object.find(member);
  return it != object.end() && it->is_array() ? &*it : nullptr;
}

// The first component of the type in a tree of scene objects.
const Json* FindComponent(const Json& objects, std::string_view type) {
  // The search goes depth first: an object's own components are checked before its children, and
  // its whole subtree before its next sibling.
  for (const Json& object : objects) {
    if (!object.is_object()) continue;
    if (const Json* components = Children(object, "components"))
      for (const Json& component : *components)
        if (component.is_object() && component.value("type", "") == type) return &component;
    if (const Json* children = Children(object, "children"))
      if (const Json* found = FindComponent(*children, type)) return found;
  }
  return nullptr;
}

// A scene object by its path of names.
const Json* FindObject(const Json& objects, std::string_view path) {
  // Each call matches one name and passes the rest down: "Trucks/Truck4_LongNose" finds "Trucks"
  // here, then looks for "Truck4_LongNose" among its children. The first object with the right
  // name decides; a later sibling of the same name is not tried.
  const std::size_t slash = path.find('/');
  const std::string_view name = path.substr(0, slash);
  for (const Json& object : objects) {
    if (!object.is_object() || object.value("name", "") != name) continue;
    if (slash == std::string_view::npos) return &object;
    const Json* children = Children(object, "children");
    return children ? FindObject(*children, path.substr(slash + 1)) : nullptr;
  }
  return nullptr;
}

// "Trucks/Truck4_LongNose" is the "LONG NOSE": the words of the model's name after its number.
std::string TitleOf(const std::string& prefab) {
  // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is kept.
  // "Trucks/Truck4_LongNose" becomes "Truck4_LongNose" here and "LongNose" after the underscore
  // step.
  std::string name = prefab.substr(prefab.find_last_of('/') + 1);
  if (const std::size_t underscore = name.find('_'); underscore != std::string::npos)
    name = name.substr(underscore + 1);
  std::string title;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    // A space goes only before a capital that follows a character other than a capital, so
    // "LongNose" splits in two while a run of capitals stays together.
    if (i > 0 && std::isupper(c) && !std::isupper(static_cast<unsigned char>(name[i - 1]))) title += ' ';
    title += static_cast<char>(c == '_' ? ' ' : std::toupper(c));
  }
  return title;
}

// 18000 as "18,000".
std::string Coins(int coins) {
  std::string digits = std::to_string(coins < 0 ? -coins : coins);
  // Commas go in from the right, so the positions still to come do not shift: "1234567" becomes
  // "1234,567" at 4 and then "1,234,567" at 1.
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
    digits.insert(static_cast<std::size_t>(i), ",");
  return coins < 0 ? "-" + digits : digits;
}

std::vector<TruckForSale> ReadShowroom(const std::string& scene) {
  std::vector<TruckForSale> trucks;
  const auto json = ReadScene(scene);
  const Json* objects = json ? Children(*json, "objects") : nullptr;
  const Json* showroom = objects ? FindComponent(*objects, "TruckShowroom") : nullptr;
  const Json* list = showroom ? Children(*showroom, "trucks") : nullptr;
  if (!list) {
    // When the scene itself could not be read, ReadScene has already logged the reason.
    if (json) log::Error("house ads: no showroom with trucks in the scene {}", scene);
    return trucks;
  }
  for (std::size_t i = 0; i < list->size(); ++i) {
    const Json& entry = (*list)[i];
    const Json* model = entry.is_object() && entry.contains("truck") && entry["truck"].is_string()
                            ? FindObject(*objects, entry["truck"].get<std::string>())
                            : nullptr;
    if (!model || !model->contains("prefab") || !(*model)["prefab"].is_string()) {
      log::Error("house ads: truck {} of the showroom in {} names no truck model", i, scene);
      continue;
    }
    TruckForSale truck;
    // The number is the index in the scene's list, not in the result. A skipped entry leaves a
    // gap, so the remaining trucks still match their stored ownership flags.
    truck.number = static_cast<int>(i);
    truck.prefab = (*model)["prefab"].get<std::string>();
    truck.price = entry.value("price", 0);
    truck.title = TitleOf(truck.prefab);
    trucks.push_back(std::move(truck));
  }
  return trucks;
}

// Anything missing on the way counts as zero levels, which rules out both the level offer and the
// replay offer in Load.
int ReadLevelCount(const std::string& scene) {
  const auto json = ReadScene(scene);
  const Json* objects = json ? Children(*json, "objects") : nullptr;
  const Json* mission = objects ? FindComponent(*objects, "MissionController") : nullptr;
  const Json* levels = mission ? Children(*mission, "levelNames") : nullptr;
  return levels ? static_cast<int>(levels->size()) : 0;
}

bool Owned(const TruckForSale& truck) {
  // The first truck is the player's from the start, without a stored flag.
  return truck.number == 0 || ProgressStore::OwnsTruck(truck.number);
}

glm::vec4 Darker(glm::vec4 colour, float factor) {
  return {glm::vec3(colour) * factor, 1.0f};
}

}  // namespace

struct HouseAdSource::State {
  struct Drawing {
    std::shared_ptr<std::atomic<bool>> finished;
    std::jthread thread;
  };

  HouseAdSettings settings;
  std::shared_ptr<MainThreadQueue> queue;
  bool catalogueRead = false;
  std::vector<TruckForSale> trucks;
  int levelCount = 0;
  unsigned served = 0;  // ads filled, to take the offers in turn
  // Load keeps a pointer into this map while it works; a std::map does not move its elements when
  // others are added.
  std::map<int, TruckArt> arts;
  std::map<int, PicturePtr> pictures;
  // The callbacks for each truck whose picture is being drawn. An entry exists only from the first
  // request until the picture arrives.
  std::map<int, std::vector<std::function<void(const PicturePtr&)>>> waiting;
  std::vector<Drawing> drawings;  // last: joined before the rest goes

  // Runs `action` on the main thread at a later frame, while the source still exists.
  static void Later(const std::shared_ptr<State>& state, std::function<void(State&)> action) {
    // The weak pointer keeps queued actions from prolonging the source's life: once the source is
    // gone, they run as nothing.
    state->queue->Post([weak = std::weak_ptr<State>(state), action = std::move(action)] {
      if (const auto alive = weak.lock()) action(*alive);
    });
  }

  const TruckArt* ArtOf(const TruckForSale& truck) {
    if (const auto it = arts.find(truck.number); it != arts.end()) return &it->second;
    const GameObject* model = Resources::Current().Load(truck.prefab);
    // A failed load is not remembered, so the next ad for this truck tries again.
    if (!model) return nullptr;
    // Trailers are dealt out by truck number: with three of them, truck 4 gets index 4 % 3 = 1. A
    // truck therefore keeps the same trailer every time.
    const std::string trailer =
        settings.trailers.empty()
            ? ""
            : settings.trailers[static_cast<std::size_t>(truck.number) % settings.trailers.size()];
    const auto seed = static_cast<std::uint32_t>(truck.number + 1);
    return &arts.emplace(truck.number, TruckArtOf(*model, trailer, seed)).first->second;
  }

  // Hands the truck's picture to `use` at a later frame, drawing it on a worker the first time.
  static void WithPicture(const std::shared_ptr<State>& state, int truck, const TruckArt& art,
                          std::function<void(const PicturePtr&)> use) {
    // A picture that is ready still goes through the queue, so `use` never runs inside the
    // caller's own call.
    if (const auto it = state->pictures.find(truck); it != state->pictures.end()) {
      Later(state, [picture = it->second, use = std::move(use)](State&) { use(picture); });
      return;
    }
    auto& users = state->waiting[truck];
    users.push_back(std::move(use));
    // The first request for a truck starts the drawing; later ones only join the list and share
    // its result.
    if (users.size() > 1) return;  // already being drawn

    // Erasing a Drawing joins its thread. The flag is set as the worker's last statement, so this
    // waits at most for a thread that is about to end and does not stall the frame.
    std::erase_if(state->drawings, [](const Drawing& d) { return d.finished->load(); });
    auto finished = std::make_shared<std::atomic<bool>>(false);
    // The art is copied, so the worker never reads the maps. State is held weakly: a strong
    // reference here could make the worker the last owner, and destroying State would then have
    // the thread join itself.
    std::jthread worker([art, truck, finished, queue = state->queue, weak = std::weak_ptr<State>(state)] {
      PicturePtr picture = DrawTruckPicture(art, kPictureWidth, kPictureHeight);
      queue->Post([weak, truck, picture] {
        const auto alive = weak.lock();
        if (!alive) return;
        // The picture is stored and the waiting list taken out of the map before any callback
        // runs. A callback that asks for the same truck again then finds the picture and does not
        // change the list being walked.
        alive->pictures[truck] = picture;
        const auto waiting = std::move(alive->waiting[truck]);
        alive->waiting.erase(truck);
        for (const auto& use : waiting) use(picture);
      });
      *finished = true;
    });
    state->drawings.push_back({std::move(finished), std::move(worker)});
  }
};

HouseAdSource::HouseAdSource(HouseAdSettings settings, std::shared_ptr<MainThreadQueue> queue)
    : state_(std::make_shared<State>()) {
  state_->settings = std::move(settings);
  state_->queue = std::move(queue);
}

HouseAdSource::~HouseAdSource() = default;

void HouseAdSource::Load(const AdRequest& request, Done done) {
  State& state = *state_;
  const auto fail = [&](std::string error) {
    State::Later(state_, [done, error = std::move(error)](State&) { done(std::nullopt, error); });
  };
  if (!state.catalogueRead) {
    // The flag is set whether or not the scenes can be read, so a failed read is not repeated and
    // leaves an empty truck list or a level count of zero.
    state.catalogueRead = true;
    state.trucks = ReadShowroom(state.settings.showroomScene);
    state.levelCount = ReadLevelCount(state.settings.gameplayScene);
  }

  // What there is to promote: the first locked level, and every truck not owned.
  std::vector<const TruckForSale*> offers;
  // Levels are counted from 0 here and from 1 in the texts. If LevelsUnlocked() is 2, the locked
  // level is index 3: the title says "LEVEL 4" and the message asks the player to complete level
  // 3. With only three levels, index 3 is out of range and there is no level offer.
  const int lockedLevel = ProgressStore::LevelsUnlocked() + 1;
  const bool levelOffer = lockedLevel >= 1 && lockedLevel < state.levelCount;
  // A null pointer in the list stands for the level offer.
  if (levelOffer) offers.push_back(nullptr);
  for (const TruckForSale& truck : state.trucks)
    if (!Owned(truck)) offers.push_back(&truck);
  // A player who owns every truck and has opened every level is asked back to a level in turn, so a
  // rewarded offer always has an ad.
  const bool replayOffer = offers.empty();
  if (replayOffer && state.levelCount < 1) return fail("nothing to promote");
  // The offers are rebuilt for each load, while the turn keeps counting. With the locked level and
  // trucks 2 and 5 on offer, turns 0 to 3 give the level, truck 2, truck 5 and the level again.
  const unsigned turn = state.served++;
  const TruckForSale* promoted = replayOffer ? nullptr : offers[turn % offers.size()];

  AdCreative creative;
  creative.source = name();
  const TruckForSale* pictured = promoted;
  if (promoted) {
    creative.id = fmt::format("truck-{}", promoted->number);
    creative.title = "THE " + promoted->title;
    creative.message = fmt::format("Yours for {} coins in the showroom.", Coins(promoted->price));
    creative.callToAction = "SEE TRUCK";
  } else {
    if (replayOffer) {
      // Turn 7 with five levels gives index 2, shown as "LEVEL 3 AGAIN?". The check on levelCount
      // above keeps this from dividing by zero.
      const int level = static_cast<int>(turn % static_cast<unsigned>(state.levelCount));
      creative.id = fmt::format("replay-{}", level);
      creative.title = fmt::format("LEVEL {} AGAIN?", level + 1);
      creative.message = "Every mission is open: drive your favourite once more.";
    } else {
      creative.id = fmt::format("level-{}", lockedLevel);
      creative.title = fmt::format("LEVEL {} IS WAITING", lockedLevel + 1);
      creative.message = fmt::format("Complete level {} to open the next mission.", lockedLevel);
    }
    creative.callToAction = "PLAY NOW";
    // A level is pictured with the player's own truck.
    const int current = ProgressStore::CurrentTruck();
    // `pictured` starts out null here, so the first truck of the list is taken as a fallback and
    // replaced if the current truck turns up later. It stays null only when there are no trucks.
    for (const TruckForSale& truck : state.trucks)
      if (truck.number == current || !pictured) pictured = &truck;
  }

  // The art is optional for a banner, which falls back to the level colour, but a full-screen ad
  // fails without it.
  const TruckArt* art = pictured ? state.ArtOf(*pictured) : nullptr;
  if (request.format == AdFormat::Banner) {
    creative.background = promoted && art ? Darker(art->bodyColour, 0.6f) : kLevelColour;
    creative.width = request.width;
    creative.height = request.height;
    State::Later(state_, [done, creative](State&) { done(creative, {}); });
    return;
  }
  if (!art) return fail("no truck model to draw");
  creative.background = promoted ? Darker(art->bodyColour, 0.3f) : Darker(kLevelColour, 0.5f);
  if (request.format == AdFormat::Rewarded) {
    creative.duration = state.settings.rewardedSeconds;
  } else {
    creative.duration = state.settings.interstitialSeconds;
    // Only this branch sets a skip offset; a rewarded creative keeps the default of its type.
    creative.skipOffset = state.settings.interstitialSkipAfter;
  }
  // The size is known only once the picture exists, so the creative is completed inside the
  // callback. The lambda is mutable because it changes its own copy and then moves it out.
  State::WithPicture(state_, pictured->number, *art, [done, creative](const PicturePtr& picture) mutable {
    creative.picture = picture;
    creative.width = picture->width();
    creative.height = picture->height();
    done(std::move(creative), {});
  });
}

}  // namespace truck
