/*
 * Three gates compare the stored level with a remote threshold, one counts inventory entries, and
 * two read remote flags.
 */
#include "ads/OstrelManager.h"

#include <algorithm>

#include "ads/OstrelGameConfig.h"
#include "common/ItemType.h"
#include "persistence/PlayerData.h"

namespace {

int StoredLevel() { return PlayerData::Instance().level.Value(); }

}  // namespace

bool OstrelManager::IsInterStartLevelEnded() {
    return StoredLevel() > OstrelGameConfig::Current().interStartLevel;
}

bool OstrelManager::IsRateAppPopup() { return StoredLevel() > OstrelGameConfig::Current().rateStartLevel; }

// Unlike the two level gates above, this one includes the threshold: with the default of 2,
// banners open at level 2, while interStartLevel 2 opens at level 3.
bool OstrelManager::IsShowBanner() { return StoredLevel() >= OstrelGameConfig::Current().bannerStartLevel; }

bool OstrelManager::IsNewElementReward() {
    const auto& items = PlayerData::Instance().inventory.Value();
    const auto elements = std::count_if(items.begin(), items.end(), [](const PlayerData::ItemSaveData& item) {
        return item.itemType == ItemType::Elements;
    });
    return elements >= OstrelGameConfig::Current().elementRewardStartFrom;
}

// Only exactly 1 turns the flag on; 2 or -1 counts as off.
bool OstrelManager::IsCancelElementEnabled() {
    return OstrelGameConfig::Current().isCancelElementEnabled == 1;
}

bool OstrelManager::IsUseElementsHud() { return OstrelGameConfig::Current().isUseElementsHud == 1; }
