// The truck roster as the game ships it: every truck prefab is a drivable player vehicle with its trailer
// slots and loads, the showroom table in docs/trucks.md agrees with the prefabs' figures, and the forklift
// lifts its fork between its two markers.
#include <gmock/gmock.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/object/Resources.h"
#include "platform/physics/Joint.h"
#include "platform/render/MeshRenderer.h"
#include "platform_vehicle/VehicleFixture.h"

namespace truck::testing {
namespace {

// Checks the truck prefabs against the roster table in the docs and by driving them. The table is
// parsed afresh for each test and supplies the prefab names that the other checks loop over.
// Structure and ratings are read from prefabs or fresh copies, while the driving tests spawn a
// copy, let it settle, hold pedals for set times and compare positions before and after. Trucks
// are removed before the next one is spawned, so that they do not meet. The slot names here must
// match the trailer objects directly under each truck.
const char* const kSlots[] = {
    "oilTankerTrailer",  "logTrailer",         "cargoTrailer",      "carCarrierTrailer", "flatbedTrailer",
    "boxCarrierTrailer", "fireBrigadeTrailer", "fireLoaderTrailer", "forkliftTrailer",   "transportTrailer"};
// Loads may sit deeper in the truck, below a trailer, so they are looked up with FindDeep and not
// as direct children.
const char* const kLoads[] = {"SteelPipes", "containerObj", "pipe", "woodbox", "cameraOccluder"};

// One row of the roster table in docs/trucks.md.
struct RosterRow {
  // Equals the row's place in the table, counted from 0.
  int index = -1;
  std::string prefab;
  int wheels = 0;
  int price = 0;
  // Shares of the best truck in the roster, so 1 is the top of a bar.
  float race = 0, brake = 0, handling = 0;
  // Degrees, from 0 up to but not including 360.
  float orbit = 0;
};

// Splits a table line at its bars and trims the spaces: "| 0 | Van | 6 |" gives "0", "Van" and
// "6". The closing bar adds no extra cell, because nothing follows it for getline to read.
std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream in(line);
  std::string cell;
  std::getline(in, cell, '|');  // before the first bar
  while (std::getline(in, cell, '|')) {
    const auto b = cell.find_first_not_of(' '), e = cell.find_last_not_of(' ');
    // A blank cell is kept as an empty one, so the cells after it stay under their own headers.
    out.push_back(b == std::string::npos ? "" : cell.substr(b, e - b + 1));
  }
  return out;
}

// The table whose header starts "| # | Prefab |", read by column name.
std::vector<RosterRow> ReadRoster() {
  // If the file cannot be opened, the loop does not run and the roster stays empty, which the
  // tests' size checks report.
  std::ifstream file(SourceDir() / "docs" / "trucks.md");
  std::vector<std::string> header;
  std::vector<RosterRow> rows;
  for (std::string line; std::getline(file, line);) {
    // rfind with position 0 can only match at the start of the line, so this is a starts-with
    // test.
    if (line.rfind("| # | Prefab |", 0) == 0) {
      header = Cells(line);
      continue;
    }
    // Before the header, lines are passed over; once rows have been read, the first line that is
    // not part of a table ends the reading. Later tables in the document are therefore left alone.
    if (header.empty() || line.empty() || line[0] != '|') {
      if (!rows.empty()) break;
      continue;
    }
    const auto cells = Cells(line);
    // Drops the dashed line under the header, whose first cell is no number, and rows with a
    // different number of cells, for which the lookup by header position would not hold.
    if (cells.size() != header.size() || cells[0].empty() || !std::isdigit(cells[0][0])) continue;
    // Finds the cell by its header's position, so columns may be moved or added freely. A missing
    // column gives an empty string, on which stoi and stof throw.
    const auto col = [&](const char* name) {
      const auto it = std::find(header.begin(), header.end(), name);
      return it == header.end() ? std::string() : cells[static_cast<std::size_t>(it - header.begin())];
    };
    RosterRow r;
    r.index = std::stoi(cells[0]);
    r.prefab = col("Prefab");
    r.wheels = std::stoi(col("Wheels"));
    r.price = std::stoi(col("Price"));
    r.race = std::stof(col("Race"));
    r.brake = std::stof(col("Brake"));
    r.handling = std::stof(col("Handling"));
    r.orbit = std::stof(col("Orbit"));
    rows.push_back(r);
  }
  return rows;
}

// Searches depth first and returns the first match, testing a child before going below it. The
// root itself is not tested, and null means that no descendant has the name.
Transform* FindDeep(Transform& root, std::string_view name) {
  for (Transform* c : root.children()) {
    if (c->gameObject().name() == name) return c;
    if (Transform* t = FindDeep(*c, name)) return t;
  }
  return nullptr;
}

// The showroom's three bars, each figure over the best of the roster (see docs/trucks.md).
struct Ratings {
  float race, brake, handling;
};
// Works in two passes, because the best figures are known only after every truck has been
// measured. A raw race figure of 0.02 with a best of 0.04 becomes 0.5. The result keeps the order
// of the input, so it can be indexed like the roster.
std::vector<Ratings> RatingsOf(const std::vector<const GameObject*>& trucks) {
  std::vector<Ratings> raw;
  for (const GameObject* t : trucks) {
    const auto& vc = *t->GetComponent<VehicleController>();
    const float mass = t->GetComponent<Rigidbody>()->mass();
    // The brake force counts once for each wheel that brakes, so the number of those wheels scales
    // the total.
    const auto braked = std::count_if(vc.wheels.begin(), vc.wheels.end(), [](auto& w) { return w.brake; });
    raw.push_back({vc.maxPowerKw / mass, vc.brakeForce * static_cast<float>(braked) / mass,
                   vc.grip * vc.maxSteerAngle});
  }
  // The best is kept separately for each bar, so the three maxima may come from different trucks.
  Ratings best{0, 0, 0};
  for (const Ratings& r : raw)
    best = {std::max(best.race, r.race), std::max(best.brake, r.brake), std::max(best.handling, r.handling)};
  for (Ratings& r : raw) r = {r.race / best.race, r.brake / best.brake, r.handling / best.handling};
  return raw;
}

class TruckRoster : public VehicleTest {
 public:
  const std::vector<RosterRow> roster = ReadRoster();

  // Returns the loaded prefab itself, not a copy; tests that move or change a truck instantiate it
  // first.
  GameObject* Template(const std::string& name) { return engine().resources().Load("Trucks/" + name); }

  // A copy of the truck standing on the ground, settled on its wheels.
  GameObject& Spawn(const std::string& name) {
    GameObject* tpl = Template(name);
    EXPECT_NE(tpl, nullptr) << name;
    GameObject* truck = Instantiate(*tpl);
    Seconds(1);
    return *truck;
  }
  void Remove(GameObject& o) {
    // Destruction needs frames to take effect. Without them the old truck could still stand where
    // the next one is spawned.
    Destroy(&o);
    Frames(2);
  }
};

TEST_F(TruckRoster, TableListsTenTrucksPricedFromFreeUpward) {
  ASSERT_EQ(roster.size(), 10u);
  for (std::size_t i = 0; i < roster.size(); ++i) {
    EXPECT_EQ(roster[i].index, static_cast<int>(i));
    EXPECT_GE(roster[i].orbit, 0);
    EXPECT_LT(roster[i].orbit, 360);
    if (i > 0) {
      // Strictly rising, so two trucks may not share a price. The first row has nothing before it
      // to compare with.
      EXPECT_GT(roster[i].price, roster[i - 1].price) << "truck " << i;
    }
  }
  EXPECT_EQ(roster.front().price, 0) << "the first truck is free";
}

TEST_F(TruckRoster, EveryTruckIsAPlayerVehicleWithItsSlotsAndLoads) {
  ASSERT_EQ(roster.size(), 10u);
  std::set<int> wheelCounts;
  for (const RosterRow& row : roster) {
    SCOPED_TRACE(row.prefab);
    // Opened inside the loop, so an error is reported under the truck that caused it.
    LogCapture log;
    GameObject* tpl = Template(row.prefab);
    ASSERT_NE(tpl, nullptr);
    EXPECT_THAT(log.Errors(), ::testing::IsEmpty());
    GameObject& truck = *Instantiate(*tpl);
    EXPECT_EQ(truck.tag(), "Player");
    ASSERT_NE(truck.GetComponent<Rigidbody>(), nullptr);
    ASSERT_NE(truck.GetComponent<DrivingInput>(), nullptr);
    const auto& vc = *truck.GetComponent<VehicleController>();

    // Every collider that makes up the truck's body says Player, so hits and zones know it.
    const auto colliders = truck.GetComponentsInChildren<Collider>();
    // The search leaves out inactive objects, so the colliders of the hidden trailers are neither
    // counted nor expected to carry the Player tag here.
    EXPECT_GE(colliders.size(), 2u) << "a compound of boxes";
    for (const Collider* c : colliders) EXPECT_EQ(c->gameObject().tag(), "Player") << c->gameObject().path();

    EXPECT_EQ(static_cast<int>(vc.wheels.size()), row.wheels);
    wheelCounts.insert(static_cast<int>(vc.wheels.size()));
    for (const VehicleWheel& w : vc.wheels) {
      ASSERT_TRUE(w.transform);
      const auto* mesh = w.transform->gameObject().GetComponent<MeshRenderer>();
      ASSERT_NE(mesh, nullptr);
      EXPECT_EQ(mesh->mesh, PrimitiveMesh::Cylinder);
    }

    for (const char* slot : kSlots) {
      // Only a direct child will do here, as the tests that pick a trailer look it up by the same
      // short name.
      Transform* t = truck.transform().Find(slot);
      ASSERT_NE(t, nullptr) << slot;
      EXPECT_FALSE(t->gameObject().activeSelf()) << slot;
      EXPECT_NE(t->gameObject().GetComponent<Rigidbody>(), nullptr) << slot;
      const auto* axle = t->gameObject().GetComponent<VehicleController>();
      ASSERT_NE(axle, nullptr) << slot;
      EXPECT_EQ(axle->status, ControlStatus::None) << slot << " is towed, not driven";
      EXPECT_GE(axle->wheels.size(), 2u) << slot;
      // The slot is hidden, so its colliders are found only with inactive objects included.
      EXPECT_FALSE(t->gameObject().GetComponentsInChildren<Collider>(true).empty()) << slot;
    }
    for (const char* load : kLoads) {
      Transform* t = FindDeep(truck.transform(), load);
      ASSERT_NE(t, nullptr) << load;
      EXPECT_FALSE(t->gameObject().activeSelf()) << load;
    }
    // The loops above have already stopped the test if a load or the flatbed slot was missing, so
    // the results are used here without a null check.
    for (const char* load : {"containerObj", "SteelPipes"})
      EXPECT_TRUE(FindDeep(truck.transform(), load)->IsChildOf(*truck.transform().Find("flatbedTrailer")))
          << load << " rides on the loader trailer";
    // The cargo trailer is the preset one, and the bend test relies on that: it calls ShowTrailer
    // without choosing a trailer.
    EXPECT_EQ(vc.trailer.get(), &truck.transform().Find("cargoTrailer")->gameObject());
    Remove(truck);
  }
  EXPECT_GE(wheelCounts.size(), 3u) << "the roster has trucks of several sizes";
}

TEST_F(TruckRoster, RatingsComeFromTheFiguresAndRiseAlongTheRoster) {
  ASSERT_EQ(roster.size(), 10u);
  std::vector<const GameObject*> trucks;
  for (const RosterRow& row : roster) {
    // The figures are read straight from the prefabs; nothing has to be spawned or driven for
    // them.
    trucks.push_back(Template(row.prefab));
    ASSERT_NE(trucks.back(), nullptr) << row.prefab;
  }
  const std::vector<Ratings> ratings = RatingsOf(trucks);
  bool sameOrderOnEveryBar = true;
  for (std::size_t i = 0; i < roster.size(); ++i) {
    SCOPED_TRACE(roster[i].prefab);
    const Ratings& r = ratings[i];
    for (const float v : {r.race, r.brake, r.handling}) {
      EXPECT_GE(v, 0.2f);
      EXPECT_LE(v, 1.0f);
    }
    // The tolerance leaves room for figures rounded to two decimals: 0.734 written as 0.73 is off
    // by 0.004.
    EXPECT_NEAR(r.race, roster[i].race, 0.006f) << "docs/trucks.md is out of date";
    EXPECT_NEAR(r.brake, roster[i].brake, 0.006f) << "docs/trucks.md is out of date";
    EXPECT_NEAR(r.handling, roster[i].handling, 0.006f) << "docs/trucks.md is out of date";
    // The flag falls as soon as braking or handling moves the other way from race between two
    // neighbouring trucks. If that did not happen anywhere, the three bars would rank the trucks
    // alike.
    if (i > 0 && ((r.brake > ratings[i - 1].brake) != (r.race > ratings[i - 1].race) ||
                  (r.handling > ratings[i - 1].handling) != (r.race > ratings[i - 1].race)))
      sameOrderOnEveryBar = false;
  }
  EXPECT_FALSE(sameOrderOnEveryBar) << "the bars tell trucks apart, not one number three times";
  // The table rises in price, so its last row is the dearest truck, and a rating of 1 means that
  // it sets the best race figure.
  EXPECT_FLOAT_EQ(ratings.back().race, 1.0f) << "the most expensive truck is the fastest";
  for (const Ratings& r : ratings) {
    EXPECT_LT(ratings.front().race, ratings.back().race);
    EXPECT_LE(ratings.front().brake, r.brake);
    EXPECT_LE(ratings.front().handling, r.handling);
  }
}

TEST_F(TruckRoster, EveryTruckDrivesAwayUprightAndBrakesToAStop) {
  ASSERT_EQ(roster.size(), 10u);
  std::vector<float> speedAfter5s;
  for (const RosterRow& row : roster) {
    SCOPED_TRACE(row.prefab);
    GameObject& truck = Spawn(row.prefab);
    auto& vc = *truck.GetComponent<VehicleController>();
    auto& in = *truck.GetComponent<DrivingInput>();
    EXPECT_EQ(vc.wheelsOnGround(), row.wheels) << "stands on every wheel";
    const glm::vec3 start = truck.transform().position();

    in.PressThrottle();
    Seconds(5);
    // Measured along the world's +z, the way a freshly spawned truck faces, so sliding sideways
    // does not count as driving.
    const float ahead = glm::dot(truck.transform().position() - start, glm::vec3(0, 0, 1));
    EXPECT_GT(ahead, 15) << "drove forward";
    // The y part of the up vector is the cosine of the tilt, so 0.98 allows about 11 degrees.
    EXPECT_GT(truck.transform().up().y, 0.98f) << "upright";
    // Pushed once for each truck in roster order, which lets the comparison below use one index
    // for speeds and ratings.
    speedAfter5s.push_back(vc.speedMs());

    in.ReleaseThrottle();
    in.PressBrake();
    Seconds(6);
    // The absolute value also catches a truck that has begun to roll backwards.
    EXPECT_LT(std::abs(vc.speedMs()), 0.3f) << "stopped";
    EXPECT_GT(truck.transform().up().y, 0.98f) << "still upright";
    in.ReleaseBrake();
    Remove(truck);
  }
  // The race bar tells the truth: a truck rated faster gets up to speed at least as quickly.
  std::vector<const GameObject*> trucks;
  for (const RosterRow& row : roster) trucks.push_back(Template(row.prefab));
  const std::vector<Ratings> ratings = RatingsOf(trucks);
  // Turns the iterator into an index, so the weakest truck can be looked up in the speeds and the
  // roster too.
  const auto weakest = static_cast<std::size_t>(
      std::min_element(ratings.begin(), ratings.end(), [](auto& a, auto& b) { return a.race < b.race; }) -
      ratings.begin());
  for (std::size_t i = 0; i < roster.size(); ++i) {
    // Trucks that share the lowest rating are left out, as the table makes no promise about which
    // of them is quicker.
    if (ratings[i].race > ratings[weakest].race) {
      EXPECT_GE(speedAfter5s[i], speedAfter5s[weakest])
          << roster[i].prefab << " against " << roster[weakest].prefab;
    }
  }
  // Roster positions of trucks that must differ clearly: here the faster one has to be strictly
  // quicker, where the loop above accepts a tie.
  const struct { std::size_t slower, faster; } pairs[] = {{0, 5}, {2, 8}, {4, 9}};
  for (const auto& p : pairs) {
    // Confirms that the pair is still rated in this order, so a change to the figures shows up as
    // a wrong pair and not as a driving fault.
    ASSERT_LT(ratings[p.slower].race, ratings[p.faster].race);
    EXPECT_GT(speedAfter5s[p.faster], speedAfter5s[p.slower])
        << roster[p.faster].prefab << " against " << roster[p.slower].prefab;
  }
}

// A towed trailer: where its centre is as the truck sees it.
glm::vec3 Behind(const GameObject& truck, const GameObject& trailer) {
  // In the truck's own frame a negative z is behind it and x is the offset to the side, whichever
  // way the truck faces in the world.
  return truck.transform().InverseTransformPoint(trailer.transform().position());
}

TEST_F(TruckRoster, CargoTrailerFollowsEveryTruckThroughABend) {
  ASSERT_EQ(roster.size(), 10u);
  for (const RosterRow& row : roster) {
    SCOPED_TRACE(row.prefab);
    GameObject& truck = Spawn(row.prefab);
    auto& vc = *truck.GetComponent<VehicleController>();
    auto& in = *truck.GetComponent<DrivingInput>();
    EXPECT_FALSE(vc.trailerShown()) << "the mission shows the trailer it needs";
    vc.ShowTrailer();
    // Gives the joint time to form before it is checked and the resting distance is measured.
    Seconds(0.5);
    ASSERT_TRUE(vc.trailerShown());
    ASSERT_TRUE(vc.trailer->GetComponent<Joint>()->formed());
    // The distance between the two centres at rest is the mark for later: bending at the hitch
    // changes it only a little, while a trailer that came loose would fall far behind.
    const float hitched = glm::length(Behind(truck, *vc.trailer));
    const glm::vec3 start = truck.transform().position();

    in.PressThrottle();
    Seconds(2);
    // The throttle stays down through all three stretches: 2 s straight, 1.5 s to the right and
    // 2.5 s straight again.
    in.PressRight();
    Seconds(1.5);
    in.ReleaseRight();
    Seconds(2.5);
    const glm::vec3 rel = Behind(truck, *vc.trailer);
    EXPECT_GT(glm::length(truck.transform().position() - start), 20) << "the rig drove on";
    EXPECT_NEAR(glm::length(rel), hitched, 0.6f) << "still on the hitch";
    EXPECT_LT(rel.z, -3) << "behind the truck";
    // About 18 degrees of tilt are allowed, more than in the straight-line tests, since the rig
    // has just been through a bend.
    EXPECT_GT(vc.trailer->transform().up().y, 0.95f) << "trailer upright";
    Remove(truck);
  }
}

TEST_F(TruckRoster, EveryTrailerSlotHitchesAndRollsBehind) {
  // One truck tows all the slots in turn, and at() throws if the table yields fewer than six rows.
  GameObject& truck = Spawn(roster.at(5).prefab);
  auto& vc = *truck.GetComponent<VehicleController>();
  auto& in = *truck.GetComponent<DrivingInput>();
  for (const char* slot : kSlots) {
    SCOPED_TRACE(slot);
    // Hiding comes before the switch because it acts on the trailer currently set; the other way
    // round, the previous one would stay on the hitch.
    vc.HideTrailer();
    vc.trailer = &truck.transform().Find(slot)->gameObject();
    vc.ShowTrailer();
    Seconds(0.5);
    // Taken anew for each slot, as the truck is not put back and simply drives on from where it
    // last stopped.
    const glm::vec3 start = truck.transform().position();
    in.PressThrottle();
    Seconds(3);
    in.ReleaseThrottle();
    in.PressBrake();
    Seconds(3);
    in.ReleaseBrake();
    const glm::vec3 rel = Behind(truck, *vc.trailer);
    EXPECT_GT(glm::length(truck.transform().position() - start), 10);
    EXPECT_LT(rel.z, -3) << "behind the truck";
    // No steering is pressed in this test, so a sideways offset of half a metre or more would mean
    // that the trailer pulls askew.
    EXPECT_LT(std::abs(rel.x), 0.5f) << "straight behind";
    EXPECT_GT(vc.trailer->transform().up().y, 0.98f);
    EXPECT_EQ(vc.trailer->GetComponent<VehicleController>()->wheelsOnGround(),
              static_cast<int>(vc.trailer->GetComponent<VehicleController>()->wheels.size()))
        << "rolls on its own wheels";
  }
}

TEST_F(TruckRoster, ForkliftLiftsItsForkBetweenTheMarkersAndCarriesHiddenLoads) {
  LogCapture log;
  GameObject* tpl = engine().resources().Load("Trucks/Forklifter");
  ASSERT_NE(tpl, nullptr);
  EXPECT_THAT(log.Errors(), ::testing::IsEmpty());
  GameObject& lift = *Instantiate(*tpl);
  EXPECT_EQ(lift.tag(), "Player");
  auto& vc = *lift.GetComponent<VehicleController>();
  Transform* up = lift.transform().Find("Mast/LifterUpPos");
  Transform* down = lift.transform().Find("Mast/LifterDownPos");
  ASSERT_TRUE(up && down && vc.fork);
  // Only under a common parent can the local heights of the markers be compared with the fork's
  // limits in the lines below.
  EXPECT_EQ(vc.fork->parent(), up->parent()) << "markers and fork share the mast's frame";
  EXPECT_FLOAT_EQ(up->localPosition().y, vc.forkMaxHeight);
  EXPECT_FLOAT_EQ(down->localPosition().y, vc.forkMinHeight);
  for (const char* load : {"ForkBox", "ForkCar", "ForkCarSecond"}) {
    // The loads have to be children of the fork itself, so that they rise and sink with it.
    Transform* t = vc.fork->Find(load);
    ASSERT_NE(t, nullptr) << load;
    EXPECT_FALSE(t->gameObject().activeSelf()) << load;
  }
  // A negative steer factor turns a wheel against the steering input, which is how wheels at the
  // back swing the vehicle the right way.
  EXPECT_TRUE(std::any_of(vc.wheels.begin(), vc.wheels.end(), [](auto& w) { return w.steer < 0; }))
      << "steers with its rear wheels";

  Seconds(1);
  EXPECT_EQ(vc.wheelsOnGround(), static_cast<int>(vc.wheels.size()));
  vc.PressForkUp();
  // The button is held for the whole time, so this also shows that the fork halts at the marker
  // instead of running past it.
  Seconds(4);
  EXPECT_NEAR(glm::distance(vc.fork->position(), up->position()), 0, 1e-3) << "raised to the top marker";
  // Goes straight from up to down without a release between, so the new press has to take over
  // from the one before.
  vc.PressForkDown();
  Seconds(4);
  EXPECT_NEAR(glm::distance(vc.fork->position(), down->position()), 0, 1e-3)
      << "lowered to the bottom marker";
  vc.ReleaseFork();

  const glm::vec3 start = lift.transform().position();
  lift.GetComponent<DrivingInput>()->PressThrottle();
  Seconds(3);
  // Measured along the forklift's own heading, so the check does not depend on which way the
  // prefab faces.
  EXPECT_GT(glm::dot(lift.transform().position() - start, lift.transform().forward()), 3) << "drives";
  EXPECT_GT(lift.transform().up().y, 0.98f);
}

}  // namespace
}  // namespace truck::testing
