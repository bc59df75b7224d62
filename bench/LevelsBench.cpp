#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "ads/OstrelApp.h"
#include "character/CharMovement.h"
#include "character/Character.h"
#include "common/GameEventManager.h"
#include "flow/GameController.h"
#include "persistence/PlayerData.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/sdk/LocalSdk.h"
#include "platform/sdk/SdkFrameSystem.h"
#include "platform/store/MemorySettingsStore.h"
#include "platform/store/PlayerPrefs.h"
#include "scenes/LevelSequenceFile.h"
#include "scenes/PersistentScene.h"
#include "sequence/SceneController.h"

namespace {

constexpr float kFrame = 1.f / 60.f;

std::size_t PlacedThings(const LevelFile& level) {
    return level.road.size() + level.spawnPoints.size() + level.zones.size() + level.obstacles.size() +
           level.pickups.size() + level.enemies.size() + level.elements.size() + level.scenery.size();
}

// The shipped levels as the game plays them: the persistent scene with the sequence's controller,
// and the levels of the sequence registered as scenes. The stored level picks what opens.
struct SequenceRun {
    SequenceRun() {
        engine::PlayerPrefs::SetStore(&store);
        engine::SdkOptions options;
        options.initDelaySeconds = 0.f;
        options.analyticsInMemoryOnly = true;
        engine::LocalSdk::Reset(options);
        engine.AddSystem(&sdk);
        // The controller opens the first level once the services say they are up.
        OstrelApp::init();
        std::vector<std::string> errors;
        if (!builder.LoadContent(STORMSTRIDE_SOURCE_CONTENT, errors)) {
            error = errors.front();
            return;
        }
        if (!LevelSequenceFile::Load(STORMSTRIDE_SOURCE_CONTENT, *sequence, files, error) ||
            !LevelSequenceFile::Register(files, builder, error))
            return;
        RegisterPersistentScene(sequence);
        engine::SceneManager::LoadScene(PersistentSceneName());
    }
    ~SequenceRun() {
        engine.RemoveSystem(&sdk);
        engine::PlayerPrefs::SetStore(nullptr);
    }

    // The level number whose level places the most.
    int Heaviest() {
        int count = 0;
        for (const LocationPackSetup& pack : sequence->packs)
            for (const LocationLevelSetup& location : pack.locations)
                count += static_cast<int>(location.levels.size());
        int best = 1;
        std::size_t most = 0;
        for (int n = 1; n <= count; ++n) {
            const std::size_t things = PlacedThings(files.at(sequence->GetLevel(n)->SceneName()).level);
            if (things > most) most = things, best = n;
        }
        return best;
    }

    // Opens level `n` as the controller does at start-up and waits until its hero stands there.
    bool Open(int n) {
        PlayerData::Instance().level.SetValue(n);
        const std::string scene = sequence->GetLevel(n)->SceneName();
        for (int i = 0; i < 600; ++i) {
            engine.Tick(kFrame);
            if (engine::SceneManager::GetActiveScene().name() == scene && GameController::Player())
                return true;
        }
        error = scene + " did not open";
        return false;
    }

    bool StartRunning() {
        for (int i = 0; i < 40; ++i) engine.Tick(kFrame);  // the fade in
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
    std::shared_ptr<LevelSequenceSetup> sequence = std::make_shared<LevelSequenceSetup>();
    LevelSequenceFile::Levels files;
    engine::Ref<Character> heroRef;
    CharMovement* movement = nullptr;
    std::string error;
};

// One whole running frame of the level that places the most, on the road before its first gap,
// so every frame is a running one with the level's pickups, triggers and scenery all about.
void BM_HeaviestLevelFrame(benchmark::State& state) {
    SequenceRun run;
    const int level = run.error.empty() ? run.Heaviest() : 0;
    if (!run.error.empty() || !run.Open(level) || !run.StartRunning()) {
        state.SkipWithError(run.error.c_str());
        return;
    }
    const LevelFile& file = run.files.at(run.sequence->GetLevel(level)->SceneName()).level;
    // The first stretch without road, less a margin: the lap turns back before it.
    float end = file.finish.distance;
    for (std::size_t i = 0; i + 1 < file.road.size(); ++i) {
        const float reach = file.road[i].distance + file.road[i].length;
        bool covered = false;
        for (const LevelRoadPiece& other : file.road)
            if (other.distance <= reach + 0.01f && other.distance + other.length > reach + 0.01f)
                covered = true;
        if (!covered && reach < end) end = reach;
    }
    end -= 40.f;
    for (auto _ : state) {
        if (run.movement->DistanceTraveled() > end) run.movement->SetPosition(15.f);
        run.engine.Tick(kFrame);
    }
    state.SetLabel(file.sceneName + ", " + std::to_string(PlacedThings(file)) + " placed");
    if (!run.heroRef || !run.heroRef->Alive()) state.SkipWithError("the hero did not survive the run");
}
BENCHMARK(BM_HeaviestLevelFrame)->Unit(benchmark::kMicrosecond);

// The load work of going from one level to the next, as the game goes: the controller swaps the
// level scene for the next behind a still picture. What counts is the frame that does the swap
// (the old scene unloaded, the next one built and its first frame run), the longest of the
// frames from the request until the new hero stands there. Each iteration goes one level on.
void BM_LevelToLevelSwitch(benchmark::State& state) {
    SequenceRun run;
    if (!run.error.empty() || !run.Open(1)) {
        state.SkipWithError(run.error.c_str());
        return;
    }
    SceneController* controller = SceneController::Instance();
    if (!controller) {
        state.SkipWithError("no scene controller");
        return;
    }
    for (int i = 0; i < 90; ++i) run.engine.Tick(kFrame);  // the first fade in
    int level = 1;
    for (auto _ : state) {
        const int next = level % 30 + 1;
        const std::string scene = run.sequence->GetLevel(next)->SceneName();
        PlayerData::Instance().level.SetValue(next);
        controller->LoadSceneByFreezeFrame(scene);
        double longest = 0.0;
        for (int i = 0; i < 600; ++i) {
            const auto start = std::chrono::steady_clock::now();
            run.engine.Tick(kFrame);
            const auto end = std::chrono::steady_clock::now();
            longest = std::max(longest, std::chrono::duration<double>(end - start).count());
            if (!controller->IsSwitching() && engine::SceneManager::GetActiveScene().name() == scene &&
                GameController::Player())
                break;
        }
        state.SetIterationTime(longest);
        if (engine::SceneManager::GetActiveScene().name() != scene || !GameController::Player()) {
            state.SkipWithError((scene + " did not open").c_str());
            return;
        }
        level = next;
    }
}
BENCHMARK(BM_LevelToLevelSwitch)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
