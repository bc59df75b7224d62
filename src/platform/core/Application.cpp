#include "platform/core/Application.h"

#include <optional>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Version.h"

namespace engine {
namespace {

// What one run was told about itself; it goes with the engine, so the next engine starts with the
// real version and no data folder.
struct RunFacts {
    std::optional<std::string> version;
    std::filesystem::path dataPath;
};

const RunFacts* Facts() { return Engine::HasCurrent() ? Engine::Current().FindState<RunFacts>() : nullptr; }

RunFacts* FactsToSet(const char* what) {
    if (Engine::HasCurrent()) return &Engine::Current().State<RunFacts>();
    Log::Error(std::string("Application.") + what + " ignored: no engine is running to keep it");
    return nullptr;
}

// Where content/ lives is a fact about the installed program, found once by the front end.
std::filesystem::path& ContentPathSlot() {
    static std::filesystem::path p = STORMSTRIDE_SOURCE_CONTENT;
    return p;
}

}  // namespace

int Application::targetFrameRate = -1;
bool Application::isHeadless = true;

const std::string& Application::version() {
    static const std::string kBuilt = STORMSTRIDE_VERSION;
    const RunFacts* facts = Facts();
    return facts && facts->version ? *facts->version : kBuilt;
}
void Application::SetVersionForTests(std::string version) {
    if (RunFacts* facts = FactsToSet("SetVersionForTests")) facts->version = std::move(version);
}
const std::filesystem::path& Application::persistentDataPath() {
    static const std::filesystem::path kNone;
    const RunFacts* facts = Facts();
    return facts ? facts->dataPath : kNone;
}
void Application::SetPersistentDataPath(std::filesystem::path path) {
    if (RunFacts* facts = FactsToSet("SetPersistentDataPath")) facts->dataPath = std::move(path);
}
const std::filesystem::path& Application::contentPath() { return ContentPathSlot(); }
void Application::SetContentPath(std::filesystem::path path) { ContentPathSlot() = std::move(path); }

}  // namespace engine
