#pragma once
#include <functional>
#include <string>

#include "platform/sdk/SdkConfig.h"

// The record the game hands the ad SDK when it starts it. The two keys belong to the deployment,
// not to the code: they are read from the environment at start-up (with a built-in fallback) and
// never written to the log.
class OstrelConfig {
public:
    // Every field at its default; the attribution key is the deployment's.
    OstrelConfig();

    std::string appKey;
    std::string bannerAdUnitId;
    std::string interstitialAdUnitId;
    std::string rewardedAdUnitId;
    std::string attributionKey;
    bool inAppPurchaseServerCheck = false;
    bool attributionConfigUpdate = false;
    std::function<void()> remoteConfigUpdated;
    std::string overrideSystemLanguage = "English";
    int overrideAnalyticSegment = -1;
    bool customNotificationRequest = false;

    static constexpr const char* AppKeyVariable = "STORMSTRIDE_SDK_APP_KEY";
    static constexpr const char* AttributionKeyVariable = "STORMSTRIDE_ATTRIBUTION_KEY";

    // The SDK application key (7 lower-case letters) of this deployment.
    static std::string SdkAppKey();
    // The attribution-service key (32 upper-case letters and digits) of this deployment.
    static std::string AttributionKey();

    engine::SdkConfig ToSdkConfig() const;
};
