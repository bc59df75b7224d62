#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/EElement.h"
#include "common/ESkin.h"
#include "common/ItemType.h"
#include "common/Singleton.h"
#include "persistence/JsonRecord.h"
#include "persistence/PlayerPrefsData.h"
#include "platform/core/DateTime.h"
#include "platform/core/Event.h"

// The one place the player's progress lives: one stored holder per key, built when the store
// becomes the registered instance. Callers change a holder and call its Save() themselves.
class PlayerData : public Singleton<PlayerData> {
public:
    struct AppInfo {
        std::string version;
        JSON_RECORD(AppInfo, version)
    };
    struct Settings {
        bool isSoundEnable = true;
        bool isVibrationEnable = true;
        JSON_RECORD(Settings, isSoundEnable, isVibrationEnable)
    };
    struct CharInfo {
        int levelHealth = 1;
        int levelDamage = 1;
        int levelAttackSpeed = 1;
        JSON_RECORD(CharInfo, levelHealth, levelDamage, levelAttackSpeed)
    };
    // Only the text is stored; dateTime is meaningful only when it was set in the same run.
    struct Date {
        engine::DateTime dateTime;
        std::string dateTimeString;
        static Date Default();
        friend void to_json(nlohmann::ordered_json& j, const Date& d) {
            j = {{"dateTimeString", d.dateTimeString}};
        }
        friend void from_json(const nlohmann::ordered_json& j, Date& d) {
            d = Date{};
            d.dateTimeString = j.value("dateTimeString", std::string());
        }
    };
    struct Element {
        bool showElement = false;
        JSON_RECORD(Element, showElement)
    };
    struct Skins {
        bool showSkins = false;
        JSON_RECORD(Skins, showSkins)
    };
    struct ItemSaveData {
        std::string id;
        bool isSelected = false;
        bool isEquipped = false;
        bool isRewarded = false;
        ItemType itemType = ItemType::Elements;
        JSON_RECORD(ItemSaveData, id, isSelected, isEquipped, isRewarded, itemType)
    };
    struct ItemsCategoryData {
        ItemType itemType = ItemType::Elements;
        int pointerPosition = 0;
        JSON_RECORD(ItemsCategoryData, itemType, pointerPosition)
    };
    struct GeneratorData {
        EElement element = EElement::Fire;
        int weight = 0;
        JSON_RECORD(GeneratorData, element, weight)
    };
    struct GeneratorCombinationData {
        std::vector<EElement> elements;
        JSON_RECORD(GeneratorCombinationData, elements)
    };

    // Holders in declaration order; SaveAll and ClearAll walk them in this order.
    PlayerPrefsData<AppInfo> appInfo;
    PlayerPrefsData<int> level;
    int Money() const { return _money.Value(); }
    PlayerPrefsData<int> moneyAmountReceived;
    PlayerPrefsData<Settings> settings;
    PlayerPrefsData<std::vector<ItemSaveData>> inventory;
    PlayerPrefsData<std::vector<ItemsCategoryData>> itemsCategoriesData;
    PlayerPrefsData<int> currentElement;
    PlayerPrefsData<Element> elementShow;
    PlayerPrefsData<Skins> skinsShow;
    PlayerPrefsData<int> spawnIndex;
    PlayerPrefsData<std::vector<ESkin>> enemiesList;
    PlayerPrefsData<int> currentSkin;
    PlayerPrefsData<float> enemyHealth;
    PlayerPrefsData<CharInfo> charInfo;
    PlayerPrefsData<Date> dateTimeReward;
    PlayerPrefsData<Date> dateTimeIncome;
    PlayerPrefsData<std::vector<GeneratorData>> generatorOpenedItems;
    PlayerPrefsData<std::vector<GeneratorData>> generatorUsedItems;
    PlayerPrefsData<std::vector<GeneratorCombinationData>> generatorCombinationItems;
    PlayerPrefsData<std::vector<GeneratorData>> bossGeneratorOpenedItems;
    PlayerPrefsData<std::vector<GeneratorData>> bossGeneratorUsedItems;
    PlayerPrefsData<std::vector<GeneratorCombinationData>> bossGeneratorCombinationItems;
    PlayerPrefsData<int> revivesCount;
    // A level's takings not yet banked (see StoreLevelMoney).
    PlayerPrefsData<int> unbankedLevelMoney;

    // Live only in memory; every start begins with these.
    bool pumpingEnabled = true;
    bool IncomeShow = false;

    // Adds value (which may be negative) to the balance and saves it.
    void SetMoney(int value);
    // Raised by SetMoney before the balance changes, with the change (negative when spent) and the
    // balance before it; analytics listens here. It belongs to the engine, not to one PlayerData,
    // so a listener made at start-up hears every store the game makes.
    static engine::Event<int, int>& MoneyChanged();
    int GetMoney() const { return _money.Value(); }
    // A level's takings (moneyAmountReceived as its end set them) are kept in the store until its
    // result screen banks them, so that a game stopped on that screen loses nothing: the next
    // start banks them. StoreLevelMoney keeps them as they stand, ForgetStoredLevelMoney drops
    // them once banked, and BankUnbankedLevelMoney banks what a stopped game left (false when there
    // was none, or it would take the balance past what it can hold, which is logged and dropped).
    void StoreLevelMoney();
    void ForgetStoredLevelMoney();
    bool BankUnbankedLevelMoney();
    PlayerPrefsData<int>& MoneyHolder() { return _money; }

    void SaveAll();
    void ClearAll();
    // Clears every key, builds fresh holders at their defaults and saves them all.
    static void ResetData();

protected:
    void Setup() override;

private:
    std::vector<IPlayerPrefsData*> Holders();

    PlayerPrefsData<int> _money;
};

// The inventory and the catalogue pointers keep their good records when others are damaged or
// hand-edited: each record is read on its own, and one of the wrong form, of an item type this
// build does not know, or repeating an item (a category) read before, is left out with a log line.
template <>
struct PrefsJson<std::vector<PlayerData::ItemSaveData>> {
    using List = std::vector<PlayerData::ItemSaveData>;
    static nlohmann::ordered_json Write(const List& value) { return nlohmann::ordered_json(value); }
    static List Read(const nlohmann::ordered_json& j);
    static std::string Text(const List& value) { return Write(value).dump(); }
};
template <>
struct PrefsJson<std::vector<PlayerData::ItemsCategoryData>> {
    using List = std::vector<PlayerData::ItemsCategoryData>;
    static nlohmann::ordered_json Write(const List& value) { return nlohmann::ordered_json(value); }
    static List Read(const nlohmann::ordered_json& j);
    static std::string Text(const List& value) { return Write(value).dump(); }
};
