/*
 * Checks the game's event hub and the two kinds of manager lookup. Some hub events remember their
 * last value and replay it to each new subscriber, while plain ones tell only of later raises.
 * Singleton creates its manager on first access, whereas SceneSingleton only finds one that
 * already exists. Each test runs inside its own test::World, and managers belong to that world's
 * engine, so nothing carries over from one test to the next.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "common/GameEventManager.h"
#include "common/SceneSingleton.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Subscription.h"
#include "support/World.h"

using namespace engine;

// At global scope so its object name has no namespace in it.
struct CountingManager : Singleton<CountingManager> {
    // Must reach 1 for a registered manager, however it came to be registered, and stay 0 for an
    // extra one.
    int setups = 0;
    void Setup() override { ++setups; }
};

namespace {

struct HealthWatcher : Component {
    // The pairs in the order they came. The handler fits any event with two floats, so enemy
    // health and player elements can share one watcher.
    std::vector<std::pair<float, float>> seen;
    void OnHealth(float h, float m) { seen.emplace_back(h, m); }
};

struct AdrenalinWatcher : Component {
    std::vector<float> seen;
    // Another watcher to subscribe from inside the handler, in the middle of a raise. It is
    // cleared after use so that this happens once.
    AdrenalinWatcher* toSubscribe = nullptr;
    void OnAdrenalin(float a) {
        seen.push_back(a);
        if (toSubscribe) {
            GameEventManager::Instance().PlayerAdrenalinUpdated.Add(toSubscribe,
                                                                    &AdrenalinWatcher::OnAdrenalin);
            toSubscribe = nullptr;
        }
    }
};

TEST(GameEventManager, ASubscriberBeforeAnyPublishIsReplayedZeros) {
    test::World world;
    auto& w = GameObject::Create("w").AddComponent<HealthWatcher>();
    GameEventManager::Instance().PlayerHealthUpdated.Add(&w, &HealthWatcher::OnHealth);
    // Adding replays inside the call, so the value is there without a raise.
    ASSERT_EQ(w.seen.size(), 1u);
    EXPECT_EQ(w.seen[0], std::make_pair(0.f, 0.f));
}

TEST(GameEventManager, ALateSubscriberGetsTheLastValueOnceBeforeAnyFurtherRaise) {
    test::World world;
    auto& hub = GameEventManager::Instance();
    hub.OnPlayerAdrenalinUpdated(0.4f);
    auto& w = GameObject::Create("w").AddComponent<AdrenalinWatcher>();
    hub.PlayerAdrenalinUpdated.Add(&w, &AdrenalinWatcher::OnAdrenalin);
    EXPECT_EQ(w.seen, (std::vector<float>{0.4f}));
    hub.OnPlayerAdrenalinUpdated(0.6f);
    EXPECT_EQ(w.seen, (std::vector<float>{0.4f, 0.6f}));
    hub.PlayerAdrenalinUpdated.Remove(&w, &AdrenalinWatcher::OnAdrenalin);  // no replay on removal
    hub.OnPlayerAdrenalinUpdated(0.7f);
    EXPECT_EQ(w.seen.size(), 2u);
}

TEST(GameEventManager, SubscribingDuringARaiseReplaysThePreviousValue) {
    test::World world;
    auto& hub = GameEventManager::Instance();
    hub.OnPlayerAdrenalinUpdated(0.1f);
    auto& first = GameObject::Create("first").AddComponent<AdrenalinWatcher>();
    auto& second = GameObject::Create("second").AddComponent<AdrenalinWatcher>();
    hub.PlayerAdrenalinUpdated.Add(&first, &AdrenalinWatcher::OnAdrenalin);
    first.toSubscribe = &second;
    // first hears 0.5 and subscribes second, which is replayed 0.1 because 0.5 is not stored yet.
    // Not being in the list of the raise under way, second never hears 0.5 and picks up again at
    // 0.9.
    hub.OnPlayerAdrenalinUpdated(0.5f);
    // The value is stored after the handlers ran, and the raise under way keeps its list.
    EXPECT_EQ(second.seen, (std::vector<float>{0.1f}));
    hub.OnPlayerAdrenalinUpdated(0.9f);
    EXPECT_EQ(second.seen, (std::vector<float>{0.1f, 0.9f}));
}

TEST(GameEventManager, TheRemainingReplayingEventsReplayTheirOwnValues) {
    test::World world;
    auto& hub = GameEventManager::Instance();
    hub.OnEnemyHealthUpdated(30.f, 100.f);
    hub.OnPlayerElementsUpdated(0.25f, 0.75f);
    hub.OnPlayerSpeedUpdated(12.f);
    // One watcher on two events logs the replays in the order of subscription, so each pair shows
    // which event it came from.
    auto& w = GameObject::Create("w").AddComponent<HealthWatcher>();
    hub.EnemyHealthUpdated.Add(&w, &HealthWatcher::OnHealth);
    hub.PlayerElementsUpdated.Add(&w, &HealthWatcher::OnHealth);
    // Starts at a value that is not published here, so 12 can only come from the replay.
    float speed = -1.f;
    hub.PlayerSpeedUpdated.Add(&w, [&](float s) { speed = s; });
    EXPECT_EQ(w.seen, (std::vector<std::pair<float, float>>{{30.f, 100.f}, {0.25f, 0.75f}}));
    EXPECT_EQ(speed, 12.f);
}

TEST(GameEventManager, PlainEventsDoNotReplay) {
    test::World world;
    auto& hub = GameEventManager::Instance();
    // Raised before the test listens: a replaying event would hand this on and make calls 1.
    hub.OnPlayerDead(true);
    int calls = 0;
    hub.PlayerDead.Add(&hub, [&](bool) { ++calls; });
    EXPECT_EQ(calls, 0);
    hub.OnPlayerDead(false);
    EXPECT_EQ(calls, 1);
}

TEST(GameEventManager, ATokenOnAReplayingEventIsReplayedAtOnceAndHearsRaisesUntilDropped) {
    test::World world;
    auto& hub = GameEventManager::Instance();
    hub.OnPlayerHealthUpdated(40.f, 100.f);
    std::vector<std::pair<float, float>> seen;
    {
        // The token owns the subscription: the handler is dropped when the token that holds it is
        // destroyed.
        Subscription token =
            hub.PlayerHealthUpdated.Subscribe([&](float h, float m) { seen.emplace_back(h, m); });
        EXPECT_EQ(seen, (std::vector<std::pair<float, float>>{{40.f, 100.f}}));
        hub.OnPlayerHealthUpdated(30.f, 100.f);
        Subscription moved = std::move(token);  // moving is no new subscription: no second replay
        // moved now holds the subscription and the emptied token has nothing to release, so the
        // count stays at 1 until the block ends.
        hub.OnPlayerHealthUpdated(20.f, 100.f);
        EXPECT_EQ(hub.PlayerHealthUpdated.Count(), 1u);
    }
    // Both tokens are gone by now, so 10 is not heard.
    hub.OnPlayerHealthUpdated(10.f, 100.f);
    EXPECT_EQ(seen, (std::vector<std::pair<float, float>>{{40.f, 100.f}, {30.f, 100.f}, {20.f, 100.f}}));
    EXPECT_EQ(hub.PlayerHealthUpdated.Count(), 0u);

    // Bound to a component, the token's handler is replayed too and skipped once the component dies.
    auto& w = GameObject::Create("w").AddComponent<HealthWatcher>();
    Subscription watching = hub.EnemyHealthUpdated.Subscribe(&w, &HealthWatcher::OnHealth);
    EXPECT_EQ(w.seen, (std::vector<std::pair<float, float>>{{0.f, 0.f}}));
    hub.OnEnemyHealthUpdated(8.f, 9.f);
    EXPECT_EQ(w.seen.back(), std::make_pair(8.f, 9.f));
    DestroyImmediate(w.gameObject());
    hub.OnEnemyHealthUpdated(7.f, 9.f);  // asan would catch a call into the freed watcher
    // Dropping the token after its component has died must still work and leave no entry behind.
    watching.Reset();
    EXPECT_EQ(hub.EnemyHealthUpdated.Count(), 0u);
}

// Only the hub raises its events, through its On... methods.
template <class E, class... A>
concept RaisableFromOutside = requires(E& e, A... a) {
    // Each clause only has to compile, and one that does is enough: an event counts as open if
    // outside code can invoke, raise or clear it.
    e.Invoke(a...);
}
|| requires(E& e, A... a) { e.Raise(a...); }
|| requires(E& e) { e.Clear(); };
// Shows that the concept can be met at all. Without it, a mistyped concept would let the checks
// below pass for nothing.
static_assert(RaisableFromOutside<engine::Event<bool>, bool>);
static_assert(!RaisableFromOutside<decltype(GameEventManager::PlayerDead), bool>);
static_assert(!RaisableFromOutside<decltype(GameEventManager::GamePlayStarted)>);
static_assert(!RaisableFromOutside<decltype(GameEventManager::PlayerHealthUpdated), float, float>);
static_assert(!RaisableFromOutside<decltype(GameEventManager::PlayerGroundedOnFinish), Character&>);

TEST(GameEventManager, OfTwoHubsInAScenesOnlyTheRegisteredOneIsUsed) {
    test::World world;
    // The builder runs when the scene is loaded, and hubA becomes the registered hub because it is
    // made first.
    SceneManager::Register("Level", 1, [](Scene) {
        GameObject::Create("hubA").AddComponent<GameEventManager>();
        GameObject::Create("hubB").AddComponent<GameEventManager>();
    });
    Scene level = SceneManager::LoadScene("Level");
    auto hubs = FindObjectsOfType<GameEventManager>();
    ASSERT_EQ(hubs.size(), 2u);
    EXPECT_EQ(&GameEventManager::Instance(), hubs[0]);
    int calls = 0;
    GameEventManager::Instance().CombatStarted.Add(&calls, [&] { ++calls; });
    // The second hub has its own events, so raising one there does not reach a subscriber of the
    // registered hub.
    hubs[1]->OnCombatStarted();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(hubs[1]->CombatStarted.Count(), 0u);
    (void)level;
}

TEST(GameEventManager, IsExistReadsFalseAfterUnloadAndDoesNotCreate) {
    test::World world;
    SceneManager::Register("Level", 1, nullptr);
    SceneManager::Register("Persistent", 0, nullptr);
    SceneManager::LoadScene("Persistent");
    Scene level = SceneManager::LoadScene("Level", LoadSceneMode::Additive);
    // A hub created on demand goes into the active scene. With Level active the hub is unloaded
    // along with it, while Persistent stays loaded.
    SceneManager::SetActiveScene(level);
    GameEventManager& hub = GameEventManager::Instance();
    EXPECT_EQ(hub.gameObject().name(), "[GameEventManager]");
    EXPECT_EQ(hub.gameObject().scene(), level);
    hub.OnPlayerHealthUpdated(5.f, 10.f);
    AsyncOperation op = SceneManager::UnloadSceneAsync(level);
    world.StepUntil([&] { return op.isDone(); });
    // Asked twice because the first question could itself have created a hub.
    EXPECT_FALSE(GameEventManager::IsExist());
    EXPECT_FALSE(GameEventManager::IsExist());
    EXPECT_EQ(FindObjectOfType<GameEventManager>(true), nullptr);
    // Reading Instance makes a fresh hub with nothing remembered.
    auto& w = GameObject::Create("w").AddComponent<HealthWatcher>();
    GameEventManager::Instance().PlayerHealthUpdated.Add(&w, &HealthWatcher::OnHealth);
    EXPECT_TRUE(GameEventManager::IsExist());
    // The 5 of 10 published earlier went with the old hub.
    EXPECT_EQ(w.seen.back(), std::make_pair(0.f, 0.f));
}

TEST(Singleton, SetupRunsOnceWhicheverPathRegisters) {
    {
        test::World world;  // created on first access
        CountingManager& m = CountingManager::Instance();
        EXPECT_EQ(m.setups, 1);
        EXPECT_EQ(&CountingManager::Instance(), &m);
        EXPECT_EQ(m.setups, 1);
        EXPECT_EQ(m.gameObject().name(), "[CountingManager]");
    }
    {
        test::World world;  // placed in a scene: the creation hook registers it
        auto& placed = GameObject::Create("placed").AddComponent<CountingManager>();
        EXPECT_TRUE(CountingManager::IsExist());
        EXPECT_EQ(&CountingManager::Instance(), &placed);
        EXPECT_EQ(placed.setups, 1);
        // An extra one stays alive but unregistered and never set up.
        auto& extra = GameObject::Create("extra").AddComponent<CountingManager>();
        EXPECT_EQ(extra.setups, 0);
        EXPECT_EQ(&CountingManager::Instance(), &placed);
    }
    {
        test::World world;  // found in the scene while its Awake still waits in a build
        CountingManager* pending = nullptr;
        {
            BuildScope scope;
            pending = &GameObject::Create("pending").AddComponent<CountingManager>();
            // IsExist tells only of a registered manager and does not search, so one still waiting
            // to wake does not count.
            EXPECT_FALSE(CountingManager::IsExist());
        }
        EXPECT_EQ(&CountingManager::Instance(), pending);
        EXPECT_EQ(pending->setups, 1);
    }
}

// Adds nothing of its own: it gives the SceneSingleton tests a type to look up.
struct LevelManager : SceneSingleton<LevelManager> {};

TEST(SceneSingleton, FindsButNeverCreates) {
    test::World world;
    EXPECT_EQ(LevelManager::Instance(), nullptr);
    EXPECT_EQ(FindObjectOfType<LevelManager>(true), nullptr);
    auto& placed = GameObject::Create("m").AddComponent<LevelManager>();
    EXPECT_EQ(LevelManager::Instance(), &placed);
    // DestroyImmediate takes the instance away at once, with no frame to step.
    DestroyImmediate(placed.gameObject());
    EXPECT_EQ(LevelManager::Instance(), nullptr);
    EXPECT_EQ(FindObjectOfType<LevelManager>(true), nullptr);
}

TEST(SceneSingleton, TheEarliestLiveOneIsTheInstanceAndADisabledOneStepsAside) {
    test::World world;
    auto& first = GameObject::Create("first").AddComponent<LevelManager>();
    auto& second = GameObject::Create("second").AddComponent<LevelManager>();
    EXPECT_EQ(LevelManager::Instance(), &first);
    // Managers queue in the order they were enabled, and the head is the instance. Disabling one
    // takes it out and enabling it puts it at the back, so the queue goes from first, second to
    // second alone, then to second, first.
    first.SetEnabled(false);
    EXPECT_EQ(LevelManager::Instance(), &second);
    first.SetEnabled(true);  // back, but behind the one that stood in
    EXPECT_EQ(LevelManager::Instance(), &second);
    // Turning off the whole object works like disabling the component: second leaves, first leads
    // and second comes back behind it.
    second.gameObject().SetActive(false);
    EXPECT_EQ(LevelManager::Instance(), &first);
    second.gameObject().SetActive(true);
    Destroy(first.gameObject());  // counts until the end of the frame, as every destroyed object does
    EXPECT_EQ(LevelManager::Instance(), &first);
    world.Step();
    EXPECT_EQ(LevelManager::Instance(), &second);
    // Only the component is destroyed here, not its object, and that is enough to empty the place.
    DestroyImmediate(second);
    EXPECT_EQ(LevelManager::Instance(), nullptr);
}

TEST(SceneSingleton, OneInASceneStillBeingBuiltIsFoundBeforeItWakes) {
    test::World world;
    LevelManager* building = nullptr;
    {
        BuildScope scope;
        // Two that must be passed over: one on an inactive object and one disabled itself. Both
        // are made before the usable one, so simply taking the earliest would fail.
        GameObject& hidden = GameObject::Create("hidden");
        hidden.SetActive(false);
        hidden.AddComponent<LevelManager>();
        auto& disabled = GameObject::Create("disabled").AddComponent<LevelManager>();
        disabled.SetEnabled(false);
        EXPECT_EQ(LevelManager::Instance(), nullptr);  // neither would be found by a search either
        building = &GameObject::Create("building").AddComponent<LevelManager>();
        EXPECT_FALSE(building->awoken());
        EXPECT_EQ(LevelManager::Instance(), building);
    }
    // Waking does not hand the place to one made earlier in the same build.
    EXPECT_EQ(LevelManager::Instance(), building);
    DestroyImmediate(building->gameObject());
    // The disabled one woke with its scene: a woken manager counts until it is disabled again.
    ASSERT_NE(LevelManager::Instance(), nullptr);
    // The hidden one has not woken, as its object is inactive, so the disabled one is the only
    // candidate left.
    EXPECT_EQ(LevelManager::Instance()->gameObject().name(), "disabled");
}

TEST(SceneSingleton, AnEngineMadeInsideAnotherSeesNoneOfItsManagers) {
    test::World outer;
    auto& placed = GameObject::Create("outer").AddComponent<LevelManager>();
    // Both kinds of manager exist in the outer world first, so that one leaking into the inner
    // world would be seen.
    CountingManager& counting = CountingManager::Instance();
    {
        // The inner world's engine is the current one until this block ends, and lookups are
        // answered from it alone.
        test::World inner;
        EXPECT_EQ(LevelManager::Instance(), nullptr);
        EXPECT_FALSE(CountingManager::IsExist());
        CountingManager& own = CountingManager::Instance();
        EXPECT_NE(&own, &counting);
        EXPECT_EQ(own.setups, 1);
    }
    // With the inner world gone the outer managers are found again, and Setup has not run a second
    // time.
    EXPECT_EQ(LevelManager::Instance(), &placed);
    EXPECT_EQ(&CountingManager::Instance(), &counting);
    EXPECT_EQ(counting.setups, 1);
}

}  // namespace
