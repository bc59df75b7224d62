#include "ads/OstrelConfig.h"

#include <cctype>
#include <cstdlib>
#include <string_view>

#include "platform/core/Log.h"

namespace {

// Used when the build is started without the deployment's keys (developer machines, tests).
constexpr std::string_view kBuiltInAppKey = "rkwmzdq";
constexpr std::string_view kBuiltInAttributionKey = "K7Q2M9XD4TB8VN3RC6WF1HZ5LJ0PGSYA";

bool IsAppKeyShape(std::string_view key) {
    if (key.size() != 7) return false;
    for (unsigned char c : key)
        if (c < 'a' || c > 'z') return false;
    return true;
}

bool IsAttributionKeyShape(std::string_view key) {
    if (key.size() != 32) return false;
    for (unsigned char c : key)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// Secrets often arrive from a file with a trailing newline, so surrounding blanks are dropped. A value
// of the wrong shape would only make the SDK fail later and far from here: it is reported (by the
// variable's name only; the value itself may be a real key pasted into the wrong variable) and the
// built-in key is used instead.
std::string KeySetting(const char* variable, std::string_view builtIn, bool (*isValid)(std::string_view),
                       const char* shape) {
    const char* raw = std::getenv(variable);
    if (raw == nullptr) return std::string(builtIn);
    const std::string_view value = Trimmed(raw);
    if (value.empty()) return std::string(builtIn);
    if (!isValid(value)) {
        engine::Log::Error(std::string("ads: ") + variable + " is not " + shape +
                           "; the built-in key is used");
        return std::string(builtIn);
    }
    return std::string(value);
}

}  // namespace

OstrelConfig::OstrelConfig() : attributionKey(AttributionKey()) {}

std::string OstrelConfig::SdkAppKey() {
    return KeySetting(AppKeyVariable, kBuiltInAppKey, IsAppKeyShape, "7 lower-case letters");
}

std::string OstrelConfig::AttributionKey() {
    return KeySetting(AttributionKeyVariable, kBuiltInAttributionKey, IsAttributionKeyShape,
                      "32 upper-case letters and digits");
}

engine::SdkConfig OstrelConfig::ToSdkConfig() const {
    engine::SdkConfig config;
    config.appKey = appKey;
    config.bannerAdUnitId = bannerAdUnitId;
    config.interstitialAdUnitId = interstitialAdUnitId;
    config.rewardedAdUnitId = rewardedAdUnitId;
    config.attributionKey = attributionKey;
    config.inAppPurchaseServerCheck = inAppPurchaseServerCheck;
    config.attributionConfigUpdate = attributionConfigUpdate;
    config.remoteConfigUpdated = remoteConfigUpdated;
    config.overrideSystemLanguage = overrideSystemLanguage;
    config.overrideAnalyticSegment = overrideAnalyticSegment;
    config.customNotificationRequest = customNotificationRequest;
    return config;
}
