/*
 * Turns the SDK's options into the paths it reads, an explicit path first and a derived one
 * second, and maps ad policies to and from their text names.
 */
#include "platform/sdk/SdkOptions.h"

#include <system_error>

#include "platform/core/Application.h"

namespace engine {

SdkOptions SdkOptions::FromApplication() {
    SdkOptions options;
    options.dataDir = Application::persistentDataPath();
    return options;
}

std::filesystem::path SdkOptions::DefaultsFilePath() const {
    if (!defaultsFile.empty()) return defaultsFile;
    const auto& content = Application::contentPath();
    return (content.empty() ? std::filesystem::path("content") : content) / "remote_config.defaults.json";
}

// An explicit path is returned unchecked, so its reader reports a missing file, while the derived
// path is returned only if something exists there.
std::filesystem::path SdkOptions::RemoteConfigPath() const {
    if (!remoteConfigFile.empty()) return remoteConfigFile;
    if (dataDir.empty()) return {};
    std::filesystem::path inDataDir = dataDir / "remote_config.json";
    // With an error code, exists answers false on a failed lookup instead of throwing.
    std::error_code ec;
    // The data-dir file is optional: no file there simply means nothing remote arrived.
    return std::filesystem::exists(inDataDir, ec) ? inDataDir : std::filesystem::path{};
}

// The match is exact and case-sensitive; other text gives nullopt, leaving the fallback to the
// caller.
std::optional<AdPolicy> SdkOptions::ParseAdPolicy(std::string_view text) {
    if (text == "watch") return AdPolicy::Watch;
    if (text == "cancel") return AdPolicy::Cancel;
    if (text == "unavailable") return AdPolicy::Unavailable;
    return std::nullopt;
}

std::string_view SdkOptions::AdPolicyName(AdPolicy policy) {
    switch (policy) {
        case AdPolicy::Watch:
            return "watch";
        case AdPolicy::Cancel:
            return "cancel";
        case AdPolicy::Unavailable:
            return "unavailable";
    }
    return "watch";
}

}  // namespace engine
