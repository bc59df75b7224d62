#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <system_error>

#include "ads/OstrelApp.h"
#include "app/BotPlayer.h"
#include "app/CommandLine.h"
#include "app/ConsoleLog.h"
#include "app/ElementPreview.h"
#include "app/FrameStats.h"
#include "app/InputScript.h"
#include "app/RunSummary.h"
#include "app/WindowSize.h"
#include "elements/ElementGeneratorSetup.h"
#include "persistence/PlayerData.h"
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
#include "scenes/LevelSequenceFile.h"
#include "scenes/PersistentScene.h"
#include "scenes/SkinFactory.h"
#include "scenes/UiLayoutFile.h"

namespace {

std::atomic<bool> quitRequested{false};

void OnSignal(int) { quitRequested = true; }

// A stall (a breakpoint, a slow disk) never moves the game on by more than this in one frame.
constexpr float kMaxFrameSeconds = 0.1f;
constexpr float kFixedStep = 1.f / 60.f;
// A screenshot run draws only its last few frames: what it shows comes from the game's state
// alone, and drawing the frames before it, a whole level of them, is most of the run's time.
constexpr long kScreenshotDrawnFrames = 3;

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
    ElementGeneratorSetup generatorSetup;
    if (std::string error; !ElementGeneratorSetup::Load(content, generatorSetup, error))
        errors.push_back(error);
    ItemsFactory::Validate(content, errors);
    LevelSceneBuilder::ValidateLooks(content, errors);
    LevelSceneBuilder::ValidateFight(content, errors);
    LevelSceneBuilder::ValidateEconomy(content, errors);
    // The checks the game makes before it plays a level, so that passing here means it plays.
    LevelFile::ValidateLevels(content, errors, &LevelSceneBuilder::CheckPlayable);
    LevelSequenceFile::Validate(content, errors);
    UiLayoutFile::Validate(content, errors);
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

// Opens the persistent scene and what it starts: the demo scene with --demo, else the scene
// controller, which plays the levels of the sequence (or the one level of --level-file) from the
// stored level number on. False when the content does not load; the message names the file.
using OpenGame = std::function<bool()>;

bool LoadStartScene(const CommandLine& cmd, const OpenGame& open) {
    if (cmd.demo) {
        RegisterPersistentScene();
        engine::SceneManager::LoadScene(PersistentSceneName());
        DemoScene::Register();
        engine::SceneManager::LoadScene(DemoScene::Name(), engine::LoadSceneMode::Additive);
        return true;
    }
    return open();
}

// The levels the game plays, each registered as a scene by its name, and the sequence that
// orders them. A level file of the player's own is a sequence of that one level.
bool RegisterLevels(const CommandLine& cmd, const std::filesystem::path& content, LevelSceneBuilder& levels,
                    std::shared_ptr<LevelSequenceSetup>& sequence) {
    std::vector<std::string> errors;
    if (!levels.HasContent() && !levels.LoadContent(content, errors)) {
        std::fprintf(stderr, "stormstride: %s\n",
                     errors.empty() ? "the level content did not load" : errors.front().c_str());
        return false;
    }
    auto read = std::make_shared<LevelSequenceSetup>();
    LevelSequenceFile::Levels files;
    std::string error;
    if (!LevelSequenceFile::Load(content, *read, files, error)) {
        std::fprintf(stderr, "stormstride: %s\n", error.c_str());
        return false;
    }
    if ((!cmd.levelFile.empty() &&
         !LevelSequenceFile::PlayOnly(cmd.levelFile, content, *read, files, error)) ||
        !LevelSequenceFile::Register(files, levels, error)) {
        std::fprintf(stderr, "stormstride: %s\n", error.c_str());
        return false;
    }
    sequence = std::move(read);
    return true;
}

// The design's portrait shape, as tall as the desktop of the first display (where the window
// opens) leaves room for. `holdsVideo` says whether SDL's video was started here, to be let go once
// the window has its own hold on it.
WindowSize FitDisplay(bool& holdsVideo) {
    holdsVideo = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    SDL_Rect usable{};
    if (!holdsVideo || SDL_GetDisplayUsableBounds(0, &usable) != 0) return {};
    return WindowSize::FitPortrait(usable.w, usable.h);
}

// The usable area leaves out the desktop's panels but not the window's own title bar: once the
// window manager has framed the window, it is made shorter by the frame so that the frame fits too.
void FitFrame(SDL_Window* window, const WindowSize& size) {
    int top = 0, bottom = 0;
    if (SDL_GetWindowBordersSize(window, &top, nullptr, &bottom, nullptr) != 0 || top + bottom <= 0) return;
    const WindowSize framed = WindowSize::FitPortrait(size.width, size.height - top - bottom);
    SDL_SetWindowSize(window, framed.width, framed.height);
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED_DISPLAY(0), SDL_WINDOWPOS_CENTERED_DISPLAY(0));
}

// A bot that is not done by then is stuck (a level it cannot end): three minutes a level is far
// more than any level takes.
constexpr long kBotFramesPerLevel = 3 * 60 * 60;

// The bot's report, one JSON object a line; false with a message when the file cannot be written.
bool WriteReport(const std::filesystem::path& file, const BotPlayer& bot) {
    std::ofstream out(file, std::ios::trunc);
    for (const auto& line : bot.Lines()) out << line.dump() << '\n';
    out.flush();
    if (!out) {
        std::fprintf(stderr, "stormstride: --report: cannot write %s\n", file.c_str());
        return false;
    }
    return true;
}

int RunHeadless(const CommandLine& cmd, engine::Engine& engine, const OpenGame& open,
                const InputScript& script, FrameStats& stats, engine::ScriptedInputSource& touches,
                BotPlayer* bot) {
    if (!LoadStartScene(cmd, open)) return 1;
    // Without a window, window pixels are the screen's pixels.
    const glm::ivec2 screen(engine::Screen::width(), engine::Screen::height());
    script.ScheduleOn(touches, screen, screen);
    engine.input().AddSource(&touches);
    const long cap = cmd.frames ? *cmd.frames : bot ? kBotFramesPerLevel * cmd.levels : 0;
    for (long frame = 0; !quitRequested && (!cap || frame < cap) && !(bot && bot->Done()); ++frame) {
        const auto start = std::chrono::steady_clock::now();
        engine.Tick(kFixedStep);
        stats.Add(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
                  0);
    }
    engine.input().RemoveSource(&touches);
    return 0;
}

int RunWindow(const CommandLine& cmd, engine::Engine& engine, engine::GlContext& context,
              const OpenGame& open, const InputScript& script, FrameStats& stats,
              engine::ScriptedInputSource& touches, BotPlayer* bot) {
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
    int exitCode = LoadStartScene(cmd, open) ? 0 : 1;
    // Screenshots step at a fixed rate so the same frame count shows the same moment.
    const bool screenshot = !cmd.screenshot.empty();
    const long drawFrom = screenshot && cmd.frames ? std::max(0L, *cmd.frames - kScreenshotDrawnFrames) : 0;
    bool drawing = drawFrom == 0;
    if (drawing) engine.AddSystem(&renderer);
    // Scripted touches go down the mouse's path, placed in the window as it opened.
    script.ScheduleOn(touches, context.windowSize(), context.drawableSize());
    engine.input().AddSource(&touches);

    engine::WindowEvents input(context.window());
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    const long cap = cmd.frames ? *cmd.frames : bot ? kBotFramesPerLevel * cmd.levels : 0;
    for (long frame = 0; exitCode == 0 && !quitRequested && (!cap || frame < cap) && !(bot && bot->Done());) {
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
        if (!drawing && frame >= drawFrom) {
            engine.AddSystem(&renderer);
            drawing = true;
        }
        engine.Tick(dt);
        ++frame;
        if (screenshot && cmd.frames && frame == *cmd.frames) {
            if (!engine::Screenshot::Save(renderer, cmd.screenshot, error)) {
                std::fprintf(stderr, "stormstride: %s\n", error.c_str());
                exitCode = 1;
            }
        }
        if (!drawing) continue;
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
    if (drawing) engine.RemoveSystem(&renderer);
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
        // The designer's preview answers 1 for anything it cannot show, a bad level number included.
        return std::find(args.begin(), args.end(), "--preview-elements") != args.end() ? 1 : 2;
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
    if (cmd.previewElements) return ElementPreview::Run(content, cmd.dataDir, *cmd.level);
    if (!cmd.levelFile.empty() && !std::filesystem::is_regular_file(cmd.levelFile)) {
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
    // The services' start-up lines are for game.log; the console keeps to what a player must see.
    ConsoleLog console(cmd.verbose, engine::Log::SetLogFile(cmd.dataDir / "game.log"));

    std::unique_ptr<engine::GlContext> context;
    if (!cmd.headless) {
        engine::GlContext::Options options;
        options.allowOffscreen = !cmd.screenshot.empty();
        bool holdsVideo = false;
        const WindowSize size = cmd.window ? *cmd.window : FitDisplay(holdsVideo);
        options.width = size.width;
        options.height = size.height;
        context = engine::GlContext::Open(options, error);
        if (holdsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (context && !cmd.window) FitFrame(context->window(), size);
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
        RunSummary summary;
        engine.AddSystem(&summary);
        // The touches of a script, or the bot's.
        engine::ScriptedInputSource touches;
        std::optional<BotPlayer> bot;
        if (cmd.bot) {
            bot.emplace(*cmd.bot, cmd.levels, touches);
            engine.AddSystem(&*bot);
        }
        // Level scenes from level files; the fighters and skins are read when the game opens.
        LevelSceneBuilder levels(engine);
        const OpenGame open = [&levels, &cmd, content] {
            std::shared_ptr<LevelSequenceSetup> sequence;
            if (!RegisterLevels(cmd, content, levels, sequence)) return false;
            RegisterPersistentScene(sequence);
            engine::SceneManager::LoadScene(PersistentSceneName());
            // Played from here on: a win moves on from this level and saves the next one.
            if (cmd.level) PlayerData::Instance().level.SetValue(*cmd.level);
            return true;
        };

        BotPlayer* player = bot ? &*bot : nullptr;
        exitCode = context ? RunWindow(cmd, engine, *context, open, script, stats, touches, player)
                           : RunHeadless(cmd, engine, open, script, stats, touches, player);
        if (bot) {
            bot->Finish();
            engine.RemoveSystem(&*bot);
            if (exitCode == 0 && !WriteReport(cmd.report, *bot)) exitCode = 1;
        }
        engine.RemoveSystem(&summary);
        // Without a window nothing shows what ran, so the run says it.
        if (!context && exitCode == 0) {
            std::printf("stormstride: %s\n", summary.Report().c_str());
            if (cmd.bot)
                std::printf("stormstride: the bot played %zu level(s); report in %s\n", bot->Lines().size(),
                            cmd.report.c_str());
            else if (summary.Last() == RunSummary::Outcome::Waiting && cmd.input.empty())
                std::printf("stormstride: nothing tapped to start the run; --input FILE plays touches\n");
        }
        engine.RemoveSystem(&sdkSystem);
    }
    context.reset();
    if (cmd.stats) std::printf("stormstride: %s\n", stats.Report().c_str());
    // After the engine, so what its objects saved while going is folded in too.
    if (store) store->Flush();
    engine::Log::SetLogFile({});
    return exitCode;
}
