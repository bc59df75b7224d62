#pragma once
#include <filesystem>
#include <optional>
#include <string_view>

namespace engine {

// What the local ad service does when an ad is asked for: a viewer who watches to the end, one who
// closes it early, or no ad to be had at all.
enum class AdPolicy { Watch, Cancel, Unavailable };

// How the local SDK behaves. Headless runs and tests pick these; the window front end keeps the
// defaults and lets the person close ads.
class SdkOptions {
public:
    float initDelaySeconds = 0.5f;
    AdPolicy adPolicy = AdPolicy::Watch;
    float rewardedSeconds = 2.f;      // how long a rewarded video is on screen
    float interstitialSeconds = 1.f;  // how long an interstitial is on screen
    float cancelAfterSeconds = 0.5f;  // when the Cancel viewer closes the ad
    // Empty: remote_config.defaults.json in the content folder.
    std::filesystem::path defaultsFile;
    // From --remote-config; when empty, remote_config.json in the data dir is used if present.
    std::filesystem::path remoteConfigFile;
    // Where remote_config.json is looked for and analytics.jsonl is written; empty = no files.
    std::filesystem::path dataDir;
    bool analyticsInMemoryOnly = false;
    // The consent answer the service gives once started; empty = it does not know.
    std::optional<bool> gdprApplicable;

    // The defaults with the data dir the application was started with.
    static SdkOptions FromApplication();
    std::filesystem::path DefaultsFilePath() const;
    // The remote file to read, or empty when there is none to look at.
    std::filesystem::path RemoteConfigPath() const;

    // "watch", "cancel", "unavailable" (for the command line).
    static std::optional<AdPolicy> ParseAdPolicy(std::string_view text);
    static std::string_view AdPolicyName(AdPolicy policy);
};

}  // namespace engine
