/*
 * Decides which skin the boss wears and moves the player towards the next skin with each boss
 * beaten. GetCurrentEnemySkin and NextEnemy both rely on IsNewSkinNext, which adds this level's
 * pieces to the stored total, so the skin shown and the skin won agree while the stored level,
 * pieces and skin pointer stay unchanged between the two calls. Those values and the rotation live
 * outside this object, which keeps just its settings and a log flag.
 */
#include "combat/EnemiesListManager.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "ads/OstrelGameConfig.h"
#include "combat/NewSkinReward.h"
#include "inventory/ItemDataSkins.h"
#include "inventory/ItemsManager.h"
#include "inventory/PlayerInventory.h"
#include "persistence/PlayerData.h"
#include "platform/core/Log.h"

namespace {
// Pieces per win are counted towards 100 whatever maxPieces says.
int PiecesFor(int levels) { return static_cast<int>(std::ceil(100.f / static_cast<float>(levels))); }
}  // namespace

const EnemiesListSetup* EnemiesListManager::EnemiesListSetups() {
    if (enemiesListSetups.empty()) return nullptr;
    const int variant = OstrelGameConfig::Current().enemiesListVariant;
    // The sign is tested before the cast, since a negative variant would turn into a huge index.
    // With three setups, 0 to 2 pick their own, while 3 or -1 falls through to the last.
    if (variant >= 0 && variant < static_cast<int>(enemiesListSetups.size()))
        return enemiesListSetups[static_cast<std::size_t>(variant)].get();
    if (!_toldOfVariant) {
        _toldOfVariant = true;
        engine::Log::Info("EnemiesListManager: enemiesListVariant " + std::to_string(variant) +
                          " names no roster variant; the last of " +
                          std::to_string(enemiesListSetups.size()) + " is used");
    }
    return enemiesListSetups.back().get();
}

std::optional<ESkin> EnemiesListManager::NextSkinOnPointer() const {
    const auto item = ItemsManager::Instance().GetItemOnPointer(ItemType::Skins);
    // The cast gives null for a missing item and for one of another type, so both end as empty.
    if (const auto* skin = dynamic_cast<const ItemDataSkins*>(item.get())) return skin->Skin();
    return std::nullopt;
}

bool EnemiesListManager::IsNewSkinNext() {
    if (PlayerData::Instance().currentSkin.Value() + GetPiecesPerLevel() < maxPieces) return false;
    return NextSkinOnPointer().has_value();
}

int EnemiesListManager::GetPiecesPerLevel() {
    const EnemiesListSetup* setup = EnemiesListSetups();
    // Without a table (or with a broken one the content check refuses) every win is a whole skin.
    if (!setup || setup->LevelsToNewSkin().empty()) return PiecesFor(1);
    const std::vector<int>& table = setup->LevelsToNewSkin();
    // With a table of 2 and 3, levels 1 and 2 give 50 pieces a win. Level 3 starts at 2, drops to
    // 0 past the first entry and gives 34, rounded up so that three wins reach 102 and not 99.
    long long v = static_cast<long long>(PlayerData::Instance().level.Value()) - 1;
    for (int entry : table) {
        if (entry <= 0) return PiecesFor(1);
        if (v < entry) return PiecesFor(entry);
        v -= entry;
    }
    // Past the table's end the last pace goes on; the loop has already ruled out a zero here.
    return PiecesFor(table.back());
}

void EnemiesListManager::Initiate() {
    std::vector<ESkin> skins = PlayerInventory::Instance().GetAllSkins();
    std::erase_if(skins, [this](ESkin skin) {
        return std::find(excludeSkins.begin(), excludeSkins.end(), skin) != excludeSkins.end();
    });
    auto& list = PlayerData::Instance().enemiesList;
    std::vector<ESkin> rotation = list.Value();
    if (!skins.empty()) {
        rotation.insert(rotation.end(), skins.begin(), skins.end());
    } else if (const auto next = NextSkinOnPointer()) {
        rotation.push_back(*next);
    }
    list.SetValue(std::move(rotation));
    list.Save();
}

ESkin EnemiesListManager::GetCurrentEnemySkin() {
    if (PlayerData::Instance().enemiesList.Value().empty()) Initiate();
    if (IsNewSkinNext())
        if (const auto next = NextSkinOnPointer()) return *next;
    const std::vector<ESkin>& rotation = PlayerData::Instance().enemiesList.Value();
    // Only a player with nothing but excluded skins and a catalogue with none left gets here.
    return rotation.empty() ? ESkin::Hero : rotation.front();
}

void EnemiesListManager::NextEnemy(std::function<void()> callBack) {
    const bool isNewSkin = IsNewSkinNext();
    // Taken now: the offer may be answered at once, and granting moves the pointer past this skin.
    std::optional<ESkin> newSkin;
    if (isNewSkin) newSkin = NextSkinOnPointer();
    AddItemPieces(std::move(callBack));
    auto& list = PlayerData::Instance().enemiesList;
    std::vector<ESkin> rotation = list.Value();
    if (newSkin) {
        // The new skin queues last and the front stays put, because that boss has not had its turn
        // in this fight.
        rotation.push_back(*newSkin);
    } else if (!rotation.empty()) {
        std::rotate(rotation.begin(), rotation.begin() + 1, rotation.end());
    }
    list.SetValue(std::move(rotation));
    list.Save();
}

void EnemiesListManager::AddItemPieces(std::function<void()> callBack) {
    // Asked before the pieces are added: from 0 at 50 a win, asking afterwards would count 50 + 50
    // and give the skin one win early.
    const bool isNewSkin = IsNewSkinNext();
    auto& pieces = PlayerData::Instance().currentSkin;
    pieces.SetValue(pieces.Value() + GetPiecesPerLevel());
    if (!isNewSkin) {
        pieces.Save();
        if (callBack) callBack();
        return;
    }
    // The answer may come after this level's manager is gone: it touches only stored values.
    NewSkinReward::Show([callBack = std::move(callBack)](bool byAdvert) {
        PlayerData& data = PlayerData::Instance();
        auto shown = data.skinsShow.Value();
        shown.showSkins = true;
        data.skinsShow.SetValue(shown);
        data.skinsShow.Save();
        // Until the answer comes, the completed total is set but not saved; the save below stores
        // the reset one.
        data.currentSkin.SetValue(0);
        PlayerInventory::Instance().AddSkinOnPoint(!byAdvert);
        data.currentSkin.Save();
        if (callBack) callBack();
    });
}
