/*
 * Checks how prefabs and scenes written as JSON become live objects, and how mistakes in them are
 * reported. A test writes its files into a temporary asset folder, loads them through the engine's
 * resources or scenes, then looks at the objects, the shared Journal of lifecycle calls or the
 * captured log. Probe supplies the reflected fields and operations that the JSON fills in and
 * binds to, while Recorder supplies the journal entries. Files must be written before the load
 * that reads them, and asynchronous loads advance only as frames are run.
 */
#include <gmock/gmock.h>

#include "platform/object/ContentLoader.h"
#include "platform/object/Registry.h"
#include "platform_object/Recorder.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

// Written in JSON as its number, so "mode": 1 loads as On.
enum class Mode { Off = 0, On = 1 };

// A nested record without a type name of its own in the JSON. A mistake inside one is reported
// under the field holding it, as in "Probe.stops".
struct Stop {
  std::string label;
  float seconds = 0;
  static void Reflect(RecordBuilder<Stop>& r) { r.Field("label", &Stop::label).Field("seconds", &Stop::seconds); }
};

// Has a field for each kind of value the loader is tested with. The defaults differ from the
// values in kPrefab, so a field that was skipped cannot pass for one that was loaded. The calls
// list is not registered and merely logs which operations ran on this instance.
class Probe : public Component {
 public:
  int count = 0;
  float speed = 0;
  bool flag = false;
  std::string label;
  glm::vec3 offset{0.0f};
  glm::vec4 colour{1.0f};
  Mode mode = Mode::Off;
  std::vector<int> numbers;
  std::vector<Stop> stops;
  Ref<GameObject> target;
  Ref<Probe> other;
  std::vector<OpBinding> onClick;
  std::vector<std::string> calls;

  // The three operations cover no argument, a whole number and a string. The argument is part of
  // the lookup: binding "Add" without one is an error, although an "Add" exists.
  void Bump() { calls.push_back("Bump"); }
  void Add(int n) { calls.push_back("Add " + std::to_string(n)); }
  void Say(const std::string& s) { calls.push_back("Say " + s); }
};
// The strings are the keys the JSON must use; a key that is not registered, such as "cuont", makes
// the load fail.
TRUCK_COMPONENT(Probe) {
  type.Field("count", &Probe::count)
      .Field("speed", &Probe::speed)
      .Field("flag", &Probe::flag)
      .Field("label", &Probe::label)
      .Field("offset", &Probe::offset)
      .Field("colour", &Probe::colour)
      .Field("mode", &Probe::mode)
      .Field("numbers", &Probe::numbers)
      .Field("stops", &Probe::stops)
      .Field("target", &Probe::target)
      .Field("other", &Probe::other)
      .Field("onClick", &Probe::onClick)
      .Op("Bump", &Probe::Bump)
      .Op("Add", &Probe::Add)
      .Op("Say", &Probe::Say);
}

// Content in a temporary asset folder; the folder is a base so it exists before the engine.
struct ContentDir {
  TempDir dir_;
};
class Content : public ContentDir, public EngineTest {
 public:
  // The journal is shared, so it is emptied once the engine is up; later checks compare its full
  // content.
  Content() : EngineTest(dir_.path()) { Journal().clear(); }
  // Paths start at the asset folder, while loads leave out the subfolder and extension:
  // "prefabs/Things/Root.json" is loaded as "Things/Root" and "scenes/A.json" as "A".
  void Write(const std::string& rel, const std::string& text) { dir_.Write(rel, text); }
};

// Reference paths begin with the root's own name, as in "Root/Child". The child is inactive and
// still has to be found, both as an object and through its Probe.
constexpr const char* kPrefab = R"({
  "name": "Root", "tag": "Player", "layer": 3,
  "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0]},
  "components": [{"type": "Probe", "count": 7, "speed": 2.5, "flag": true, "label": "hello",
                  "offset": [1, 0, 0], "colour": "#ff000080", "mode": 1, "numbers": [1, 2, 3],
                  "stops": [{"label": "a", "seconds": 1.5}],
                  "target": "Root/Child", "other": "Root/Child",
                  "onClick": [{"target": "Root/Child", "component": "Probe", "op": "Add", "arg": 4},
                              {"target": "Root", "component": "Probe", "op": "Say", "arg": "hi"},
                              {"target": "Root", "component": "Probe", "op": "Bump"}]}],
  "children": [{"name": "Child", "active": false, "components": [{"type": "Probe"}, {"type": "Recorder"}]}]
})";

TEST_F(Content, PrefabFieldsReferencesAndBindings) {
  Write("prefabs/Things/Root.json", kPrefab);
  GameObject* tpl = engine().resources().Load("Things/Root");
  ASSERT_NE(tpl, nullptr);
  EXPECT_TRUE(Journal().empty()) << "templates never wake";
  GameObject* copy = Instantiate(*tpl);
  auto* p = copy->GetComponent<Probe>();
  EXPECT_EQ(copy->tag(), "Player");
  EXPECT_EQ(copy->layer(), 3);
  EXPECT_EQ(p->count, 7);
  EXPECT_FLOAT_EQ(p->speed, 2.5f);
  EXPECT_TRUE(p->flag);
  EXPECT_EQ(p->label, "hello");
  EXPECT_EQ(p->mode, Mode::On);
  EXPECT_EQ(p->numbers, (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(p->stops.size(), 1u);
  EXPECT_EQ(p->stops[0].label, "a");
  // The last pair of hex digits is alpha: 80 is 128, so 128 / 255, about 0.502.
  EXPECT_NEAR(p->colour.a, 128 / 255.0f, 1e-6);
  GameObject& child = copy->transform().GetChild(0).gameObject();
  EXPECT_FALSE(child.activeSelf());
  // The template has a child of its own, so comparing pointers shows that the reference was moved
  // to the copy's child rather than left on the template.
  EXPECT_EQ(p->target.get(), &child) << "references follow the copy";
  EXPECT_EQ(p->other.get(), child.GetComponent<Probe>());
  // The bindings run in list order and each reaches the Probe on its own target. "Add 4" therefore
  // lands in the child's list, even though the child is inactive, and the other two in the root's.
  for (const OpBinding& b : p->onClick) b.Invoke();
  EXPECT_EQ(child.GetComponent<Probe>()->calls, std::vector<std::string>{"Add 4"});
  EXPECT_EQ(p->calls, (std::vector<std::string>{"Say hi", "Bump"}));
  // A yaw of 90 degrees turns forward to +x; the tolerance absorbs rounding in the rotation.
  EXPECT_NEAR(copy->transform().forward().x, 1.0f, 1e-5);
  EXPECT_EQ(engine().resources().Load("Things/Root"), tpl) << "loaded once";
}

// The name also becomes the last part of the test's name, so it must be unique and made of
// characters GoogleTest accepts there.
struct BrokenCase {
  const char* name;
  const char* prefab;
  std::vector<std::string> inError;  // fragments the logged error must hold
};

class BrokenPrefab : public Content, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenPrefab, NamesTheFileAndThePath) {
  Write("prefabs/Broken.json", GetParam().prefab);
  LogCapture log;
  EXPECT_EQ(engine().resources().Load("Broken"), nullptr);
  const auto errors = log.Errors();
  ASSERT_FALSE(errors.empty());
  // Joins the errors into one text, so the fragments of a case may be spread over several
  // messages.
  const std::string all = ::testing::PrintToString(errors);
  EXPECT_THAT(all, ::testing::HasSubstr("Broken.json"));
  for (const std::string& fragment : GetParam().inError) EXPECT_THAT(all, ::testing::HasSubstr(fragment));
}

// Each case holds one mistake and the fragments that lead an author to it: the object's path, then
// component and field, then the reason. "A/B" in the first case shows that the path goes down to
// the child. A fraction for an int is refused rather than rounded.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenPrefab,
    ::testing::Values(
        BrokenCase{"UnknownType", R"({"name": "A", "children": [{"name": "B", "components": [{"type": "Nope"}]}]})",
                   {"A/B", "Nope", "unknown component type"}},
        BrokenCase{"UnknownField", R"({"name": "A", "components": [{"type": "Probe", "cuont": 1}]})",
                   {"A: Probe.cuont", "unknown field"}},
        BrokenCase{"WrongValueType", R"({"name": "A", "components": [{"type": "Probe", "count": "seven"}]})",
                   {"A: Probe.count", "expected a whole number"}},
        BrokenCase{"FractionForAnInt", R"({"name": "A", "components": [{"type": "Probe", "count": 1.5}]})",
                   {"Probe.count", "whole number"}},
        BrokenCase{"BrokenReference", R"({"name": "A", "components": [{"type": "Probe", "target": "A/Gone"}]})",
                   {"A: Probe.target", "no object at path 'A/Gone'"}},
        BrokenCase{"ReferenceWithoutTheComponent",
                   R"({"name": "A", "children": [{"name": "B"}], "components": [{"type": "Probe", "other": "A/B"}]})",
                   {"Probe.other", "has no component"}},
        BrokenCase{"BindingToAMissingOp",
                   R"({"name": "A", "components": [{"type": "Probe", "onClick": [{"target": "A", "component": "Probe", "op": "Add"}]}]})",
                   {"Probe.onClick", "no operation 'Add' taking no argument"}},
        BrokenCase{"BadRecordField", R"({"name": "A", "components": [{"type": "Probe", "stops": [{"lable": "x"}]}]})",
                   {"Probe.stops", "unknown field 'lable'"}},
        BrokenCase{"UnknownObjectKey", R"({"name": "A", "childs": []})", {"A", "unknown key 'childs'"}},
        BrokenCase{"MissingNestedPrefab", R"({"name": "A", "children": [{"name": "B", "prefab": "Nowhere"}]})",
                   {"A/B", "prefab 'Nowhere' could not be loaded"}},
        BrokenCase{"NotJson", R"({"name": "A", )", {"not valid JSON"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Content, MissingPrefabFileIsAnError) {
  LogCapture log;
  EXPECT_EQ(engine().resources().Load("Levels/Level_99"), nullptr);
  EXPECT_TRUE(log.ContainsError("Level_99.json"));
  // A name that climbs out of the prefab folder is refused with its own message, distinct from
  // that of a missing file.
  EXPECT_EQ(engine().resources().Load("../escape"), nullptr);
  EXPECT_TRUE(log.ContainsError("not a path under the prefab folder"));
}

constexpr const char* kSceneA = R"({"objects": [{"name": "A", "components": [{"type": "Recorder"}]},
                                               {"name": "Keeper", "components": [{"type": "Recorder"}]}]})";
constexpr const char* kSceneB = R"({"objects": [{"name": "B", "components": [{"type": "Recorder"}]}]})";

// Follows a load through its stages: 0 when requested, 0.9 once built but held, 1 when activated.
// While it is held, its objects cannot be found and no Awake has run.
TEST_F(Content, AsyncLoadHoldsActivationUntilAllowed) {
  Write("scenes/A.json", kSceneA);
  auto op = engine().scenes().LoadSceneAsync("A");
  op->allowSceneActivation = false;
  EXPECT_EQ(op->progress(), 0.0f);
  Frames(3);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f) << "built, held back";
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(FindGameObject("A"), nullptr);
  EXPECT_TRUE(Journal().empty());
  op->allowSceneActivation = true;
  Frames(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_NE(FindGameObject("A"), nullptr);
  // Every Awake comes before the first OnEnable, across objects, so a component can count on its
  // neighbours being awake when it is enabled.
  EXPECT_THAT(Journal(), ::testing::ElementsAre("A:Awake", "Keeper:Awake", "A:OnEnable", "Keeper:OnEnable"));
  EXPECT_EQ(engine().scenes().GetActiveScene()->name(), "A");
}

TEST_F(Content, AdditiveKeepsAndReplaceDropsAllButPersistentObjects) {
  Write("scenes/A.json", kSceneA);
  Write("scenes/B.json", kSceneB);
  ASSERT_TRUE(engine().scenes().LoadSceneNow("A"));
  DontDestroyOnLoad(*FindGameObject("Keeper"));
  auto add = engine().scenes().LoadSceneAsync("B", LoadSceneMode::Additive);
  Frames(1);
  EXPECT_TRUE(add->isDone());
  EXPECT_THAT(engine().scenes().loadedSceneNames(), ::testing::ElementsAre("A", "B"));
  EXPECT_EQ(engine().scenes().GetActiveScene()->name(), "A") << "an added scene does not become active";

  // Drops the entries of the first two loads; otherwise the "B:Awake" from the additive load would
  // satisfy the check at the end.
  Journal().clear();
  // Without a mode the load replaces what is there. Scene B is already loaded, yet its old object
  // is destroyed and a new one wakes.
  auto replace = engine().scenes().LoadSceneAsync("B");
  Frames(1);
  EXPECT_TRUE(replace->isDone());
  EXPECT_THAT(engine().scenes().loadedSceneNames(), ::testing::ElementsAre("B"));
  EXPECT_EQ(FindGameObject("A"), nullptr);
  EXPECT_NE(FindGameObject("Keeper"), nullptr) << "persistent objects survive";
  EXPECT_THAT(Journal(), ::testing::IsSupersetOf({"A:OnDestroy", "B:OnDestroy", "B:Awake"}));
}

// A replacing load must not drop the current scenes before the new one is known to be good. One
// file has a wrong value and the other does not exist; each operation fails by itself, and scene A
// stays loaded.
TEST_F(Content, AFailedLoadLeavesTheLoadedScenesIntact) {
  Write("scenes/A.json", kSceneA);
  Write("scenes/Bad.json", R"({"objects": [{"name": "X", "components": [{"type": "Probe", "speed": true}]}]})");
  ASSERT_TRUE(engine().scenes().LoadSceneNow("A"));
  LogCapture log;
  auto op = engine().scenes().LoadSceneAsync("Bad");
  auto missing = engine().scenes().LoadSceneAsync("Missing");
  Frames(1);
  EXPECT_TRUE(op->failed());
  EXPECT_TRUE(missing->failed());
  EXPECT_TRUE(log.ContainsError("Bad.json: X: Probe.speed: expected a number"));
  EXPECT_TRUE(log.ContainsError("no scene named 'Missing'"));
  EXPECT_THAT(engine().scenes().loadedSceneNames(), ::testing::ElementsAre("A"));
  EXPECT_NE(FindGameObject("A"), nullptr);
}

// Scene C has no "Keeper", so the reference has to be resolved among the objects of scene A. That
// needs A loaded first and C added to it, as a replacing load would drop A's objects.
TEST_F(Content, SceneReferencesReachLoadedScenes) {
  Write("scenes/A.json", kSceneA);
  Write("scenes/C.json", R"({"objects": [{"name": "C", "components": [{"type": "Probe", "target": "Keeper"}]}]})");
  ASSERT_TRUE(engine().scenes().LoadSceneNow("A"));
  ASSERT_TRUE(engine().scenes().LoadSceneNow("C", LoadSceneMode::Additive));
  EXPECT_EQ(FindGameObject("C")->GetComponent<Probe>()->target.get(), FindGameObject("Keeper"));
}

}  // namespace
}  // namespace truck::testing
