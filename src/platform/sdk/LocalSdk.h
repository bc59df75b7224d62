#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/SdkAnalytics.h"
#include "platform/sdk/SdkConfig.h"
#include "platform/sdk/SdkOptions.h"
#include "platform/sdk/SdkRemoteConfig.h"

namespace engine {

// The local advertising, analytics and remote-configuration service. All its timing (start-up, ads on
// screen) moves only through Tick, so a headless run gives the same answers every time.
// Callbacks run from Tick, Initialize or a Show/Close call, after the SDK has updated its own state,
// so a callback may show the next ad or even Reset the SDK.
class LocalSdk {
public:
    // The running engine's instance (made with SdkOptions::FromApplication() on first use); it goes
    // with the engine. Needs a running engine, as the other static faces do.
    static LocalSdk& Current();
    // Replaces the instance; references to the old one (and to its GameSettings()) are void after.
    static void Reset(SdkOptions options = SdkOptions::FromApplication());

    explicit LocalSdk(SdkOptions options);

    // Starts the service; it reports ready once the init delay has passed (at once for no delay),
    // and that is when the remote settings arrive. A second call is ignored.
    void Initialize(const SdkConfig& config);
    bool IsInitialized() const { return _initialized; }
    void Tick(float unscaledDeltaSeconds);

    // Always an object: the defaults, overlaid by the remote file once it has arrived.
    const nlohmann::ordered_json& GameSettings() const { return _remote.Settings(); }
    std::string GetLocalizedString(const std::string& key) const { return _remote.Text(key); }
    bool HasLocalizedString(const std::string& key) const { return _remote.HasText(key); }
    std::vector<std::string> GetLocalizeKeys() const { return _remote.TextKeys(); }

    // A banner asked for shows once the service is up and has ads.
    void ShowBanner();
    void HideBanner();
    bool IsBannerVisible() const;

    // Ads are to be had once the service is up, under any policy but Unavailable, and while no
    // other full-screen ad is on screen.
    bool IsInterstitialAvailable(const std::string& place) const;
    bool IsRewardedAvailable(const std::string& place) const;
    // False, and no callback, when refused; otherwise onClose (may be empty) runs once when it closes.
    bool ShowInterstitial(const std::string& place, std::function<void()> onClose);
    // onClose runs exactly once: true only if the video was watched to the end; a refusal calls it
    // with false at once (and returns false).
    bool ShowRewarded(const std::string& place, std::function<void(bool)> onClose);

    // For a window front end drawing the ad: the placement on screen, if any.
    std::optional<std::string> RewardedOnScreen() const;
    std::optional<std::string> InterstitialOnScreen() const;
    // How long the ad on screen has been up (0 with none), for a countdown.
    double OnScreenSeconds() const { return _onScreen ? _onScreen->elapsed : 0.0; }
    // A person (or the headless policy) closes the ad. Closing before the video's end pays nothing,
    // whatever the caller says.
    void CloseRewarded(bool watchedToEnd);
    void CloseInterstitial();

    void TrackLevelStarted(int level);
    void TrackLevelCompleted(int level, int score);
    void TrackLevelFailed(int level, int score);
    void TrackSoftIncome(int amount, int total);
    void TrackSoftOutcome(int amount, int total);
    void TrackEvent(const std::string& name);
    void TrackEvent(const std::string& name, int param);
    void TrackEvent(const std::string& name, const std::string& param);
    void TrackEvent(const std::string& name, int param1, int param2);
    void TrackItem(const std::string& name);
    const std::vector<nlohmann::ordered_json>& AnalyticsEvents() const { return _analytics.Events(); }

    void ShowRateAppPopup();
    bool ShowRateApp();
    bool ShowCustomRateApp();
    int RateAppPopupCount() const { return _rateAppPopupCount; }
    int RateAppCount() const { return _rateAppCount; }
    int CustomRateAppCount() const { return _customRateAppCount; }

    // Unknown until the service is up; then what the options say.
    std::optional<bool> IsGdprApplicable() const;
    // Withdraws consent: no analytics are recorded from now on.
    void RevokeGdprConsent();
    bool IsGdprConsentRevoked() const { return _analytics.IsStopped(); }

    const SdkOptions& Options() const { return _options; }
    const SdkConfig& Config() const { return _config; }

private:
    enum class AdKind { Interstitial, Rewarded };
    struct OnScreenAd {
        AdKind kind;
        std::string place;
        double elapsed = 0;
        std::function<void()> onInterstitialClose;
        std::function<void(bool)> onRewardedClose;
    };

    bool CanShow(const char* kind, const std::string& place) const;
    void Track(nlohmann::ordered_json event);
    // Takes the ad off screen and returns the call owed to its owner, for the caller to run last.
    std::function<void()> TakeOffScreen(bool watchedToEnd);
    std::function<void()> FinishInitialize();

    SdkOptions _options;
    SdkConfig _config;
    SdkRemoteConfig _remote;
    SdkAnalytics _analytics;
    bool _initializeCalled = false;
    bool _initialized = false;
    double _sinceInitialize = 0;
    bool _bannerRequested = false;
    std::optional<OnScreenAd> _onScreen;
    int _rateAppPopupCount = 0;
    int _rateAppCount = 0;
    int _customRateAppCount = 0;
};

}  // namespace engine
