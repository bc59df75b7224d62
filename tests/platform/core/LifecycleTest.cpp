/*
 * Drives a small component engine through scripted situations and checks the exact order in which
 * lifecycle hooks arrive. Recorder components append text to one shared journal, a table case acts
 * on a fresh test::World and steps its frames, and a single parameterised test compares the whole
 * journal with the expected list, so an extra, missing or swapped hook fails. The journal outlives
 * each world, so it is cleared before a case acts, and again midway where the setup hooks do not
 * matter. The tests after the table check references, lookups and transform parenting by asking
 * the engine directly.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Prefab.h"
#include "platform/core/SceneManager.h"
#include "support/World.h"

using namespace engine;

namespace {

// Global because hooks run deep inside engine calls and have no other way to report. Nothing
// empties it between tests by itself, so a test that reads it must clear it first.
std::vector<std::string> journal;

// Writes every hook it receives into the journal as "<label>.<Hook>".
class Recorder : public Component {
public:
    // The placeholder shows up in the journal when Awake or OnEnable runs before the caller has
    // set the label, as happens with AddComponent outside a BuildScope.
    std::string label = "?";
    void Awake() override { journal.push_back(label + ".Awake"); }
    void OnEnable() override { journal.push_back(label + ".OnEnable"); }
    void Start() override { journal.push_back(label + ".Start"); }
    void Update() override { journal.push_back(label + ".Update"); }
    void LateUpdate() override { journal.push_back(label + ".LateUpdate"); }
    void OnDisable() override { journal.push_back(label + ".OnDisable"); }
    void OnDestroy() override { journal.push_back(label + ".OnDestroy"); }
};

// Built inside a scope so the labels are set before Awake, as a factory would do.
GameObject& MakeRecorded(const std::string& name, std::vector<std::string> labels) {
    // Hooks wait until the outermost scope closes. Called on its own, this function returns an
    // object whose Awake and OnEnable have already run; called inside another build, they are
    // still pending on return.
    BuildScope scope;
    GameObject& go = GameObject::Create(name);
    for (auto& l : labels) go.AddComponent<Recorder>().label = l;
    return go;
}

// Instantiates a prefab from inside its own Update, once.
class Spawner : public Component {
public:
    Prefab prefab;
    bool done = false;
    void Update() override {
        // The case that uses this steps two frames; without the guard the second Update would
        // spawn another object and add entries.
        if (done) return;
        done = true;
        journal.push_back("spawn");
        // The markers on either side show that Awake and OnEnable run inside this call, before it
        // returns.
        Instantiate(prefab);
        journal.push_back("spawned");
    }
};

// Does `act` from inside its first Update, after recording it.
class Meddler : public Recorder {
public:
    std::function<void()> act;
    void Update() override {
        // Recorded before acting, so that hooks triggered by the action appear after this
        // component's own Update entry.
        Recorder::Update();
        // The exchange empties act before the call, so the action runs a single time and later
        // frames just record. An empty act is skipped, which lets a test step setup frames before
        // assigning it.
        if (auto once = std::exchange(act, nullptr)) once();
    }
};

// Overrides one per-frame hook only; the engine walks it in that phase alone.
class LateOnly : public Component {
public:
    std::string label = "?";
    void LateUpdate() override { journal.push_back(label + ".LateUpdate"); }
};

// Its override is private, out of the engine's sight: it must still be called.
class FixedOnly : public Component {
    void FixedUpdate() override { journal.push_back("F.FixedUpdate"); }
};

// Overrides nothing itself; the hooks it inherits are walked all the same.
class InheritsRecorder : public Recorder {};

// There is no BuildScope here, so Awake and OnEnable are recorded under "?" before the label is
// set. Callers clear the journal before the part they compare.
Meddler& AddMeddler(GameObject& go, const std::string& label) {
    auto& m = go.AddComponent<Meddler>();
    m.label = label;
    return m;
}

// One table row. act is a plain function pointer, so its lambda cannot capture and must reach
// everything through the world or the globals. expected is the complete journal since its last
// clear, not a subset.
struct LifecycleCase {
    const char* name;
    void (*act)(test::World&);
    std::vector<std::string> expected;
};

const LifecycleCase kCases[] = {
    {"created at scene load: Awake and OnEnable per component after the build, Start before Update",
     [](test::World& w) {
         SceneManager::Register("Level", 1, [](Scene) {
             // Inside the build the hooks wait, so the builder can set fields first.
             MakeRecorded("obj", {"A", "B"});
             // This entry precedes A.Awake even though MakeRecorded has closed its own scope,
             // which shows that the scene load holds an outer build open around the builder.
             journal.push_back("built");
         });
         // Nothing is built during the request itself, hence "requested" comes before "built" in
         // the expected list.
         SceneManager::LoadSceneAsync("Level", LoadSceneMode::Additive);
         journal.push_back("requested");
         // The first frame only advances the load. The second builds the scene and still runs
         // Start, Update and LateUpdate for the new components.
         w.Step(2);
     },
     {"requested", "built", "A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable", "A.Start", "B.Start",
      "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}},
    {"instantiated at run time: Awake and OnEnable at once, Start on the next frame",
     [](test::World& w) {
         auto& spawner = GameObject::Create("spawner").AddComponent<Spawner>();
         spawner.prefab = Prefab{"thing", []() -> GameObject& {
                                     GameObject& root = MakeRecorded("thing", {"P"});
                                     // Logged before P.Awake, so Instantiate must hold the hooks
                                     // back until the whole factory has returned, not just until
                                     // MakeRecorded has.
                                     journal.push_back("factory");
                                     return root;
                                 }};
         // The spawn happens in the first frame's Update, and the new component gets neither
         // Update nor LateUpdate in that frame. All its per-frame hooks belong to the second.
         w.Step(2);
     },
     {"spawn", "factory", "P.Awake", "P.OnEnable", "spawned", "P.Start", "P.Update", "P.LateUpdate"}},
    {"started inactive then activated: nothing until activation, then Awake, OnEnable, Start",
     [](test::World& w) {
         GameObject* go;
         {
             // This outer scope keeps Awake pending after MakeRecorded returns. Without it Awake
             // and OnEnable would run before SetActive(false) could prevent them.
             BuildScope scope;
             go = &MakeRecorded("obj", {"A"});
             go->SetActive(false);
         }
         w.Step(1);
         journal.push_back("activate");
         go->SetActive(true);
         w.Step(1);
     },
     {"activate", "A.Awake", "A.OnEnable", "A.Start", "A.Update", "A.LateUpdate"}},
    {"moving under an inactive parent disables; activating the parent enables both",
     [](test::World& w) {
         GameObject& parent = MakeRecorded("parent", {"P"});
         GameObject& child = MakeRecorded("child", {"C"});
         parent.SetActive(false);
         journal.push_back("parented");
         // Being under an inactive parent makes the child inactive too, so C.OnDisable comes from
         // this call although the child's own active flag was not touched.
         child.transform().SetParent(&parent.transform());
         // Reactivation runs from parent to child and repeats OnEnable but not Awake. No frame is
         // stepped, so no Start appears either.
         parent.SetActive(true);
     },
     {"P.Awake", "P.OnEnable", "C.Awake", "C.OnEnable", "P.OnDisable", "parented", "C.OnDisable",
      "P.OnEnable", "C.OnEnable"}},
    {"disabled: OnDisable, no updates while disabled, OnEnable again",
     [](test::World& w) {
         GameObject& go = MakeRecorded("obj", {"A"});
         w.Step(1);
         go.GetComponent<Recorder>()->SetEnabled(false);
         w.Step(1);
         go.GetComponent<Recorder>()->SetEnabled(true);
         // Start is not repeated: the component already had it in the first frame, so only
         // OnEnable and the updates return.
         w.Step(1);
     },
     {"A.Awake", "A.OnEnable", "A.Start", "A.Update", "A.LateUpdate", "A.OnDisable", "A.OnEnable", "A.Update",
      "A.LateUpdate"}},
    {"disabled before its first frame: Awake only; Start waits until enabled",
     [](test::World& w) {
         GameObject& go = GameObject::Create("obj");
         {
             BuildScope scope;
             auto& r = go.AddComponent<Recorder>();
             r.label = "A";
             // Set while the hooks still wait, so OnEnable never runs at creation. Awake depends
             // on the object being active, not on the component being enabled, and so runs when
             // the scope closes.
             r.SetEnabled(false);
         }
         w.Step(1);
         journal.push_back("enable");
         go.GetComponent<Recorder>()->SetEnabled(true);
         w.Step(1);
     },
     {"A.Awake", "enable", "A.OnEnable", "A.Start", "A.Update", "A.LateUpdate"}},
    {"destroyed: still updated in its frame, OnDisable then OnDestroy at the end of it",
     [](test::World& w) {
         GameObject& go = MakeRecorded("obj", {"A"});
         w.Step(1);
         // This only requests the destruction. The object lives through the next frame's Update
         // and LateUpdate and is taken down after them.
         Destroy(go);
         journal.push_back("destroy asked");
         w.Step(1);
         // An extra frame, to show that nothing arrives after OnDestroy.
         w.Step(1);
     },
     {"A.Awake", "A.OnEnable", "A.Start", "A.Update", "A.LateUpdate", "destroy asked", "A.Update",
      "A.LateUpdate", "A.OnDisable", "A.OnDestroy"}},
    {"destroying a parent takes its children: every OnDisable, then every OnDestroy",
     [](test::World& w) {
         GameObject& parent = MakeRecorded("parent", {"P"});
         GameObject& child = MakeRecorded("child", {"C"});
         child.transform().SetParent(&parent.transform());
         journal.clear();
         // The hooks run inside this call, without a frame. They come in two passes over the tree,
         // so when P.OnDestroy runs the child is already disabled but not yet destroyed.
         DestroyImmediate(parent);
     },
     {"P.OnDisable", "C.OnDisable", "P.OnDestroy", "C.OnDestroy"}},
    {"disabled by an earlier component during Update: no Update nor LateUpdate that frame",
     [](test::World& w) {
         GameObject& go = GameObject::Create("obj");
         Meddler& m = AddMeddler(go, "M");
         auto& b = go.AddComponent<Recorder>();
         b.label = "B";
         w.Step(1);
         journal.clear();
         // B was created after M, so the Update pass has not reached it when this runs. Disabling
         // it must take it out of the pass already under way.
         m.act = [&b] { b.SetEnabled(false); };
         w.Step(1);
     },
     {"M.Update", "B.OnDisable", "M.LateUpdate"}},
    {"enabled by an earlier component during Update: updated later in the same pass",
     [](test::World& w) {
         GameObject& go = GameObject::Create("obj");
         Meddler& m = AddMeddler(go, "M");
         auto& b = go.AddComponent<Recorder>();
         b.label = "B";
         w.Step(1);
         b.SetEnabled(false);
         journal.clear();
         // The mirror of the case above: B rejoins before the pass gets to its place, so it is
         // updated in this frame. It had its Start in the first frame, so none is expected here.
         m.act = [&b] { b.SetEnabled(true); };
         w.Step(1);
     },
     {"M.Update", "B.OnEnable", "B.Update", "M.LateUpdate", "B.LateUpdate"}},
    {"destroyed at once by an earlier component during Update: its last hooks, then nothing",
     [](test::World& w) {
         GameObject& go = GameObject::Create("obj");
         Meddler& m = AddMeddler(go, "M");
         GameObject& other = MakeRecorded("other", {"B"});
         w.Step(1);
         journal.clear();
         // The reference is dangling once this has run; Meddler drops the action after one call,
         // so the second frame does not use it again.
         m.act = [&other] { DestroyImmediate(other); };
         w.Step(2);
     },
     {"M.Update", "B.OnDisable", "B.OnDestroy", "M.LateUpdate", "M.Update", "M.LateUpdate"}},
    {"added during Update: Awake and OnEnable at once, nothing more until the next frame",
     [](test::World& w) {
         GameObject& go = GameObject::Create("obj");
         Meddler& m = AddMeddler(go, "M");
         w.Step(1);
         journal.clear();
         m.act = [&go] { go.AddComponent<Recorder>().label = "N"; };
         // In the second frame N.Start comes before M.Update although M is older, because pending
         // Starts run ahead of the whole Update pass.
         w.Step(2);
     },
     // N's label is set after its Awake and OnEnable ran.
     {"M.Update", "?.Awake", "?.OnEnable", "M.LateUpdate", "N.Start", "M.Update", "N.Update", "M.LateUpdate",
      "N.LateUpdate"}},
    {"each phase walks the components overriding its hook, in creation order, inherited and "
     "private overrides included",
     [](test::World& w) {
         GameObject& go = GameObject::Create("obj");
         go.AddComponent<LateOnly>().label = "L1";
         go.AddComponent<FixedOnly>();
         {
             BuildScope scope;
             go.AddComponent<InheritsRecorder>().label = "I";
         }
         go.AddComponent<LateOnly>().label = "L2";
         // A frame of 0.02 s matches the fixed step, so the compared frame holds a single
         // FixedUpdate. This first frame gets Start out of the way.
         w.Step(1, 0.02f);
         journal.clear();
         w.Step(1, 0.02f);
     },
     {"F.FixedUpdate", "I.Update", "L1.LateUpdate", "I.LateUpdate", "L2.LateUpdate"}},
    {"a never-active object destroyed gets no hooks at all",
     [](test::World& w) {
         GameObject& go = GameObject::Create("obj");
         // Deactivated before the component is added, so Awake never runs, and a component that
         // was never awakened is owed no OnDisable or OnDestroy.
         go.SetActive(false);
         go.AddComponent<Recorder>().label = "A";
         DestroyImmediate(go);
     },
     {}},
};

class Lifecycle : public ::testing::TestWithParam<LifecycleCase> {};

TEST_P(Lifecycle, HooksArriveInOrder) {
    test::World world;
    journal.clear();
    GetParam().act(world);
    // Compared while the world is still alive, so whatever its teardown does cannot add entries.
    EXPECT_EQ(journal, GetParam().expected) << GetParam().name;
}

// Test names may hold only letters, digits and underscores, so the readable case names cannot
// serve. Indexes start at 0 and shift when a row is inserted.
INSTANTIATE_TEST_SUITE_P(Cases, Lifecycle, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(Ref, ReadsNullOnlyAfterTheDestructionTookPlace) {
    test::World world;
    GameObject& go = GameObject::Create("target");
    Ref<GameObject> ref(go);
    Ref<Transform> tref(go.transform());
    Destroy(go);
    EXPECT_TRUE(ref);  // deferred to the end of the frame
    // The end of this frame carries out the request. The transform goes with its object, so both
    // references turn null together.
    world.Step();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(tref);
    EXPECT_EQ(ref.get(), nullptr);
}

TEST(Lookups, FindSkipsInactiveAndDisabledUnlessAsked) {
    test::World world;
    GameObject& a = MakeRecorded("a", {"A"});
    GameObject& b = MakeRecorded("b", {"B"});
    GameObject& c = MakeRecorded("c", {"C"});
    a.SetActive(false);
    b.GetComponent<Recorder>()->SetEnabled(false);
    EXPECT_EQ(FindObjectOfType<Recorder>(), c.GetComponent<Recorder>());
    EXPECT_EQ(FindObjectsOfType<Recorder>().size(), 1u);
    // Passing true brings back both the inactive object's component and the disabled one.
    auto all = FindObjectsOfType<Recorder>(true);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->label, "A");  // creation order
    EXPECT_EQ(all[2]->label, "C");
}

TEST(Lookups, ComponentsInChildrenAreDepthFirstAndSkipInactive) {
    test::World world;
    GameObject& root = MakeRecorded("root", {"R"});
    GameObject& kid = MakeRecorded("kid", {"K"});
    GameObject& grandkid = MakeRecorded("grandkid", {"G"});
    GameObject& other = MakeRecorded("other", {"O"});
    kid.transform().SetParent(&root.transform());
    grandkid.transform().SetParent(&kid.transform());
    other.transform().SetParent(&root.transform());
    auto labels = [](std::vector<Recorder*> rs) {
        std::string s;
        for (auto* r : rs) s += r->label;
        return s;
    };
    // Depth first puts G, the grandchild, before its uncle O; breadth first would give "RKOG". The
    // root's own component comes first.
    EXPECT_EQ(labels(root.GetComponentsInChildren<Recorder>()), "RKGO");
    kid.SetActive(false);
    // G drops out along with K, since an inactive parent makes the whole branch inactive.
    EXPECT_EQ(labels(root.GetComponentsInChildren<Recorder>()), "RO");
    EXPECT_EQ(labels(root.GetComponentsInChildren<Recorder>(true)), "RKGO");
    // The search begins at the object itself, so it finds G and not the parent's K.
    EXPECT_EQ(grandkid.GetComponentInParent<Recorder>()->label, "G");
    // The path starts below the object it is called on, so "root" is not part of it. The inactive
    // kid on the way does not block it.
    EXPECT_EQ(root.transform().Find("kid/grandkid"), &grandkid.transform());
}

TEST(TransformTree, WorldPoseFollowsParentsAndSurvivesReparenting) {
    test::World world;
    GameObject& parent = GameObject::Create("parent");
    GameObject& child = GameObject::Create("child");
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetEulerAngles({0, 90, 0});
    // With false the child takes on the parent's space instead of keeping its world pose; its
    // local position is set right after.
    child.transform().SetParent(&parent.transform(), false);
    child.transform().SetLocalPosition({0, 0, 2});
    glm::vec3 p = child.transform().position();
    // A yaw of 90 degrees turns local +Z into world +X, so the local offset (0, 0, 2) lands at 10
    // + 2 = 12 on x and 0 on z.
    EXPECT_NEAR(p.x, 12.f, 1e-4f);
    EXPECT_NEAR(p.z, 0.f, 1e-4f);
    parent.transform().SetPosition({0, 5, 0});
    EXPECT_NEAR(child.transform().position().y, 5.f, 1e-4f);
    // With true the world pose is kept: the child stays at (2, 5, 0), its offset of 2 added to the
    // parent's new position.
    child.transform().SetParent(nullptr, true);
    EXPECT_NEAR(child.transform().position().y, 5.f, 1e-4f);
    EXPECT_NEAR(child.transform().position().x, 2.f, 1e-4f);
}

}  // namespace
