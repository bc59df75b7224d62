#include "platform/core/Application.h"

#include "platform/core/Version.h"

namespace engine {
namespace {
std::string& VersionSlot() {
    static std::string v = STORMSTRIDE_VERSION;
    return v;
}
std::filesystem::path& DataPathSlot() {
    static std::filesystem::path p;
    return p;
}
std::filesystem::path& ContentPathSlot() {
    static std::filesystem::path p = STORMSTRIDE_SOURCE_CONTENT;
    return p;
}
}  // namespace

int Application::targetFrameRate = -1;
bool Application::isHeadless = true;

const std::string& Application::version() { return VersionSlot(); }
void Application::SetVersionForTests(std::string version) { VersionSlot() = std::move(version); }
const std::filesystem::path& Application::persistentDataPath() { return DataPathSlot(); }
void Application::SetPersistentDataPath(std::filesystem::path path) { DataPathSlot() = std::move(path); }
const std::filesystem::path& Application::contentPath() { return ContentPathSlot(); }
void Application::SetContentPath(std::filesystem::path path) { ContentPathSlot() = std::move(path); }

}  // namespace engine
