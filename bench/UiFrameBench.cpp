#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "character/CharMovement.h"
#include "character/Character.h"
#include "economy/AddElementsManager.h"
#include "flow/GameController.h"
#include "inventory/ItemsManager.h"
#include "panels/PanelManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Font.h"
#include "platform/render/gl/FreeTypeFontSource.h"
#include "platform/render/gl/GlContext.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/sdk/LocalSdk.h"
#include "platform/sdk/SdkFrameSystem.h"
#include "platform/store/MemorySettingsStore.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Canvas.h"
#include "scenes/LevelFile.h"
#include "scenes/LevelSceneBuilder.h"
#include "scenes/PersistentScene.h"

namespace {

constexpr float kFrame = 1.f / 60.f;
constexpr int kWidth = 540, kHeight = 1170;
// Frames after each switch before any is timed: the switch itself rebuilds the interface, and what
// wakes with it (bars catching up, tweens) settles within half a second.
constexpr int kSettleFrames = 30;
// Frames timed in each half of a pair; pairs alternate with and without the interface, so that
// whatever drifts on a shared machine drifts into both.
constexpr int kTimedFrames = 20;
constexpr int kPairs = 25;

double Median(std::vector<double> v) {
    if (v.empty()) return 0.;
    const auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), mid, v.end());
    if (v.size() % 2) return *mid;
    return (*mid + *std::max_element(v.begin(), mid)) / 2.;
}

// The test level in a real window, drawn by the GL renderer at the phone's size: the persistent
// scene, the level scene on top with its canvas, the hero running laps of the first stretch.
struct WindowedLevel {
    WindowedLevel() {
        engine::GlContext::Options o;
        o.width = kWidth;
        o.height = kHeight;
        o.resizable = false;
        context = engine::GlContext::Open(o, error);
        if (!context) {
            error = "needs a display (run under xvfb-run -a -s \"-screen 0 540x1170x24\"): " + error;
            return;
        }
        if (context->drawableSize() != glm::ivec2(kWidth, kHeight)) {
            error = "the screen must hold a 540 x 1170 window (xvfb-run -s \"-screen 0 540x1170x24\")";
            return;
        }
        if (auto source = engine::FreeTypeFontSource::OpenSystemFont(error)) {
            engine::Font::SetDefault(std::make_shared<engine::Font>(std::move(source)));
        } else {
            error = "no font for the interface: " + error;
            return;
        }
        if (!renderer.Init(error)) return;
        renderer.SetDrawableSize(kWidth, kHeight);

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
        LevelFile level;
        if (!LevelFile::Load(LevelFile::LevelsDir(STORMSTRIDE_SOURCE_CONTENT) / "TestLevel.json",
                             STORMSTRIDE_SOURCE_CONTENT, level, error))
            return;
        if (!builder.Register(level, 1, error)) return;
        RegisterPersistentScene();
        engine::SceneManager::LoadScene(PersistentSceneName());
        engine.AddSystem(&renderer);
        levelScene = engine::SceneManager::LoadScene(level.sceneName, engine::LoadSceneMode::Additive);
        engine::SceneManager::SetActiveScene(levelScene);
        Frame();
        for (engine::GameObject* go : levelScene.GetAllGameObjects())
            if (engine::Canvas* canvas = go->GetComponent<engine::Canvas>(); canvas && canvas->isRootCanvas())
                canvases.emplace_back(go);
        if (canvases.empty()) error = "the level has no canvas";
        if (!PanelManager::Instance()) error = "the level has no panel manager";
    }
    ~WindowedLevel() {
        engine.RemoveSystem(&renderer);
        engine.RemoveSystem(&sdk);
        engine::PlayerPrefs::SetStore(nullptr);
        engine::Font::SetDefault(nullptr);
    }

    // The start screen's tap, as the player gives it.
    bool StartRunning() {
        PanelManager::Instance()->OnStartScreenTap();
        Frame();
        Character* hero = GameController::Player();
        if (!hero || !hero->Movement()->IsMoving()) {
            error = "the hero did not start running";
            return false;
        }
        movement = hero->Movement();
        return true;
    }

    // One whole frame as the window runs it: the tick (with the draw) and the swap. Milliseconds.
    double Frame() {
        // The first stretch again and again: every frame a running one, the lifters used up.
        if (movement && movement->DistanceTraveled() > 185.f) movement->SetPosition(15.f);
        const auto start = std::chrono::steady_clock::now();
        engine.Tick(kFrame);
        const auto drawn = std::chrono::steady_clock::now();
        context->Swap();
        lastTick = std::chrono::duration<double, std::milli>(drawn - start).count();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }

    void ShowCanvases(bool shown) {
        for (engine::Ref<engine::GameObject>& go : canvases)
            if (go) go->SetActive(shown);
    }

    // Order matters on the way out: the renderer's buffers go while the context still stands.
    std::unique_ptr<engine::GlContext> context;
    engine::MemorySettingsStore store;
    engine::SdkFrameSystem sdk;
    engine::Engine engine;
    LevelSceneBuilder builder{engine};
    engine::GlRenderer renderer;
    engine::Scene levelScene;
    std::vector<engine::Ref<engine::GameObject>> canvases;
    CharMovement* movement = nullptr;
    // The tick's share of the last frame: a software rasteriser fills the pixels in the swap.
    double lastTick = 0.;
    std::string error;
};

enum class Shown { RunningHud, CombatHud, ResultPanel };

// Brings the level to the interface state, as the level flow would.
void Show(Shown what, WindowedLevel& level) {
    PanelManager& panels = *PanelManager::Instance();
    switch (what) {
        case Shown::RunningHud:
            break;  // the start tap showed it
        case Shown::CombatHud:
            panels.ShowCombatHud();
            break;
        case Shown::ResultPanel: {
            std::shared_ptr<ItemData> item =
                ItemsManager::IsExist() ? ItemsManager::Instance().GetItemOnPointer(ItemType::Elements)
                                        : nullptr;
            AddElementsManager* pieces = AddElementsManager::Instance();
            if (item && pieces) {
                bool isNewElement = false;
                const auto [from, to] = pieces->AddItemPieces(isNewElement, false);
                panels.ShowWinPanel(from, to, std::move(item), isNewElement);
            } else {
                panels.ShowWinPanel();
            }
            // Past the panel's delay and its bar filling up.
            level.Frames(static_cast<int>((panels.showWinPanelDelay + 3.f) / kFrame));
            if (!panels.IsResult()) level.error = "the win panel did not show";
            break;
        }
    }
}

// A level frame (tick, draw, swap) with the interface in one state against the same frame with
// every canvas of the level hidden, timed in alternating runs of frames. Reports the medians (of the
// whole frame and of its tick), the difference, the draw calls of each and how often the interface
// was rebuilt in the timed frames.
void UiFrame(benchmark::State& state, Shown what) {
    WindowedLevel level;
    if (level.error.empty()) level.StartRunning();
    if (level.error.empty()) Show(what, level);
    if (!level.error.empty()) {
        state.SkipWithError(level.error.c_str());
        return;
    }
    std::vector<double> with, without, tickWith, tickWithout;
    int callsWith = 0, callsWithout = 0;
    std::uint64_t buildsWith = 0;
    for (auto _ : state) {
        double spent = 0.;
        for (const bool shown : {true, false}) {
            level.ShowCanvases(shown);
            level.Frames(kSettleFrames);
            const std::uint64_t builds = level.renderer.interfaceBuilds();
            for (int i = 0; i < kTimedFrames; ++i) {
                const double ms = level.Frame();
                (shown ? with : without).push_back(ms);
                (shown ? tickWith : tickWithout).push_back(level.lastTick);
                (shown ? callsWith : callsWithout) = level.renderer.lastFrame().drawCalls;
                if (shown) spent += ms;
            }
            if (shown) buildsWith += level.renderer.interfaceBuilds() - builds;
        }
        state.SetIterationTime(spent / 1000. / kTimedFrames);
    }
    level.ShowCanvases(true);
    const double a = Median(with), b = Median(without);
    state.counters["with_ms"] = a;
    state.counters["without_ms"] = b;
    state.counters["added_ms"] = a - b;
    state.counters["tick_with_ms"] = Median(tickWith);
    state.counters["tick_without_ms"] = Median(tickWithout);
    state.counters["calls_with"] = callsWith;
    state.counters["calls_without"] = callsWithout;
    state.counters["ui_builds_per_frame"] = with.empty() ? 0. : static_cast<double>(buildsWith) / with.size();
}

void BM_UiFrame_RunningHud(benchmark::State& state) { UiFrame(state, Shown::RunningHud); }
void BM_UiFrame_CombatHud(benchmark::State& state) { UiFrame(state, Shown::CombatHud); }
void BM_UiFrame_ResultPanel(benchmark::State& state) { UiFrame(state, Shown::ResultPanel); }

BENCHMARK(BM_UiFrame_RunningHud)
    ->Name("UiFrame/RunningHud")
    ->Iterations(kPairs)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UiFrame_CombatHud)
    ->Name("UiFrame/CombatHud")
    ->Iterations(kPairs)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UiFrame_ResultPanel)
    ->Name("UiFrame/ResultPanel")
    ->Iterations(kPairs)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
