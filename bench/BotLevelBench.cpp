#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "ads/OstrelApp.h"
#include "app/BotPlayer.h"
#include "flow/GameController.h"
#include "persistence/PlayerData.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/sdk/LocalSdk.h"
#include "platform/sdk/SdkFrameSystem.h"
#include "platform/store/MemorySettingsStore.h"
#include "platform/store/PlayerPrefs.h"
#include "scenes/LevelSceneBuilder.h"
#include "scenes/LevelSequenceFile.h"
#include "scenes/PersistentScene.h"

namespace {

constexpr float kFrame = 1.f / 60.f;
// Far more than any level takes, as the headless run allows.
constexpr long kMostFrames = 3 * 60 * 60;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The time this thread has run: on a shared machine the wall clock also counts the turns other
// programs had, this does not.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The headless game as `stormstride --headless --bot good` plays it, with its saves in memory:
// the shipped content, the persistent scene with the sequence's controller, and the bot's touches
// as the only input.
struct BotRun {
    explicit BotRun(int levels) : bot(BotKind::Good, levels, touches) {
        // The game keeps its lines to game.log; here they would only bury the figures.
        engine::Log::SetEchoToStderr(false);
        engine::Application::isHeadless = true;
        engine::Application::SetContentPath(STORMSTRIDE_SOURCE_CONTENT);
        engine::PlayerPrefs::SetStore(&store);
        engine::Random::InitState(7);
        engine::SdkOptions options;
        options.analyticsInMemoryOnly = true;
        engine::LocalSdk::Reset(options);
        OstrelApp::init();
        engine.AddSystem(&sdk);
        engine.AddSystem(&bot);
        engine.input().AddSource(&touches);
    }
    ~BotRun() {
        engine.input().RemoveSource(&touches);
        engine.RemoveSystem(&bot);
        engine.RemoveSystem(&sdk);
        engine::PlayerPrefs::SetStore(nullptr);
        engine::Log::SetEchoToStderr(true);
    }

    // Content read, the sequence registered and the persistent scene loaded, with level `n` stored
    // as the one to play.
    bool Load(int n) {
        std::vector<std::string> errors;
        if (!builder.LoadContent(STORMSTRIDE_SOURCE_CONTENT, errors)) {
            error = errors.empty() ? "the content did not load" : errors.front();
            return false;
        }
        if (!LevelSequenceFile::Load(STORMSTRIDE_SOURCE_CONTENT, *sequence, files, error) ||
            !LevelSequenceFile::Register(files, builder, error))
            return false;
        RegisterPersistentScene(sequence);
        engine::SceneManager::LoadScene(PersistentSceneName());
        PlayerData::Instance().level.SetValue(n);
        return true;
    }

    // Ticks until the stored level's hero stands in its scene.
    bool Open() {
        for (int i = 0; i < 600; ++i) {
            Tick();
            if (GameController::Instance() && GameController::Player()) return true;
        }
        error = "the first level did not open";
        return false;
    }

    void Tick() {
        engine.Tick(kFrame);
        ++frames;
    }

    engine::MemorySettingsStore store;
    engine::SdkFrameSystem sdk;
    engine::Engine engine;
    engine::ScriptedInputSource touches;
    BotPlayer bot;
    LevelSceneBuilder builder{engine};
    std::shared_ptr<LevelSequenceSetup> sequence = std::make_shared<LevelSequenceSetup>();
    LevelSequenceFile::Levels files;
    long frames = 0;
    std::string error;
};

// From nothing to the first level's hero standing on its start: the content read, the services
// started, the persistent scene and the first level built.
void BM_BotStartUp(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = Clock::now();
        BotRun run(1);
        if (!run.Load(1) || !run.Open()) {
            state.SkipWithError(run.error.c_str());
            return;
        }
        state.SetIterationTime(Seconds(Clock::now() - start));
        state.counters["frames"] = static_cast<double>(run.frames);
    }
}
BENCHMARK(BM_BotStartUp)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// One whole level as the good bot plays it, from its hero standing on the start through the
// fight and the result to the next level built and its hero standing there: every frame a level
// of a long headless run costs. x_real_time is the game time of those frames over their wall time,
// x_cpu_time over the time the game's thread ran.
void BM_BotPlaysLevel(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    double game = 0.0, wall = 0.0, cpu = 0.0;
    for (auto _ : state) {
        BotRun run(1);
        if (!run.Load(level) || !run.Open()) {
            state.SkipWithError(run.error.c_str());
            return;
        }
        const long opened = run.frames;
        const auto start = Clock::now();
        const double startCpu = ThreadSeconds();
        while (!run.bot.Done() && run.frames - opened < kMostFrames) run.Tick();
        // The bot is done when the next level has begun.
        const double spent = Seconds(Clock::now() - start);
        const double spentCpu = ThreadSeconds() - startCpu;
        if (!run.bot.Done()) {
            state.SkipWithError("the bot did not finish the level");
            return;
        }
        const std::string outcome = run.bot.Lines().front().value("outcome", "");
        state.SetIterationTime(spent);
        state.SetLabel(run.bot.Lines().front().value("scene", "") + " " + outcome);
        game += static_cast<double>(run.frames - opened) * kFrame;
        wall += spent;
        cpu += spentCpu;
    }
    state.counters["game_s"] = benchmark::Counter(game, benchmark::Counter::kAvgIterations);
    state.counters["x_real_time"] = wall > 0.0 ? game / wall : 0.0;
    state.counters["x_cpu_time"] = cpu > 0.0 ? game / cpu : 0.0;
}
BENCHMARK(BM_BotPlaysLevel)->DenseRange(1, 5)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
