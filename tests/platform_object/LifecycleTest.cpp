/*
 * Checks when components receive their lifecycle hooks and when destroyed objects really go. A
 * parameterised suite pairs a short scenario with the exact journal it must leave: the scenario
 * drives the world through the fixture, Recorder components append a line per hook to the shared
 * Journal(), and the test compares the whole list, order included. The single tests after it cover
 * what a journal cannot show: Ref handles turning false, delayed destruction, cloning with
 * remapped references, lookups across scenes and the move to the persistent scene.
 */
#include <gmock/gmock.h>

#include "platform/object/Registry.h"
#include "platform_object/Recorder.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

using ::testing::ElementsAreArray;

class Lifecycle : public EngineTest {
 protected:
  // The journal is a function-local static that outlives a test, so it is emptied before each one;
  // lines left by an earlier test in the same process would otherwise fail the comparison.
  Lifecycle() { Journal().clear(); }
};

struct LifecycleCase {
  const char* name;
  std::function<void(Lifecycle&)> act;
  std::vector<std::string> journal;
};

class LifecycleOrder : public Lifecycle, public ::testing::WithParamInterface<LifecycleCase> {};

TEST_P(LifecycleOrder, HooksRunInOrder) {
  GetParam().act(*this);
  EXPECT_THAT(Journal(), ElementsAreArray(GetParam().journal));
}

// A template of a parent with one child, both recording, built into an unloaded template scene.
GameObject& Template(World& w) {
  // The false leaves the scene unloaded, so the two recorders added here write nothing; what the
  // journal holds comes from copies of them.
  Scene& templates = w.CreateScene("templates", false);
  GameObject& parent = w.CreateGameObject("P", &templates);
  parent.AddComponent<Recorder>();
  GameObject& child = w.CreateGameObject("C", &templates, &parent.transform());
  child.AddComponent<Recorder>();
  return parent;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LifecycleOrder,
    ::testing::Values(
        LifecycleCase{
            "InstantiateActive",
            [](Lifecycle& t) {
              // Awake and OnEnable run inside Instantiate, Start and Update in the frame after it.
              // A hook finishes for parent and child before the next hook begins, so P:OnEnable
              // comes after C:Awake.
              Instantiate(Template(t.world()));
              t.Frames(1);
            },
            {"P:Awake", "C:Awake", "P:OnEnable", "C:OnEnable", "P:Start", "C:Start", "P:Update", "C:Update"}},
        LifecycleCase{"InstantiateInactiveWakesOnActivation",
                      [](Lifecycle& t) {
                        GameObject& tpl = Template(t.world());
                        // The copy takes over the template's inactive state, so the frame before
                        // the "--" marker records nothing, not even Awake.
                        tpl.SetActive(false);
                        GameObject* copy = Instantiate(tpl);
                        t.Frames(1);
                        Journal().push_back("--");
                        copy->SetActive(true);
                        t.Frames(1);
                      },
                      {"--", "P:Awake", "C:Awake", "P:OnEnable", "C:OnEnable", "P:Start", "C:Start",
                       "P:Update", "C:Update"}},
        LifecycleCase{"ChildOfInactiveParentWaitsForTheParent",
                      [](Lifecycle& t) {
                        GameObject& p = t.Make("P");
                        p.SetActive(false);
                        GameObject& c = t.world().CreateGameObject("C", nullptr, &p.transform());
                        c.AddComponent<Recorder>();
                        // C's own flag is on, but P above it is inactive, so no hook runs before
                        // the marker. P has no Recorder, which is why the expected list names C
                        // alone.
                        c.SetActive(true);
                        t.Frames(1);
                        Journal().push_back("--");
                        p.SetActive(true);
                        t.Frames(1);
                      },
                      {"--", "C:Awake", "C:OnEnable", "C:Start", "C:Update"}},
        LifecycleCase{
            "DisableAndEnableComponent",
            [](Lifecycle& t) {
              auto& r = t.Make("A").AddComponent<Recorder>();
              t.Frames(1);
              r.SetEnabled(false);
              t.Frames(1);
              // Enabling again brings OnEnable and updates back but not Awake or Start. The frame
              // spent disabled adds no Update, hence two in the list for three frames.
              r.SetEnabled(true);
              t.Frames(1);
            },
            {"A:Awake", "A:OnEnable", "A:Start", "A:Update", "A:OnDisable", "A:OnEnable", "A:Update"}},
        LifecycleCase{"DisabledBeforeFirstFrameStartsWhenEnabled",
                      [](Lifecycle& t) {
                        auto& r = t.Make("A").AddComponent<Recorder>();
                        // Adding a component to an active object runs Awake and OnEnable at once,
                        // so OnDisable follows them before a frame has run. Start is held back
                        // through both disabled frames and comes just ahead of the first Update.
                        r.SetEnabled(false);
                        t.Frames(2);
                        r.SetEnabled(true);
                        t.Frames(1);
                      },
                      {"A:Awake", "A:OnEnable", "A:OnDisable", "A:OnEnable", "A:Start", "A:Update"}},
        LifecycleCase{"DestroyParentTakesChildren",
                      [](Lifecycle& t) {
                        GameObject* p = Instantiate(Template(t.world()));
                        t.Frames(1);
                        Journal().clear();
                        Destroy(p);
                        Journal().push_back("requested");
                        t.Frames(1);
                      },
                      // Objects asked to go take no more updates; they go at the frame's end.
                      {"requested", "P:OnDisable", "C:OnDisable", "P:OnDestroy", "C:OnDestroy"}},
        LifecycleCase{"DestroyDuringUpdateIsDeferredToFrameEnd",
                      [](Lifecycle& t) {
                        auto& a = t.Make("A").AddComponent<Recorder>();
                        t.Make("B").AddComponent<Recorder>();
                        t.Frames(1);
                        Journal().clear();
                        a.onUpdate = [](Recorder& self) {
                          Destroy(&self.gameObject());
                          self.onUpdate = nullptr;
                        };
                        // In the first frame A notes its Update before the callback destroys it,
                        // then B updates, then A is taken down; the second frame holds B alone.
                        // That gives two B:Update lines against one A:Update.
                        t.Frames(2);
                      },
                      // B still updates in the frame A asked to go; A goes at that frame's end.
                      {"A:Update", "B:Update", "A:OnDisable", "A:OnDestroy", "B:Update"}},
        LifecycleCase{"DeactivatingParentDisablesChildren",
                      [](Lifecycle& t) {
                        GameObject* p = Instantiate(Template(t.world()));
                        t.Frames(1);
                        Journal().clear();
                        p->SetActive(false);
                        t.Frames(1);
                        p->SetActive(true);
                      },
                      {"P:OnDisable", "C:OnDisable", "P:OnEnable", "C:OnEnable"}},
        LifecycleCase{"DestroyedSingleComponent",
                      [](Lifecycle& t) {
                        GameObject& a = t.Make("A");
                        auto& r = a.AddComponent<Recorder>();
                        t.Frames(1);
                        Journal().clear();
                        Destroy(&r);
                        t.Frames(1);
                        Journal().push_back(a.GetComponent<Recorder>() ? "still there" : "gone");
                      },
                      {"A:OnDisable", "A:OnDestroy", "gone"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Lifecycle, RefTestsFalseAfterDestructionAtFrameEnd) {
  GameObject& a = Make("A");
  auto& r = a.AddComponent<Recorder>();
  Ref<GameObject> obj(a);
  Ref<Recorder> comp(r);
  Ref<Transform> tr(a.transform());
  // Once the coming frame ends, the plain references a and r dangle, so the later checks go
  // through the Ref handles. Destroying the object also clears the handles to its component and
  // its transform.
  Destroy(&a);
  EXPECT_TRUE(obj) << "destruction waits for the end of the frame";
  Frames(1);
  EXPECT_FALSE(obj);
  EXPECT_FALSE(comp);
  EXPECT_FALSE(tr);
  EXPECT_EQ(comp.get(), nullptr);
  EXPECT_TRUE(comp == nullptr);
}

TEST_F(Lifecycle, DelayedDestroyWaitsGameTime) {
  GameObject& a = Make("A");
  Ref<GameObject> obj(a);
  Destroy(&a, 0.5);
  // At 60 frames a second the 0.5 s delay is 30 frames: after 29 frames about 0.483 s have passed
  // and the object is still there, and the 30th takes it.
  Frames(29);
  EXPECT_TRUE(obj);
  Frames(1);
  EXPECT_FALSE(obj);
}

// Creation hooks run inside Instantiate, so the caller can use the copy on the next line.
class Greeter : public Component {
 public:
  std::string greeting;
  // Assigns where OnEnable appends, so the text shows the order too: run the other way round, the
  // result would be "awake" and not "awake+enabled".
  void Awake() override { greeting = "awake"; }
  void OnEnable() override { greeting += "+enabled"; }
};
TRUCK_COMPONENT(Greeter) {
  type.Field("greeting", &Greeter::greeting);
}

TEST_F(Lifecycle, InstantiateRunsCreationHooksBeforeReturning) {
  Scene& templates = world().CreateScene("templates", false);
  GameObject& tpl = world().CreateGameObject("G", &templates);
  tpl.AddComponent<Greeter>();
  EXPECT_TRUE(tpl.GetComponent<Greeter>()->greeting.empty()) << "templates never wake";
  GameObject* copy = Instantiate(tpl, glm::vec3(1, 2, 3), glm::quat(1, 0, 0, 0));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetComponent<Greeter>()->greeting, "awake+enabled");
  EXPECT_EQ(copy->transform().position(), glm::vec3(1, 2, 3));
  // The template holds a Greeter as well, but its scene is not loaded, so the search returns the
  // copy's.
  EXPECT_EQ(world().FindObjectOfType<Greeter>(), copy->GetComponent<Greeter>());
}

// References into the copied tree follow the copy; references elsewhere stay.
class Linker : public Component {
 public:
  Ref<GameObject> inside, elsewhere;
  Ref<Greeter> greeter;
};
TRUCK_COMPONENT(Linker) {
  type.Field("inside", &Linker::inside)
      .Field("elsewhere", &Linker::elsewhere)
      .Field("greeter", &Linker::greeter);
}

TEST_F(Lifecycle, CloneRemapsReferencesInsideTheCopy) {
  Scene& templates = world().CreateScene("templates", false);
  GameObject& root = world().CreateGameObject("Root", &templates);
  GameObject& child = world().CreateGameObject("Child", &templates, &root.transform());
  auto& greeter = child.AddComponent<Greeter>();
  GameObject& outside = Make("Outside");
  auto& link = root.AddComponent<Linker>();
  link.inside = Ref<GameObject>(child);
  // Outside is not under Root, so the copy must keep pointing at the very same object, while the
  // other two links must switch to the copied child.
  link.elsewhere = Ref<GameObject>(outside);
  link.greeter = Ref<Greeter>(greeter);

  GameObject* copy = Instantiate(root);
  auto* copied = copy->GetComponent<Linker>();
  GameObject* copiedChild = &copy->transform().GetChild(0).gameObject();
  EXPECT_EQ(copied->inside.get(), copiedChild);
  EXPECT_EQ(copied->elsewhere.get(), &outside);
  EXPECT_EQ(copied->greeter.get(), copiedChild->GetComponent<Greeter>());
}

TEST_F(Lifecycle, FindAcrossLoadedScenes) {
  GameObject& a = Make("Alpha");
  a.SetTag("Player");
  GameObject& b = world().CreateGameObject("Beta", nullptr, &a.transform());
  // Differs from the others by case alone, so the tag search below finds Alpha and Gamma, one from
  // each loaded scene.
  b.SetTag("player");
  b.AddComponent<Greeter>();
  Scene& other = world().CreateScene("Other", true);
  GameObject& c = world().CreateGameObject("Gamma", &other);
  c.SetTag("Player");

  EXPECT_EQ(FindGameObject("Alpha/Beta"), &b);
  EXPECT_EQ(FindGameObject("Beta"), &b);
  EXPECT_EQ(FindGameObjectsWithTag("Player").size(), 2u) << "tags are exact and case-sensitive";
  EXPECT_EQ(FindObjectOfType<Greeter>(), b.GetComponent<Greeter>());
  // Beta's own flag is untouched; it drops out of the searches because its parent is inactive.
  // Passing true to FindObjectOfType brings inactive objects back in.
  a.SetActive(false);
  EXPECT_EQ(FindGameObject("Alpha/Beta"), nullptr);
  EXPECT_EQ(FindObjectOfType<Greeter>(), nullptr);
  EXPECT_EQ(FindObjectOfType<Greeter>(true), b.GetComponent<Greeter>());
}

TEST_F(Lifecycle, DontDestroyOnLoadMovesTopLevelObjectsOnly) {
  LogCapture log;
  GameObject& keep = Make("Keep");
  GameObject& child = world().CreateGameObject("Child", nullptr, &keep.transform());
  DontDestroyOnLoad(child);
  EXPECT_TRUE(log.ContainsError("needs a top-level object"));
  // Moving the top-level object takes its child along, the same child that was refused on its own
  // a moment ago.
  DontDestroyOnLoad(keep);
  EXPECT_EQ(keep.scene(), &world().persistentScene());
  EXPECT_EQ(child.scene(), &world().persistentScene());
}

}  // namespace
}  // namespace truck::testing
