#include "ads/OstrelWrapper.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/sdk/LocalSdk.h"

namespace {

engine::LocalSdk& Sdk() { return engine::LocalSdk::Current(); }

}  // namespace

struct OstrelWrapper::Fields {
    std::string rewardedWatching;
    std::string interstitialWatching;
    std::vector<std::string> disabledAds{"ad_interstitial_startresult"};
    float lastAddTime = 0.f;
    float addTimeToSkip = 0.f;
};

OstrelWrapper::Fields& OstrelWrapper::State() { return engine::Engine::Current().State<Fields>(); }

std::string& OstrelWrapper::rewardedWatching() { return State().rewardedWatching; }
std::string& OstrelWrapper::interstitialWatching() { return State().interstitialWatching; }
std::vector<std::string>& OstrelWrapper::DisabledAds() { return State().disabledAds; }
float& OstrelWrapper::LastAddTime() { return State().lastAddTime; }
float& OstrelWrapper::AddTimeToSkip() { return State().addTimeToSkip; }

bool OstrelWrapper::IsInitialized() { return Sdk().IsInitialized(); }

void OstrelWrapper::ShowBanner() { Sdk().ShowBanner(); }
void OstrelWrapper::HideBanner() { Sdk().HideBanner(); }

// The SDK shows one full-screen ad at a time and refuses the rest. A refused request must not wipe
// the placement of the ad that is still up, so instead of simply clearing, the watching placement is
// set back to what the SDK really has on screen: nothing after a normal close, the first ad after a
// refused second one, and the next ad when a close callback has already chained one.

bool OstrelWrapper::ShowInterstitial(const std::string& place, std::function<void()> onCloseCallback) {
    interstitialWatching() = place;
    const bool shown = Sdk().ShowInterstitial(
        place, [onCloseCallback = std::move(onCloseCallback)] { OnInterstitialClosed(onCloseCallback); });
    // A refusal comes without a close callback, so nothing else would ever put the placement right.
    if (!shown) interstitialWatching() = Sdk().InterstitialOnScreen().value_or(std::string{});
    return shown;
}

void OstrelWrapper::OnInterstitialClosed(const std::function<void()>& onCloseCallback) {
    if (onCloseCallback) onCloseCallback();
    interstitialWatching() = Sdk().InterstitialOnScreen().value_or(std::string{});
}

void OstrelWrapper::ShowRewarded(const std::string& place, std::function<void(bool)> onCloseCallback) {
    rewardedWatching() = place;
    // A refusal calls back at once (with false) from inside this call, so the close step below is
    // also what restores the placement then.
    Sdk().ShowRewarded(place, [place, onCloseCallback = std::move(onCloseCallback)](bool earned) {
        OnRewardedClosed(place, onCloseCallback, earned);
    });
}

void OstrelWrapper::OnRewardedClosed(const std::string& place,
                                     const std::function<void(bool)>& onCloseCallback, bool earned) {
    if (onCloseCallback) onCloseCallback(earned);
    rewardedWatching() = Sdk().RewardedOnScreen().value_or(std::string{});
    if (!earned) TrackEvent("rewarded_cancelled", place);
}

bool OstrelWrapper::isRewardedAvailable(const std::string& place) { return Sdk().IsRewardedAvailable(place); }
bool OstrelWrapper::isInterstitialAvailable(const std::string& key) {
    return Sdk().IsInterstitialAvailable(key);
}

void OstrelWrapper::TrackLevelStarted(int level) { Sdk().TrackLevelStarted(level); }
void OstrelWrapper::TrackLevelCompleted(int level, int score) { Sdk().TrackLevelCompleted(level, score); }
void OstrelWrapper::TrackLevelFailed(int level, int score) { Sdk().TrackLevelFailed(level, score); }
void OstrelWrapper::TrackSoftIncome(int amount, int total) { Sdk().TrackSoftIncome(amount, total); }
void OstrelWrapper::TrackSoftOutcome(int amount, int total) { Sdk().TrackSoftOutcome(amount, total); }
void OstrelWrapper::TrackEvent(const std::string& eventName) { Sdk().TrackEvent(eventName); }
void OstrelWrapper::TrackEvent(const std::string& eventName, int param) {
    Sdk().TrackEvent(eventName, param);
}
void OstrelWrapper::TrackEvent(const std::string& eventName, const std::string& param) {
    Sdk().TrackEvent(eventName, param);
}
void OstrelWrapper::TrackEvent(const std::string& eventName, int param1, int param2) {
    Sdk().TrackEvent(eventName, param1, param2);
}
void OstrelWrapper::TrackItem(const std::string& name) { Sdk().TrackItem(name); }

void OstrelWrapper::ShowRateAppPopup() { Sdk().ShowRateAppPopup(); }
bool OstrelWrapper::ShowRateApp() { return Sdk().ShowRateApp(); }
bool OstrelWrapper::ShowCustomRateApp() { return Sdk().ShowCustomRateApp(); }

bool OstrelWrapper::isGdprApplicable() { return Sdk().IsGdprApplicable().value_or(false); }
void OstrelWrapper::RevokeGdprConsent() { Sdk().RevokeGdprConsent(); }

std::string OstrelWrapper::GetLocalizedString(const std::string& key) {
    return Sdk().GetLocalizedString(key);
}
bool OstrelWrapper::HasLocalizedString(const std::string& key) { return Sdk().HasLocalizedString(key); }
std::vector<std::string> OstrelWrapper::GetLocalizeKeys() { return Sdk().GetLocalizeKeys(); }

bool OstrelWrapper::CheckOnDisabledAdd(const std::string& place) {
    const auto& disabled = DisabledAds();
    return std::find(disabled.begin(), disabled.end(), place) != disabled.end();
}

bool OstrelWrapper::CheckAddSkip() {
    const float now = engine::Time::realtimeSinceStartup();
    if (now < AppStartSkipTime) return false;
    return !(now < LastAddTime() + AddTimeToSkip());
}
