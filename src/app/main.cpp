#include <atomic>
#include <csignal>
#include <cstdio>
#include <system_error>

#include "ads/OstrelApp.h"
#include "anim/AnimContent.h"
#include "app/CommandLine.h"
#include "core/Application.h"
#include "core/Engine.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/SceneManager.h"
#include "scenes/LevelFile.h"
#include "scenes/PersistentScene.h"
#include "sdk/LocalSdk.h"
#include "sdk/SdkFrameSystem.h"
#include "store/PlayerPrefs.h"
#include "store/SqliteSettingsStore.h"

namespace {

std::atomic<bool> quitRequested{false};

void OnSignal(int) { quitRequested = true; }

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
int ValidateContent(const std::filesystem::path& content) {
    std::vector<std::string> errors;
    engine::AnimContent::Validate(content / "anim", errors);
    LevelFile::ValidateLevels(content, errors);
    for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    if (!errors.empty()) {
        std::fprintf(stderr, "stormstride: %zu content error(s) in %s\n", errors.size(), content.c_str());
        return 1;
    }
    std::printf("stormstride: all content in %s loads\n", content.c_str());
    return 0;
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
    if (cmd.validateContent) return ValidateContent(content);

    std::error_code ec;
    std::filesystem::create_directories(cmd.dataDir, ec);
    if (ec) {
        std::fprintf(stderr, "stormstride: cannot use data dir %s: %s\n", cmd.dataDir.c_str(), ec.message().c_str());
        return 1;
    }
    engine::Application::SetPersistentDataPath(cmd.dataDir);
    engine::Log::SetLogFile(cmd.dataDir / "game.log");
    if (!cmd.headless) {
        engine::Log::Info("this build has no window yet; running the headless loop");
    }
    engine::Application::isHeadless = true;

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    auto store = engine::SqliteSettingsStore::Open(cmd.dataDir);
    engine::PlayerPrefs::SetStore(store.get());
    if (cmd.seed) engine::Random::InitState(*cmd.seed);

    engine::SdkOptions sdkOptions = engine::SdkOptions::FromApplication();
    sdkOptions.adPolicy = cmd.ads;
    sdkOptions.remoteConfigFile = cmd.remoteConfig;
    engine::LocalSdk::Reset(sdkOptions);
    OstrelApp::init();

    int exitCode = 0;
    {
        engine::Engine engine;
        engine::SdkFrameSystem sdkSystem;
        engine.AddSystem(&sdkSystem);
        RegisterPersistentScene();
        engine::SceneManager::LoadScene(PersistentSceneName());

        const float step = 1.f / 60.f;
        for (long frame = 0; !quitRequested && (!cmd.frames || frame < *cmd.frames); ++frame) engine.Tick(step);
        engine.RemoveSystem(&sdkSystem);
    }
    engine::PlayerPrefs::Flush();
    engine::PlayerPrefs::SetStore(nullptr);
    engine::Log::SetLogFile({});
    return exitCode;
}
