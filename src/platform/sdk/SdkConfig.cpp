#include "platform/sdk/SdkConfig.h"

namespace engine {

std::string SdkConfig::Masked(std::string_view secret) {
    if (secret.empty()) return "(none)";
    // Short keys show nothing at all: two characters of a four-character key give half of it away.
    const std::size_t shown = secret.size() > 8 ? 2 : 0;
    // A fixed run of stars, so the log does not tell the key's length either.
    return std::string(secret.substr(0, shown)) + "******";
}

std::string SdkConfig::Describe() const {
    std::string text = "app key " + Masked(appKey);
    text += ", banner unit " + Masked(bannerAdUnitId);
    text += ", interstitial unit " + Masked(interstitialAdUnitId);
    text += ", rewarded unit " + Masked(rewardedAdUnitId);
    text += ", attribution key " + Masked(attributionKey);
    text +=
        ", language " + (overrideSystemLanguage.empty() ? std::string("(system)") : overrideSystemLanguage);
    text += ", segment " + std::to_string(overrideAnalyticSegment);
    return text;
}

}  // namespace engine
