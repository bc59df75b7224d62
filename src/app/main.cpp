#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <system_error>

#include "ads/OstrelApp.h"
#include "app/CommandLine.h"
#include "app/FrameStats.h"
#include "app/InputScript.h"
#include "app/TapToStart.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/render/Font.h"
#include "platform/render/Screen.h"
#include "platform/render/gl/FreeTypeFontSource.h"
#include "platform/render/gl/GlContext.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/render/gl/Screenshot.h"
#include "platform/sdk/LocalSdk.h"
#include "platform/sdk/SdkFrameSystem.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/SqliteSettingsStore.h"
#include "platform/window/WindowEvents.h"
#include "scenes/CharacterFactory.h"
#include "scenes/DemoScene.h"
#include "scenes/ElementsFactory.h"
#include "scenes/ItemsFactory.h"
#include "scenes/LevelFile.h"
#include "scenes/LevelSceneBuilder.h"
#include "scenes/PersistentScene.h"
#include "scenes/SkinFactory.h"

namespace {

std::atomic<bool> quitRequested{false};

void OnSignal(int) { quitRequested = true; }

// A stall (a breakpoint, a slow disk) never moves the game on by more than this in one frame.
constexpr float kMaxFrameSeconds = 0.1f;
constexpr float kFixedStep = 1.f / 60.f;

std::filesystem::path FindContent(const char* argv0) {
    namespace fs = std::filesystem;
    if (const char* env = std::getenv("STORMSTRIDE_CONTENT"); env && *env) return env;
    std::error_code ec;
    fs::path exe = fs::canonical("/proc/self/exe", ec);
    if (ec) exe = fs::absolute(argv0);
    const fs::path candidates[] = {exe.parent_path() / "content",
                                   exe.parent_path().parent_path() / "share" / "stormstride" / "content"};
    for (const auto& c : candidates)
        if (fs::is_directory(c)) return c;
    return {};
}

// Every content check in one place: a bad file is listed with its field, and nothing is started.
// A level file of the player's own (--level-file) is checked with the content it would play on.
int ValidateContent(const std::filesystem::path& content, const std::filesystem::path& levelFile) {
    std::vector<std::string> errors;
    CharacterFactory::Validate(content, errors);  // the animation folder with it
    SkinFactory::Validate(content, errors);
    ElementsFactory::Validate(content, errors);
    ItemsFactory::Validate(content, errors);
    LevelSceneBuilder::ValidateLooks(content, errors);
    // The checks the game makes before it plays a level, so that passing here means it plays.
    LevelFile::ValidateLevels(content, errors, &LevelSceneBuilder::CheckPlayable);
    if (!levelFile.empty()) {
        LevelFile level;
        std::string error;
        if (!std::filesystem::is_regular_file(levelFile))
            errors.push_back(levelFile.string() + ": not a readable file");
        else if (!LevelFile::Load(levelFile, content, level, error))
            errors.push_back(error);
        else if (!LevelSceneBuilder::CheckPlayable(level, error))
            errors.push_back(levelFile.string() + ": " + error);
    }
    // Fighters and skins both read the rig; a bad rig is one error, not two.
    std::vector<std::string> unique;
    for (std::string& e : errors)
        if (std::find(unique.begin(), unique.end(), e) == unique.end()) unique.push_back(std::move(e));
    errors = std::move(unique);
    for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    if (!errors.empty()) {
        std::fprintf(stderr, "stormstride: %zu content error(s) in %s\n", errors.size(), content.c_str());
        return 1;
    }
    std::printf("stormstride: all content in %s loads\n", content.c_str());
    return 0;
}

// Registers the level scene of a level file and names it, or says why it cannot.
using LevelSceneBuild =
    std::function<bool(const std::filesystem::path& levelFile, std::string& scene, std::string& error)>;

// The scene the game opens on: the level file's level, or the demo scene with --demo.
bool LoadStartScene(const CommandLine& cmd, const LevelSceneBuild& build) {
    if (cmd.demo) {
        DemoScene::Register();
        engine::SceneManager::LoadScene(DemoScene::Name(), engine::LoadSceneMode::Additive);
        return true;
    }
    std::string scene, error;
    if (!build(cmd.levelFile, scene, error)) {
        std::fprintf(stderr, "stormstride: %s\n", error.c_str());  // the error names the file
        return false;
    }
    // The level is the active scene: what it makes while it runs belongs to it, and a restart
    // reloads it rather than the persistent scene.
    engine::SceneManager::SetActiveScene(
        engine::SceneManager::LoadScene(scene, engine::LoadSceneMode::Additive));
    return true;
}

int RunHeadless(const CommandLine& cmd, engine::Engine& engine, const LevelSceneBuild& build,
                const InputScript& script, FrameStats& stats) {
    if (!LoadStartScene(cmd, build)) return 1;
    // Without a window, window pixels are the screen's pixels.
    engine::ScriptedInputSource touches;
    const glm::ivec2 screen(engine::Screen::width(), engine::Screen::height());
    script.ScheduleOn(touches, screen, screen);
    engine.input().AddSource(&touches);
    for (long frame = 0; !quitRequested && (!cmd.frames || frame < *cmd.frames); ++frame) {
        const auto start = std::chrono::steady_clock::now();
        engine.Tick(kFixedStep);
        stats.Add(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
                  0);
    }
    engine.input().RemoveSource(&touches);
    return 0;
}

int RunWindow(const CommandLine& cmd, engine::Engine& engine, engine::GlContext& context,
              const LevelSceneBuild& build, const InputScript& script, FrameStats& stats) {
    engine::GlRenderer renderer;
    std::string error;
    if (!renderer.Init(error)) {
        std::fprintf(stderr, "stormstride: the renderer could not start: %s\n", error.c_str());
        return 1;
    }
    if (auto source = engine::FreeTypeFontSource::OpenSystemFont(error)) {
        engine::Log::Info("text font: " + source->Describe());
        engine::Font::SetDefault(std::make_shared<engine::Font>(std::move(source)));
    } else {
        engine::Log::Error("text will not show: " + error);
    }
    engine::Log::Info("drawing with " + context.rendererName() + " (" + context.videoDriver() + ")");
    glm::ivec2 size = context.drawableSize();
    renderer.SetDrawableSize(size.x, size.y);
    int exitCode = LoadStartScene(cmd, build) ? 0 : 1;
    engine.AddSystem(&renderer);
    // Scripted touches go down the mouse's path, placed in the window as it opened.
    engine::ScriptedInputSource touches;
    script.ScheduleOn(touches, context.windowSize(), context.drawableSize());
    engine.input().AddSource(&touches);

    // Screenshots step at a fixed rate so the same frame count shows the same moment.
    const bool screenshot = !cmd.screenshot.empty();
    engine::WindowEvents input(context.window());
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    for (long frame = 0; exitCode == 0 && !quitRequested && (!cmd.frames || frame < *cmd.frames);) {
        if (!input.Pump(engine.input())) break;
        if (input.paused() && !screenshot) {
            SDL_WaitEventTimeout(nullptr, 100);
            last = SDL_GetPerformanceCounter();
            continue;
        }
        const Uint64 start = SDL_GetPerformanceCounter();
        const float dt = screenshot
                             ? kFixedStep
                             : std::clamp(static_cast<float>(static_cast<double>(start - last) / frequency),
                                          0.f, kMaxFrameSeconds);
        last = start;
        size = context.drawableSize();
        renderer.SetDrawableSize(size.x, size.y);
        engine.Tick(dt);
        ++frame;
        if (screenshot && cmd.frames && frame == *cmd.frames) {
            if (!engine::Screenshot::Save(renderer, cmd.screenshot, error)) {
                std::fprintf(stderr, "stormstride: %s\n", error.c_str());
                exitCode = 1;
            }
        }
        context.Swap();
        stats.Add(static_cast<double>(SDL_GetPerformanceCounter() - start) * 1000.0 / frequency,
                  renderer.lastFrame().drawCalls);
        // Without vsync, keep to the frame rate the game asked for instead of spinning.
        const int target = engine::Application::targetFrameRate;
        if (!screenshot && !cmd.stats && context.swapInterval() == 0 && target > 0) {
            const double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency;
            const double wait = 1.0 / target - spent;
            if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
        }
    }
    engine.input().RemoveSource(&touches);
    engine.RemoveSystem(&renderer);
    engine::Font::SetDefault(nullptr);
    return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    CommandLine cmd;
    std::string error;
    if (!CommandLine::Parse(args, cmd, error)) {
        std::fprintf(stderr, "stormstride: %s\n", error.c_str());
        return 2;
    }
    if (cmd.help) {
        std::fputs(CommandLine::Usage().c_str(), stdout);
        return 0;
    }
    if (cmd.version) {
        std::printf("stormstride %s\n", engine::Application::version().c_str());
        return 0;
    }

    std::filesystem::path content = FindContent(argv[0]);
    if (content.empty()) {
        std::fprintf(stderr,
                     "stormstride: the content folder is missing; looked next to the program, under "
                     "../share/stormstride/content and in $STORMSTRIDE_CONTENT\n");
        return 1;
    }
    engine::Application::SetContentPath(content);
    if (cmd.validateContent) return ValidateContent(content, cmd.levelFile);
    if (!cmd.demo && cmd.levelFile.empty()) {
        cmd.levelFile = LevelFile::LevelsDir(content) / "TestLevel.json";
        if (!std::filesystem::is_regular_file(cmd.levelFile)) {
            std::fprintf(stderr, "stormstride: the test level %s is missing from the content folder\n",
                         cmd.levelFile.c_str());
            return 1;
        }
    }
    if (!cmd.demo && !std::filesystem::is_regular_file(cmd.levelFile)) {
        std::fprintf(stderr, "stormstride: --level-file: %s is not a readable file\n", cmd.levelFile.c_str());
        return 1;
    }
    InputScript script;
    if (!cmd.input.empty() && !InputScript::Load(cmd.input, script, error)) {
        std::fprintf(stderr, "stormstride: --input: %s\n", error.c_str());
        return 1;
    }

    std::error_code ec;
    std::filesystem::create_directories(cmd.dataDir, ec);
    if (ec) {
        std::fprintf(stderr, "stormstride: cannot use data dir %s: %s\n", cmd.dataDir.c_str(),
                     ec.message().c_str());
        return 1;
    }
    engine::Log::SetLogFile(cmd.dataDir / "game.log");

    std::unique_ptr<engine::GlContext> context;
    if (!cmd.headless) {
        engine::GlContext::Options options;
        options.allowOffscreen = !cmd.screenshot.empty();
        context = engine::GlContext::Open(options, error);
        if (!context) {
            if (!cmd.screenshot.empty()) {
                std::fprintf(stderr,
                             "stormstride: --screenshot needs a display, and none could be opened: %s\n",
                             error.c_str());
                engine::Log::SetLogFile({});
                return 1;
            }
            std::fprintf(stderr, "stormstride: no display could be opened (%s); running without a window\n",
                         error.c_str());
        }
    }
    engine::Application::isHeadless = context == nullptr;

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    auto store = engine::SqliteSettingsStore::Open(cmd.dataDir);

    int exitCode = 0;
    FrameStats stats;
    {
        // What the run is told about itself lives with its engine.
        engine::Engine engine;
        engine::Application::SetPersistentDataPath(cmd.dataDir);
        engine::PlayerPrefs::SetStore(store.get());
        if (cmd.seed) engine::Random::InitState(*cmd.seed);
        engine::SdkOptions sdkOptions = engine::SdkOptions::FromApplication();
        sdkOptions.adPolicy = cmd.ads;
        sdkOptions.remoteConfigFile = cmd.remoteConfig;
        engine::LocalSdk::Reset(sdkOptions);
        OstrelApp::init();

        engine::SdkFrameSystem sdkSystem;
        engine.AddSystem(&sdkSystem);
        TapToStart tapToStart;
        engine.AddSystem(&tapToStart);
        RegisterPersistentScene();
        engine::SceneManager::LoadScene(PersistentSceneName());
        // Level scenes from level files; the fighters and skins are read when the first is asked for.
        LevelSceneBuilder levels(engine);
        const LevelSceneBuild build = [&levels, content](const std::filesystem::path& file,
                                                         std::string& scene, std::string& error) {
            std::vector<std::string> errors;
            if (!levels.HasContent() && !levels.LoadContent(content, errors)) {
                error = errors.empty() ? "the level content did not load" : errors.front();
                return false;
            }
            return levels.RegisterFile(file, 1, scene, error);
        };

        exitCode = context ? RunWindow(cmd, engine, *context, build, script, stats)
                           : RunHeadless(cmd, engine, build, script, stats);
        engine.RemoveSystem(&tapToStart);
        engine.RemoveSystem(&sdkSystem);
    }
    context.reset();
    if (cmd.stats) std::printf("stormstride: %s\n", stats.Report().c_str());
    // After the engine, so what its objects saved while going is folded in too.
    if (store) store->Flush();
    engine::Log::SetLogFile({});
    return exitCode;
}
