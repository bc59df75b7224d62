#pragma once
#include <functional>
#include <string>
#include <vector>

// The one way the game reaches the ad, analytics and remote-configuration SDK. Besides forwarding,
// it remembers which placement is on screen and reports rewarded videos closed without a reward.
class OstrelWrapper {
public:
    static bool IsInitialized();

    static void ShowBanner();
    static void HideBanner();
    // The caller's callback runs first when the ad closes, then the watching placement is cleared.
    // False when the SDK refused: nothing is shown and no callback will come.
    static bool ShowInterstitial(const std::string& place, std::function<void()> onCloseCallback = {});
    // The callback gets true only if the reward was earned; then the watching placement is cleared
    // and, without a reward, "rewarded_cancelled" is reported with the placement.
    static void ShowRewarded(const std::string& place, std::function<void(bool)> onCloseCallback = {});
    static bool isRewardedAvailable(const std::string& place);
    static bool isInterstitialAvailable(const std::string& key);

    static void TrackLevelStarted(int level);
    static void TrackLevelCompleted(int level, int score);
    static void TrackLevelFailed(int level, int score);
    // `total` is the balance before the change.
    static void TrackSoftIncome(int amount, int total);
    static void TrackSoftOutcome(int amount, int total);
    static void TrackEvent(const std::string& eventName);
    static void TrackEvent(const std::string& eventName, int param);
    static void TrackEvent(const std::string& eventName, const std::string& param);
    static void TrackEvent(const std::string& eventName, int param1, int param2);
    static void TrackItem(const std::string& name);

    static void ShowRateAppPopup();
    static bool ShowRateApp();
    static bool ShowCustomRateApp();

    // True only when the SDK knows the answer and it is yes.
    static bool isGdprApplicable();
    static void RevokeGdprConsent();

    static std::string GetLocalizedString(const std::string& key);
    static bool HasLocalizedString(const std::string& key);
    static std::vector<std::string> GetLocalizeKeys();

    static bool CheckOnDisabledAdd(const std::string& place);
    // False during the first AppStartSkipTime seconds of the run and before LastAddTime + AddTimeToSkip.
    static bool CheckAddSkip();

    // The wrapper's fields belong to the running engine, so each run (and each test) starts with
    // nothing on screen and the shipped list of disabled placements.
    static std::string& rewardedWatching();      // placement of the rewarded video on screen, or empty
    static std::string& interstitialWatching();  // placement of the interstitial on screen, or empty
    static std::vector<std::string>& DisabledAds();
    static float& LastAddTime();
    static float& AddTimeToSkip();

    static constexpr float DebugRewardTime = 2.f;
    static constexpr float DebugInterstitialTime = 1.f;
    static constexpr float AppStartSkipTime = 30.f;
    static constexpr float AfterAnyInterSkipTime = 35.f;
    static constexpr float AfterAnyRewardSkipTime = 35.f;

private:
    struct Fields;
    static Fields& State();
    static void OnInterstitialClosed(const std::function<void()>& onCloseCallback);
    static void OnRewardedClosed(const std::string& place, const std::function<void(bool)>& onCloseCallback,
                                 bool earned);
};
