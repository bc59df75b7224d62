/*
 * Plays an ad, analytics and settings service inside the process, on a simulated clock. Initialize
 * starts that clock, Tick advances it, and FinishInitialize opens the service to ads once the
 * delay is used up. Both kinds of full-screen ad share the slot _onScreen: a Show call fills it,
 * and Tick or a Close call empties it through TakeOffScreen, which hands back the owner's callback
 * to run last. Analytics need no started service; Track stamps each event with the clock's time.
 */
#include "platform/sdk/LocalSdk.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

// Frame steps are floats; summing them must not leave a timer a hair short of its mark.
constexpr double kTimeSlack = 1e-6;

// Each engine has its own service, so a new engine (a new run, or the next test) starts with one
// that has not started, shown or recorded anything.
struct Service {
    std::unique_ptr<LocalSdk> instance;
};

std::unique_ptr<LocalSdk>& Instance() { return Engine::Current().State<Service>().instance; }

std::filesystem::path AnalyticsFile(const SdkOptions& options) {
    if (options.analyticsInMemoryOnly || options.dataDir.empty()) return {};
    return options.dataDir / "analytics.jsonl";
}

// NaN, infinities and negative values all become 0, so a bad frame step moves no timer and a bad
// duration counts as already over.
float NonNegative(float seconds) { return std::isfinite(seconds) && seconds > 0 ? seconds : 0.f; }

// JSON quoting escapes line breaks, so a placement name stays on one log line; the replace handler
// keeps dump from throwing on bytes that are not UTF-8.
std::string Quoted(const std::string& text) {
    return Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

LocalSdk& LocalSdk::Current() {
    auto& instance = Instance();
    if (!instance) instance = std::make_unique<LocalSdk>(SdkOptions::FromApplication());
    return *instance;
}

// The options come by value, so a caller may pass the current instance's own Options(). The new
// instance has to be initialized again.
void LocalSdk::Reset(SdkOptions options) {
    auto& instance = Instance();
    // The old instance goes first so the new one never shares the analytics file with it.
    instance.reset();
    instance = std::make_unique<LocalSdk>(std::move(options));
}

// _options is declared before _analytics and so is built first; AnalyticsFile(_options) relies on
// that order.
LocalSdk::LocalSdk(SdkOptions options) : _options(std::move(options)), _analytics(AnalyticsFile(_options)) {
    _options.initDelaySeconds = NonNegative(_options.initDelaySeconds);
    _options.rewardedSeconds = NonNegative(_options.rewardedSeconds);
    _options.interstitialSeconds = NonNegative(_options.interstitialSeconds);
    _options.cancelAfterSeconds = NonNegative(_options.cancelAfterSeconds);
    _remote.LoadDefaults(_options.DefaultsFilePath());
}

void LocalSdk::Initialize(const SdkConfig& config) {
    // Tests the call, not _initialized: during the start-up delay the service is not ready yet,
    // but a second call must still not replace _config.
    if (_initializeCalled) {
        Log::Warning("sdk: Initialize called again; ignored");
        return;
    }
    _initializeCalled = true;
    _config = config;
    Log::Info("sdk: starting (" + _config.Describe() + ", ads " +
              std::string(SdkOptions::AdPolicyName(_options.adPolicy)) + ")");
    if (_options.initDelaySeconds <= 0) {
        // With no delay the callback runs before Initialize returns; it may destroy this object,
        // so no member may be touched after it.
        if (auto notify = FinishInitialize()) notify();
    }
}

// Returns a copy of the game's callback, which stays valid if the callback resets the SDK and
// _config goes with it. It is returned even when no remote file was applied.
std::function<void()> LocalSdk::FinishInitialize() {
    _initialized = true;
    const auto remoteFile = _options.RemoteConfigPath();
    if (!remoteFile.empty() && _remote.ApplyRemote(remoteFile))
        Log::Info("sdk: remote config " + remoteFile.string() + " applied");
    Log::Info("sdk: ready");
    return _config.remoteConfigUpdated;
}

void LocalSdk::Tick(float unscaledDeltaSeconds) {
    const double step = NonNegative(unscaledDeltaSeconds);
    std::function<void()> initialized;
    std::function<void()> closed;
    if (_initializeCalled) {
        _sinceInitialize += step;
        if (!_initialized && _sinceInitialize + kTimeSlack >= _options.initDelaySeconds)
            initialized = FinishInitialize();
    }
    if (_onScreen) {
        _onScreen->elapsed += step;
        const double length =
            _onScreen->kind == AdKind::Rewarded ? _options.rewardedSeconds : _options.interstitialSeconds;
        // A Cancel viewer leaves at the earlier of two marks: with 0.5 s to cancel, a 2 s video
        // closes at 0.5 s, and a 0.3 s one at 0.3 s. Neither pays a reward.
        if (_options.adPolicy == AdPolicy::Cancel) {
            if (_onScreen->elapsed + kTimeSlack >= std::min<double>(_options.cancelAfterSeconds, length))
                closed = TakeOffScreen(false);
        } else if (_onScreen->elapsed + kTimeSlack >= length) {
            closed = TakeOffScreen(true);
        }
    }
    // Owners' callbacks run last: they may show another ad or replace this instance.
    if (initialized) initialized();
    // The callback is held in a local, so it can still be called if the one before it destroyed
    // this instance.
    if (closed) closed();
}

void LocalSdk::ShowBanner() {
    if (!_bannerRequested) Log::Info("sdk: banner requested");
    _bannerRequested = true;
}

void LocalSdk::HideBanner() { _bannerRequested = false; }

bool LocalSdk::IsBannerVisible() const {
    return _bannerRequested && _initialized && _options.adPolicy != AdPolicy::Unavailable;
}

// The placement is ignored. These conditions must stay in step with CanShow, or an ad reported as
// available would be refused.
bool LocalSdk::IsInterstitialAvailable(const std::string&) const {
    return _initialized && _options.adPolicy != AdPolicy::Unavailable && !_onScreen;
}

bool LocalSdk::IsRewardedAvailable(const std::string&) const {
    return _initialized && _options.adPolicy != AdPolicy::Unavailable && !_onScreen;
}

bool LocalSdk::CanShow(const char* kind, const std::string& place) const {
    const char* reason = nullptr;
    if (!_initialized)
        reason = "the service is not started";
    else if (_options.adPolicy == AdPolicy::Unavailable)
        reason = "no ad available";
    else if (_onScreen)
        reason = "another ad is on screen";
    if (reason) Log::Info(std::string("sdk: ") + kind + " " + Quoted(place) + " refused: " + reason);
    return reason == nullptr;
}

bool LocalSdk::ShowInterstitial(const std::string& place, std::function<void()> onClose) {
    if (!CanShow("interstitial", place)) return false;
    Log::Info("sdk: interstitial " + Quoted(place) + " shown");
    _onScreen = OnScreenAd{AdKind::Interstitial, place, 0, std::move(onClose), {}};
    return true;
}

bool LocalSdk::ShowRewarded(const std::string& place, std::function<void(bool)> onClose) {
    if (!CanShow("rewarded", place)) {
        if (onClose) onClose(false);
        return false;
    }
    Log::Info("sdk: rewarded " + Quoted(place) + " shown");
    _onScreen = OnScreenAd{AdKind::Rewarded, place, 0, {}, std::move(onClose)};
    return true;
}

std::optional<std::string> LocalSdk::RewardedOnScreen() const {
    if (_onScreen && _onScreen->kind == AdKind::Rewarded) return _onScreen->place;
    return std::nullopt;
}

std::optional<std::string> LocalSdk::InterstitialOnScreen() const {
    if (_onScreen && _onScreen->kind == AdKind::Interstitial) return _onScreen->place;
    return std::nullopt;
}

void LocalSdk::CloseRewarded(bool watchedToEnd) {
    // A late close, or one meant for the other kind of ad, does nothing.
    if (!_onScreen || _onScreen->kind != AdKind::Rewarded) return;
    if (auto closed = TakeOffScreen(watchedToEnd)) closed();
}

void LocalSdk::CloseInterstitial() {
    if (!_onScreen || _onScreen->kind != AdKind::Interstitial) return;
    if (auto closed = TakeOffScreen(false)) closed();
}

// Needs an ad on screen, which its callers check first. The slot is emptied before the callback is
// handed back, so a callback that shows the next ad finds it free.
std::function<void()> LocalSdk::TakeOffScreen(bool watchedToEnd) {
    OnScreenAd ad = std::move(*_onScreen);
    _onScreen.reset();
    if (ad.kind == AdKind::Interstitial) {
        Log::Info("sdk: interstitial " + Quoted(ad.place) + " closed");
        return std::move(ad.onInterstitialClose);
    }
    // Both the caller's word and the clock must agree: a 2 s video closed at 1.5 s with
    // watchedToEnd true earns nothing, while 1.9999995 s passes thanks to the slack.
    const bool earned = watchedToEnd && ad.elapsed + kTimeSlack >= _options.rewardedSeconds;
    Log::Info("sdk: rewarded " + Quoted(ad.place) +
              (earned ? " watched to the end" : " closed early, no reward"));
    // An empty handler must be returned as empty: wrapped in the lambda it would look callable and
    // throw std::bad_function_call when run.
    if (!ad.onRewardedClose) return {};
    return [onClose = std::move(ad.onRewardedClose), earned] { onClose(earned); };
}

// The time is the sum of Tick steps since Initialize, not wall time, so events tracked before that
// call carry 0.
void LocalSdk::Track(Json event) {
    event["time"] = _sinceInitialize;
    _analytics.Record(std::move(event));
}

void LocalSdk::TrackLevelStarted(int level) { Track({{"event", "level_started"}, {"level", level}}); }

void LocalSdk::TrackLevelCompleted(int level, int score) {
    Track({{"event", "level_completed"}, {"level", level}, {"score", score}});
}

void LocalSdk::TrackLevelFailed(int level, int score) {
    Track({{"event", "level_failed"}, {"level", level}, {"score", score}});
}

void LocalSdk::TrackSoftIncome(int amount, int total) {
    Track({{"event", "soft_income"}, {"amount", amount}, {"total", total}});
}

void LocalSdk::TrackSoftOutcome(int amount, int total) {
    Track({{"event", "soft_outcome"}, {"amount", amount}, {"total", total}});
}

void LocalSdk::TrackEvent(const std::string& name) { Track({{"event", name}}); }

void LocalSdk::TrackEvent(const std::string& name, int param) { Track({{"event", name}, {"param", param}}); }

void LocalSdk::TrackEvent(const std::string& name, const std::string& param) {
    Track({{"event", name}, {"param", param}});
}

void LocalSdk::TrackEvent(const std::string& name, int param1, int param2) {
    Track({{"event", name}, {"param1", param1}, {"param2", param2}});
}

void LocalSdk::TrackItem(const std::string& name) { Track({{"event", "item"}, {"name", name}}); }

void LocalSdk::ShowRateAppPopup() {
    ++_rateAppPopupCount;
    Log::Info("sdk: rate-app popup shown");
}

bool LocalSdk::ShowRateApp() {
    ++_rateAppCount;
    Log::Info("sdk: rate-app dialog shown");
    return true;
}

bool LocalSdk::ShowCustomRateApp() {
    ++_customRateAppCount;
    Log::Info("sdk: custom rate-app dialog shown");
    return true;
}

// An empty answer has two causes: start-up has not finished, or the options hold no answer.
std::optional<bool> LocalSdk::IsGdprApplicable() const {
    if (!_initialized) return std::nullopt;
    return _options.gdprApplicable;
}

// The check keeps a repeated call from logging again. Events recorded earlier stay in memory.
void LocalSdk::RevokeGdprConsent() {
    if (_analytics.IsStopped()) return;
    _analytics.Stop();
    Log::Info("sdk: data-processing consent revoked; analytics stopped");
}

}  // namespace engine
