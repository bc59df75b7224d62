#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// What the game hands the SDK when it starts it. The keys are secrets of the deployment: they are
// kept in memory only and never written to a log in the clear.
class SdkConfig {
public:
    std::string appKey;
    std::string bannerAdUnitId;
    std::string interstitialAdUnitId;
    std::string rewardedAdUnitId;
    std::string attributionKey;
    bool inAppPurchaseServerCheck = false;
    bool attributionConfigUpdate = false;
    std::function<void()> remoteConfigUpdated;  // runs when remote settings have arrived
    std::string overrideSystemLanguage = "English";
    int overrideAnalyticSegment = -1;
    bool customNotificationRequest = false;

    // A form of a secret that is safe to log: its first two characters at most, then stars.
    static std::string Masked(std::string_view secret);
    // One line describing the record for the log, every key masked.
    std::string Describe() const;
};

}  // namespace engine
