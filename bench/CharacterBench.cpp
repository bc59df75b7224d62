#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "character/CharMovement.h"
#include "character/Character.h"
#include "common/GameEventManager.h"
#include "common/PathManager.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/core/Transform.h"
#include "platform/path/BezierPathComponent.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Mesh.h"
#include "platform/store/MemorySettingsStore.h"
#include "platform/store/PlayerPrefs.h"
#include "scenes/CharacterFactory.h"

namespace {

constexpr float kFrame = 1.f / 60.f;

// A hero running a straight 600-unit road of triangle meshes, with its animator, physics and the
// level's path, as a level has them.
struct RunningHero {
    RunningHero() {
        engine::PlayerPrefs::SetStore(&store);
        engine.AddSystem(&physics);
        std::vector<std::string> errors;
        if (!factory.Load(STORMSTRIDE_SOURCE_CONTENT, errors)) error = errors.front();

        engine::GameObject& pathObject = engine::GameObject::Create("Path");
        auto& path = pathObject.AddComponent<engine::BezierPathComponent>();
        path.path = engine::BezierPath(std::vector<glm::vec3>{{0, 0, 0}, {0, 0, 300}, {0, 0, 600}});
        engine::GameObject::Create("PathManager").AddComponent<PathManager>().paths.emplace_back(&path);
        for (int piece = 0; piece < 12; ++piece) {
            engine::GameObject& road = engine::GameObject::Create("road");
            road.SetLayer(CharacterFactory::kGroundLayer);
            road.transform().SetPosition({0.f, -0.5f, 25.f + 50.f * static_cast<float>(piece)});
            road.AddComponent<engine::MeshCollider>().SetSharedMesh(engine::Mesh::Box({6.f, 1.f, 50.f}));
        }
        engine::GameObject& go = engine::Instantiate(factory.HeroPrefab());
        hero = go.GetComponent<Character>();
        hero->Initiate(ESkin::Hero, std::make_shared<const std::vector<EElement>>(),
                       std::make_shared<std::vector<float>>());
        Frame();
        hero->StartMoving();
        for (int i = 0; i < 120; ++i) Frame();  // up to speed, every buffer made
    }
    // A frame as the level's game controller runs it: the engine's, then the hub's update phase.
    void Frame() {
        engine.Tick(kFrame);
        GameEventManager::Instance().OnUpdated();
    }
    ~RunningHero() { engine::PlayerPrefs::SetStore(nullptr); }

    engine::MemorySettingsStore store;
    engine::Engine engine;
    engine::AnimationSystem animation{engine};
    engine::PhysicsWorld physics;
    CharacterFactory factory;
    Character* hero = nullptr;
    std::string error;
};

// One movement step of the hero on the hub's Updated, steering from side to side so the side
// check casts both of its rays: the frame step with its three ground rays, the tilt and the speed.
// In a frame the physics step has already brought the hero's moved colliders up to date when the
// movement runs, so that is done here between steps, outside the measured time; `withSync` times
// a frame without a physics step instead, where the first ray does it.
void HeroMovementStep(benchmark::State& state, bool withSync) {
    RunningHero level;
    if (!level.error.empty()) {
        state.SkipWithError(level.error.c_str());
        return;
    }
    auto& hub = GameEventManager::Instance();
    CharMovement& movement = *level.hero->Movement();
    int frame = 0;
    const long long before = bench::AllocationCount();
    for (auto _ : state) {
        movement.Move((frame++ / 60) % 2 ? 0.01f : -0.01f, 1.f);
        if (!withSync) engine::Physics::SyncTransforms();
        const auto start = std::chrono::steady_clock::now();
        hub.OnUpdated();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    const long long made = bench::AllocationCount() - before;
    state.counters["allocs_per_step"] =
        benchmark::Counter(static_cast<double>(made) / static_cast<double>(state.iterations()));
    if (!level.hero->Alive()) state.SkipWithError("the hero fell off the road");
}

void BM_HeroMovementStep(benchmark::State& state) { HeroMovementStep(state, false); }
void BM_HeroMovementStepWithSync(benchmark::State& state) { HeroMovementStep(state, true); }
BENCHMARK(BM_HeroMovementStep)->UseManualTime()->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_HeroMovementStepWithSync)->UseManualTime()->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
