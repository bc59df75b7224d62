#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "character/CharMovement.h"
#include "character/Character.h"
#include "common/GameEventManager.h"
#include "flow/GameController.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/path/BezierPath.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/sdk/LocalSdk.h"
#include "platform/sdk/SdkFrameSystem.h"
#include "platform/store/MemorySettingsStore.h"
#include "platform/store/PlayerPrefs.h"
#include "scenes/LevelFile.h"
#include "scenes/LevelSceneBuilder.h"
#include "scenes/PersistentScene.h"

namespace {

constexpr float kFrame = 1.f / 60.f;

// The test level laid end to end `tiles` times along one path: every road piece, checkpoint, zone,
// obstacle, pickup, enemy and piece of scenery repeats on each copy, the start stays on the first
// and the finish with the boss moves to the end of the last. Each copy's segments are its own
// anchors shifted, so they are the very same curves and a placement keeps its ground and its turn.
LevelFile Tiled(const LevelFile& one, int tiles) {
    if (tiles <= 1) return one;
    const std::vector<engine::BezierAnchor>& source = one.path.anchors();
    const glm::vec3 step = source.back().position - source.front().position;
    std::vector<engine::BezierAnchor> anchors;
    for (int t = 0; t < tiles; ++t) {
        for (std::size_t i = 0; i < source.size(); ++i) {
            engine::BezierAnchor a = source[i];
            a.autoHandles = false;  // the handles the single level resolved, so the curves match
            a.position += step * static_cast<float>(t);
            // Where two copies meet, the end comes in as the first one left and goes on as the next
            // one starts.
            if (t > 0 && i == 0) {
                anchors.back().outHandle = a.outHandle;
                continue;
            }
            anchors.push_back(a);
        }
    }
    LevelFile level = one;
    level.sceneName = one.sceneName + "x" + std::to_string(tiles);
    level.path = engine::BezierPath(std::move(anchors), false, one.path.smoothness());
    level.path.SetSpacing(one.path.spacing());
    level.path.SetUpMode(one.path.upMode());
    // Where each copy begins along the whole path, measured rather than assumed, since the length
    // table only approximates each curve.
    std::vector<float> starts;
    for (int t = 0; t < tiles; ++t)
        starts.push_back(
            level.path.GetClosestDistance(source.front().position + step * static_cast<float>(t)));

    level.road.clear();
    level.spawnPoints.clear();
    level.zones.clear();
    level.obstacles.clear();
    level.pickups.clear();
    level.enemies.clear();
    level.scenery.clear();
    int order = 0;
    for (int t = 0; t < tiles; ++t) {
        const float at = starts[static_cast<std::size_t>(t)];
        for (LevelRoadPiece piece : one.road) {
            piece.distance += at;
            level.road.push_back(piece);
        }
        for (LevelSpawnPoint point : one.spawnPoints) {
            if (point.isDefaultSpawn && t > 0) continue;
            point.at.distance += at;
            point.order = order++;
            level.spawnPoints.push_back(point);
        }
        for (LevelZone zone : one.zones) {
            zone.at.distance += at;
            level.zones.push_back(zone);
        }
        for (LevelObstacle obstacle : one.obstacles) {
            obstacle.at.distance += at;
            level.obstacles.push_back(obstacle);
        }
        for (LevelPickup pickup : one.pickups) {
            pickup.at.distance += at;
            level.pickups.push_back(pickup);
        }
        for (LevelEnemySpawn enemy : one.enemies) {
            enemy.at.distance += at;
            level.enemies.push_back(enemy);
        }
        for (LevelScenery piece : one.scenery) {
            piece.at.distance += at;
            level.scenery.push_back(piece);
        }
    }
    const float last = starts.back();
    level.finish.distance += last;
    level.finish.camera.at.distance += last;
    return level;
}

// A level as the game runs it headless: the persistent scene, the level scene on top with
// everything the file places, the hero running after the first tap. Loading is apart from making,
// so that it can be timed.
struct LevelRun {
    explicit LevelRun(int tiles = 1) {
        engine::PlayerPrefs::SetStore(&store);
        engine::SdkOptions options;
        options.initDelaySeconds = 0.f;
        options.analyticsInMemoryOnly = true;
        engine::LocalSdk::Reset(options);
        engine.AddSystem(&sdk);

        std::vector<std::string> errors;
        if (!builder.LoadContent(STORMSTRIDE_SOURCE_CONTENT, errors)) {
            error = errors.front();
            return;
        }
        LevelFile one;
        if (!LevelFile::Load(LevelFile::LevelsDir(STORMSTRIDE_SOURCE_CONTENT) / "TestLevel.json",
                             STORMSTRIDE_SOURCE_CONTENT, one, error))
            return;
        const LevelFile level = Tiled(one, tiles);
        if (!builder.Register(level, 1, error)) return;
        sceneName = level.sceneName;
        RegisterPersistentScene();
        engine::SceneManager::LoadScene(PersistentSceneName());
    }
    ~LevelRun() {
        engine.RemoveSystem(&sdk);
        engine::PlayerPrefs::SetStore(nullptr);
    }

    // The level scene built and its first frame run: every Awake, OnEnable and Start, the first
    // physics step and the first LateUpdate of everything in it.
    void Load() {
        engine::SceneManager::SetActiveScene(
            engine::SceneManager::LoadScene(sceneName, engine::LoadSceneMode::Additive));
        engine.Tick(kFrame);
    }

    bool StartRunning() {
        GameEventManager::Instance().OnFirstTapDetected();
        engine.Tick(kFrame);
        Character* hero = GameController::Player();
        if (!hero || !hero->Movement()->IsMoving()) {
            error = "the hero did not start running";
            return false;
        }
        heroRef.Reset(hero);
        movement = hero->Movement();
        return true;
    }

    engine::MemorySettingsStore store;
    engine::SdkFrameSystem sdk;
    engine::Engine engine;
    LevelSceneBuilder builder{engine};
    std::string sceneName;
    engine::Ref<Character> heroRef;
    CharMovement* movement = nullptr;
    std::string error;
};

// Running frames between the start and the gap, so every frame is a running one (the lifters are
// used up on the first lap).
void RunLaps(benchmark::State& state, LevelRun& run) {
    for (auto _ : state) {
        if (run.movement->DistanceTraveled() > 185.f) run.movement->SetPosition(15.f);
        run.engine.Tick(kFrame);
    }
    if (!run.heroRef || !run.heroRef->Alive()) state.SkipWithError("the hero did not survive the run");
}

// One whole frame: input, physics steps with the triggers along the road, the hub's update phases
// with the hero's movement and its ground rays, animators, the camera.
void BM_TestLevelFrame(benchmark::State& state) {
    LevelRun run;
    if (run.error.empty()) run.Load();
    if (!run.error.empty() || !run.StartRunning()) {
        state.SkipWithError(run.error.c_str());
        return;
    }
    RunLaps(state, run);
}
BENCHMARK(BM_TestLevelFrame)->Unit(benchmark::kMicrosecond);

// The same running frame on a level of `tiles` copies of the test level. The hero only ever runs
// the first copy, so what the others add is what the frame spends on things far away.
void BM_LevelFrameScaling_Frame(benchmark::State& state) {
    LevelRun run(static_cast<int>(state.range(0)));
    if (run.error.empty()) run.Load();
    if (!run.error.empty() || !run.StartRunning()) {
        state.SkipWithError(run.error.c_str());
        return;
    }
    RunLaps(state, run);
}
BENCHMARK(BM_LevelFrameScaling_Frame)
    ->Name("LevelFrameScaling/Frame")
    ->ArgName("tiles")
    ->Arg(1)
    ->Arg(10)
    ->Unit(benchmark::kMicrosecond);

// The same, with the physics world left out of the frame's fixed steps (its rays still answer):
// what the rest of the frame spends on the far copies, for telling its share from the physics'.
void BM_LevelFrameScaling_FrameWithoutPhysicsStep(benchmark::State& state) {
    LevelRun run(static_cast<int>(state.range(0)));
    if (run.error.empty()) run.Load();
    if (!run.error.empty() || !run.StartRunning()) {
        state.SkipWithError(run.error.c_str());
        return;
    }
    run.engine.RemoveSystem(&run.builder.physics());
    RunLaps(state, run);
    run.engine.AddSystem(&run.builder.physics());
}
BENCHMARK(BM_LevelFrameScaling_FrameWithoutPhysicsStep)
    ->Name("LevelFrameScaling/FrameWithoutPhysicsStep")
    ->ArgName("tiles")
    ->Arg(1)
    ->Arg(10)
    ->Unit(benchmark::kMicrosecond);

// Loading that level: building the scene and its first frame. Content, the persistent scene and
// tearing down are outside the measured time.
void BM_LevelFrameScaling_Load(benchmark::State& state) {
    const int tiles = static_cast<int>(state.range(0));
    for (auto _ : state) {
        LevelRun run(tiles);
        if (!run.error.empty()) {
            state.SkipWithError(run.error.c_str());
            return;
        }
        const auto start = std::chrono::steady_clock::now();
        run.Load();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}
BENCHMARK(BM_LevelFrameScaling_Load)
    ->Name("LevelFrameScaling/Load")
    ->ArgName("tiles")
    ->Arg(1)
    ->Arg(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
