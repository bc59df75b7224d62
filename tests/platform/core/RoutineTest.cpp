/*
 * Checks coroutine routines, scene loading and the frame loop by stepping a world and reading what
 * happened on which frame. A Runner component supplies small routines that note each stage with
 * the current frame number, so a log entry such as "end@2" fixes both order and timing. A test
 * creates its world first, since objects, scenes and routines live in that world's engine, then
 * starts a routine or load and steps. Later tests use scene operations and small counting
 * components instead of the log.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "support/World.h"

using namespace engine;

namespace {

// Runs small scripted routines and writes what they did, with the frame number.
class Runner : public Component {
public:
    std::vector<std::string> log;

    // A new world is at frame 0 until its first Step, so notes made by StartRoutine before that
    // end in "@0".
    void Note(const std::string& what) { log.push_back(what + "@" + std::to_string(Time::frameCount())); }

    // Writes n + 2 entries. "end" carries the same frame number as the last "frame", because
    // nothing suspends between them.
    Routine Frames(int n) {
        Note("begin");
        for (int i = 0; i < n; ++i) {
            co_await NextFrame{};
            Note("frame");
        }
        Note("end");
    }

    Routine Seconds(float s) {
        Note("wait");
        co_await WaitForSeconds{s};
        Note("woke");
    }

    Routine Realtime(float s) {
        co_await WaitForSecondsRealtime{s};
        Note("real");
    }

    // The coroutine keeps only the pointer, so the caller's flag must outlive the wait.
    Routine Until(bool* flag) {
        co_await WaitUntil{[flag] { return *flag; }};
        Note("until");
    }

    Routine Child(int frames) {
        Note("child begin");
        for (int i = 0; i < frames; ++i) co_await NextFrame{};
        Note("child end");
    }

    Routine Parent(int childFrames) {
        Note("parent begin");
        // Starts the child and suspends the parent until it finishes. The parent goes on in the
        // frame the child ends, and without suspending across a frame if the child never waits.
        co_await Run(Child(childFrames));
        Note("parent end");
    }

    Routine EndOfFrameNote() {
        co_await EndOfFrame{};
        Note("eof");
    }

    // Taken by value, so the coroutine holds its own copy of the operation for as long as it is
    // suspended.
    Routine WaitLoad(AsyncOperation op) {
        co_await op;
        Note("loaded");
    }

    void LateUpdate() override {
        if (noteLateUpdate) Note("late");
    }
    // Off by default, so that the other tests see nothing but routine entries in the log.
    bool noteLateUpdate = false;
};

Runner& MakeRunner() { return GameObject::Create("runner").AddComponent<Runner>(); }

using Log = std::vector<std::string>;

TEST(Routines, FirstPassRunsAtOnceThenOneStepPerFrame) {
    test::World world;
    Runner& r = MakeRunner();
    r.StartRoutine(r.Frames(2));
    EXPECT_EQ(r.log, (Log{"begin@0"}));
    // One frame more than the routine needs, to show that a finished routine adds nothing and is
    // no longer counted.
    world.Step(3);
    EXPECT_EQ(r.log, (Log{"begin@0", "frame@1", "frame@2", "end@2"}));
    EXPECT_EQ(world.engine.routines().Count(), 0u);
}

TEST(Routines, GameTimeWaitsFollowTimeScaleAndRealtimeWaitsDoNot) {
    struct Case {
        float timeScale;
        // Frames last 1/60 s, so half a second of game time takes 30 frames at scale 1, 15 at
        // scale 2 and 60 at scale 0.5.
        int expectedFrame;  // first frame whose game time reaches 0.5 s
    };
    for (Case c : {Case{1.f, 30}, Case{2.f, 15}, Case{0.5f, 60}}) {
        test::World world;
        Time::SetTimeScale(c.timeScale);
        Runner& r = MakeRunner();
        r.StartRoutine(r.Seconds(0.5f));
        r.StartRoutine(r.Realtime(0.5f));
        // Long enough for the slowest case, which wakes at frame 60.
        world.Step(70);
        auto has = [&](const std::string& s) {
            return std::find(r.log.begin(), r.log.end(), s) != r.log.end();
        };
        EXPECT_TRUE(has("woke@" + std::to_string(c.expectedFrame))) << c.timeScale;
        // Real time ignores the scale, so the same frame is expected in each case, with one frame
        // of room for rounding in the summed time.
        EXPECT_TRUE(has("real@30") || has("real@31")) << c.timeScale;
    }
}

TEST(Routines, PausedGameTimeHoldsGameWaits) {
    test::World world;
    Time::SetTimeScale(0.f);
    Runner& r = MakeRunner();
    r.StartRoutine(r.Seconds(0.1f));
    world.Step(100);
    // Only the "wait" note: at scale 0 game time stands still however many frames pass.
    EXPECT_EQ(r.log.size(), 1u);
    Time::SetTimeScale(1.f);
    // Ten frames are about 0.167 s, enough for the 0.1 s wait.
    world.Step(10);
    EXPECT_EQ(r.log.size(), 2u);
}

TEST(Routines, WaitUntilIsCheckedEachFrame) {
    test::World world;
    Runner& r = MakeRunner();
    bool flag = false;
    r.StartRoutine(r.Until(&flag));
    world.Step(5);
    EXPECT_TRUE(r.log.empty());
    flag = true;
    world.Step();
    EXPECT_EQ(r.log, (Log{"until@6"}));
}

TEST(Routines, RunAndWaitNestsAndAnInstantChildDoesNotCostAFrame) {
    test::World world;
    Runner& r = MakeRunner();
    r.StartRoutine(r.Parent(2));
    world.Step(3);
    EXPECT_EQ(r.log, (Log{"parent begin@0", "child begin@0", "child end@2", "parent end@2"}));

    r.log.clear();
    r.StartRoutine(r.Parent(0));
    // No frame is stepped here: the parent, its child with zero waits and the parent's end all run
    // inside StartRoutine.
    EXPECT_EQ(r.log, (Log{"parent begin@3", "child begin@3", "child end@3", "parent end@3"}));
}

TEST(Routines, EndOfFrameRunsAfterLateUpdate) {
    test::World world;
    Runner& r = MakeRunner();
    world.Step();
    r.noteLateUpdate = true;
    r.StartRoutine(r.EndOfFrameNote());
    world.Step();
    EXPECT_EQ(r.log, (Log{"late@2", "eof@2"}));
}

TEST(Routines, StoppingTheOwnerEndsItsRoutines) {
    // Each row ends the routine in a different way and must lead to the same result. The handle is
    // passed to all of them, though only StopRoutine needs it.
    struct Case {
        const char* how;
        void (*stop)(Runner&, RoutineHandle);
    };
    const Case cases[] = {
        {"StopRoutine", [](Runner& r, RoutineHandle h) { r.StopRoutine(h); }},
        {"StopAllRoutines", [](Runner& r, RoutineHandle) { r.StopAllRoutines(); }},
        {"deactivated", [](Runner& r, RoutineHandle) { r.gameObject().SetActive(false); }},
        {"parent deactivated",
         [](Runner& r, RoutineHandle) {
             // The runner's own active flag is left alone; it becomes inactive through its new
             // parent, and that must stop the routine as well.
             GameObject& parent = GameObject::Create("parent");
             r.transform().SetParent(&parent.transform());
             parent.SetActive(false);
         }},
        {"destroyed", [](Runner& r, RoutineHandle) { Destroy(r.gameObject()); }},
        {"component destroyed", [](Runner& r, RoutineHandle) { Destroy(r); }},
    };
    for (const Case& c : cases) {
        test::World world;
        Runner& r = MakeRunner();
        // Two of the cases destroy the runner, so after stepping it may be reached only through
        // this reference, which then reads null.
        Ref<Runner> ref(r);
        // Far more frames than are stepped, so the routine cannot come to its end by itself.
        RoutineHandle h = r.StartRoutine(r.Frames(100));
        world.Step(2);
        c.stop(r, h);
        world.Step(3);
        EXPECT_EQ(world.engine.routines().Count(), 0u) << c.how;
        if (ref) EXPECT_EQ(ref->log.size(), 3u) << c.how;  // begin and two frames, nothing after
    }
}

TEST(Routines, DisablingTheComponentKeepsItsRoutinesRunning) {
    test::World world;
    Runner& r = MakeRunner();
    r.StartRoutine(r.Frames(3));
    // Disabling stops the component's own per-frame hooks but not its routines; deactivating the
    // object is what stops those.
    r.SetEnabled(false);
    world.Step(4);
    EXPECT_EQ(r.log.back(), "end@3");
}

TEST(Routines, AnInactiveObjectCannotStartRoutines) {
    test::World world;
    Runner& r = MakeRunner();
    r.gameObject().SetActive(false);
    // The handle converts to false, and the empty log shows that not even the part before the
    // first wait was run.
    EXPECT_FALSE(r.StartRoutine(r.Frames(1)));
    EXPECT_TRUE(r.log.empty());
}

TEST(Routines, ARoutineThatDeactivatesItsOwnObjectEndsCleanly) {
    struct SelfStopper : Component {
        int after = 0;
        Routine Go() {
            co_await NextFrame{};
            gameObject().SetActive(false);
            ++after;  // runs: the stop takes effect at the next suspension
            co_await NextFrame{};
            ++after;
        }
    };
    test::World world;
    auto& s = GameObject::Create("s").AddComponent<SelfStopper>();
    s.StartRoutine(s.Go());
    world.Step(4);
    // Stays at 1 because the second wait is never resumed, so the last increment is not reached.
    EXPECT_EQ(s.after, 1);
    EXPECT_EQ(world.engine.routines().Count(), 0u);
}

TEST(Scenes, AdditiveLoadCompletesOnALaterFrameWithProgress) {
    test::World world;
    int built = 0;
    SceneManager::Register("Persistent", 0, [](Scene) { GameObject::Create("keeper"); });
    SceneManager::Register("Level", 1, [&](Scene) {
        ++built;
        GameObject::Create("enemy");
    });
    SceneManager::LoadScene("Persistent", LoadSceneMode::Single);
    Runner& r = MakeRunner();
    AsyncOperation op = SceneManager::LoadSceneAsync("Level", LoadSceneMode::Additive);
    r.StartRoutine(r.WaitLoad(op));
    EXPECT_FALSE(op.isDone());
    EXPECT_EQ(op.progress(), 0.f);
    // The load takes two frames here: the first only reports some progress, the second runs the
    // builder and completes the operation.
    world.Step();
    EXPECT_FALSE(op.isDone());
    EXPECT_GT(op.progress(), 0.f);
    EXPECT_EQ(built, 0);
    world.Step();
    EXPECT_TRUE(op.isDone());
    EXPECT_EQ(op.progress(), 1.f);
    EXPECT_EQ(built, 1);
    // The waiting routine resumes in the frame the load completes, not one later.
    EXPECT_EQ(r.log, (Log{"loaded@2"}));
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    Scene level = SceneManager::GetSceneByName("Level");
    ASSERT_TRUE(level.IsValid());
    EXPECT_EQ(level.buildIndex(), 1);
    EXPECT_EQ(level.GetRootGameObjects().front()->name(), "enemy");
    // The persistent scene stays active for objects made later.
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Persistent");
}

TEST(Scenes, UnloadDestroysTheScenesObjectsOnly) {
    test::World world;
    SceneManager::Register("Persistent", 0, [](Scene) { GameObject::Create("keeper"); });
    SceneManager::Register("Level", 1, [](Scene) { GameObject::Create("enemy"); });
    SceneManager::LoadScene("Persistent");
    Scene level = SceneManager::LoadScene("Level", LoadSceneMode::Additive);
    // References rather than pointers, because the enemy will be gone by the time it is checked.
    Ref<GameObject> enemy(level.GetRootGameObjects().front());
    Ref<GameObject> keeper(SceneManager::GetSceneByName("Persistent").GetRootGameObjects().front());
    AsyncOperation op = SceneManager::UnloadSceneAsync(level);
    world.StepUntil([&] { return op.isDone(); });
    EXPECT_FALSE(enemy);
    EXPECT_TRUE(keeper);
    // The scene handle held here is not reset by the test; it turns invalid because its scene was
    // unloaded.
    EXPECT_FALSE(level.IsValid());
    EXPECT_EQ(SceneManager::sceneCount(), 1);
}

TEST(Scenes, ObjectsCreatedAfterSetActiveSceneBelongToIt) {
    test::World world;
    // A null builder registers a scene that loads with no objects of its own.
    SceneManager::Register("A", 0, nullptr);
    SceneManager::Register("B", 1, nullptr);
    Scene a = SceneManager::LoadScene("A");
    Scene b = SceneManager::LoadScene("B", LoadSceneMode::Additive);
    // The additive load of B did not change the active scene, so new objects still go to A.
    EXPECT_EQ(GameObject::Create("x").scene(), a);
    ASSERT_TRUE(SceneManager::SetActiveScene(b));
    EXPECT_EQ(GameObject::Create("y").scene(), b);
}

TEST(Scenes, UnknownSceneIsAClearErrorAndADoneOperation) {
    test::World world;
    AsyncOperation op = SceneManager::LoadSceneAsync("Nowhere");
    // The failed operation counts as done at once, so code that waits for it does not wait
    // forever.
    EXPECT_TRUE(op.isDone());
    EXPECT_TRUE(world.log.Contains("scene 'Nowhere' cannot be loaded"));
}

TEST(Scenes, SingleLoadReplacesEveryLoadedScene) {
    test::World world;
    SceneManager::Register("A", 0, [](Scene) { GameObject::Create("a"); });
    SceneManager::Register("B", 1, [](Scene) { GameObject::Create("b"); });
    SceneManager::LoadScene("A");
    AsyncOperation op = SceneManager::LoadSceneAsync("B");
    world.StepUntil([&] { return op.isDone(); });
    ASSERT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "B");
}

TEST(Frame, FixedStepsAccumulateScaledTimeAndAreCapped) {
    struct Counter : Component {
        int fixed = 0;
        void FixedUpdate() override {
            ++fixed;
            // Inside a fixed step deltaTime reads as the fixed step, not as the length of the
            // frame.
            EXPECT_FLOAT_EQ(Time::deltaTime(), Time::fixedDeltaTime());
        }
    };
    test::World world;
    auto& c = GameObject::Create("c").AddComponent<Counter>();
    world.Step(1);  // Start happens after this frame's fixed steps
    c.fixed = 0;
    world.Step(60);  // one second at 0.02 s steps
    // One second holds 50 steps of 0.02 s. The tolerance covers time carried over from the earlier
    // frame and rounding.
    EXPECT_NEAR(c.fixed, 50, 1);
    c.fixed = 0;
    world.Step(1, 2.f);  // a two-second stall
    // Two seconds would call for 100 steps without the cap.
    EXPECT_EQ(c.fixed, world.engine.maxFixedStepsPerFrame);
}

TEST(Frame, AnExceptionInAHookIsLoggedAndTheFrameGoesOn) {
    struct Thrower : Component {
        void Update() override { throw std::runtime_error("boom"); }
    };
    struct Counter : Component {
        int updates = 0;
        void Update() override { ++updates; }
    };
    test::World world;
    // Created before the counter, so its exception is thrown earlier in the same pass. The
    // counter's 2 updates show that neither that pass nor the next frame is cut short.
    GameObject::Create("t").AddComponent<Thrower>();
    auto& c = GameObject::Create("c").AddComponent<Counter>();
    world.Step(2);
    EXPECT_EQ(c.updates, 2);
    EXPECT_TRUE(world.log.Contains("boom"));
}

}  // namespace
