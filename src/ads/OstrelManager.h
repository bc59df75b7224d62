#pragma once

// The ad placement names and the yes/no gates worked out from the remote settings and the player's
// progress. The gates read both afresh every time they are asked.
class OstrelManager {
public:
    static constexpr const char* InterLevelFail = "ad_interstitial_levelfail";
    static constexpr const char* InterLevelRestart = "ad_interstitial_levelrestart";
    static constexpr const char* InterLevelCompletedBefore = "ad_interstitial_levelcompletedbefore";
    static constexpr const char* InterLevelCompletedAfter = "ad_interstitial_levelcompletedafter";
    static constexpr const char* RewardAddElement = "ad_rewarded_addelement";
    static constexpr const char* RewardAddSkin = "ad_rewarded_addskin";
    static constexpr const char* RewardUnlockSkin = "ad_rewarded_unlockskin";
    static constexpr const char* RewardPumpingDamage = "ad_rewarded_pumpingdamage";
    static constexpr const char* RewardPumpingHealth = "ad_rewarded_pumpinghealth";
    static constexpr const char* RewardMultiplyMoney = "ad_rewarded_multiplymoney";
    static constexpr const char* RewardOfflineIncomeMult = "ad_rewarded_offlineincomemult";
    static constexpr const char* RewardRevive = "ad_rewarded_revive";
    static constexpr const char* RewardElementBoost = "ad_rewarded_elementboost";

    // Stored level > interStartLevel.
    static bool IsInterStartLevelEnded();
    // Stored level > rateStartLevel.
    static bool IsRateAppPopup();
    // Stored level >= bannerStartLevel.
    static bool IsShowBanner();
    // Owned element items (skins do not count) >= elementRewardStartFrom.
    static bool IsNewElementReward();
    static bool IsCancelElementEnabled();
    static bool IsUseElementsHud();
};
