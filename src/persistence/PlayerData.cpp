/*
 * Ties each saved field to a storage key and a default, and saves or clears them as one set. Setup
 * builds the holders, Holders lists them through their common interface, and SaveAll and ClearAll
 * walk that list. Money changes take their own path through SetMoney, which announces and saves
 * them at once.
 */
#include "persistence/PlayerData.h"

#include "platform/core/Application.h"
#include "platform/core/Engine.h"

PlayerData::Date PlayerData::Date::Default() {
    Date d;
    d.dateTime = engine::DateTime::FromCivil(2021, 6, 20, 18, 30, 25);
    // Made from the same dateTime, so the text and the value of the default agree.
    d.dateTimeString = d.dateTime.ToString();
    return d;
}

void PlayerData::Setup() {
    // The first argument is the key the value is stored under; changing its spelling would leave
    // an existing saved value unread.
    level = PlayerPrefsData<int>("level", 1);
    _money = PlayerPrefsData<int>("Money", 0);
    appInfo = PlayerPrefsData<AppInfo>("AppInfo", AppInfo{engine::Application::version()});
    settings = PlayerPrefsData<Settings>("Settings", Settings{});
    moneyAmountReceived = PlayerPrefsData<int>("moneyAmountReceived", 0);
    inventory = PlayerPrefsData<std::vector<ItemSaveData>>("Inventory", {});
    itemsCategoriesData = PlayerPrefsData<std::vector<ItemsCategoryData>>("ItemsCategoriesData", {});
    currentElement = PlayerPrefsData<int>("CurrentElement", 0);
    spawnIndex = PlayerPrefsData<int>("SpawnIndex", 0);
    enemyHealth = PlayerPrefsData<float>("EnemyHealth", 0.f);
    charInfo = PlayerPrefsData<CharInfo>("CharInfo", CharInfo{});
    dateTimeReward = PlayerPrefsData<Date>("DateTimeReward", Date::Default());
    dateTimeIncome = PlayerPrefsData<Date>("DateTimeIncome", Date::Default());
    elementShow = PlayerPrefsData<Element>("ShowElement", Element{});
    skinsShow = PlayerPrefsData<Skins>("ShowSkins", Skins{});
    enemiesList = PlayerPrefsData<std::vector<ESkin>>("EnemiesList", {});
    currentSkin = PlayerPrefsData<int>("CurrentSkin", 0);
    generatorOpenedItems = PlayerPrefsData<std::vector<GeneratorData>>("GeneratorOpenedItems", {});
    generatorUsedItems = PlayerPrefsData<std::vector<GeneratorData>>("GeneratorUsedItems", {});
    generatorCombinationItems =
        PlayerPrefsData<std::vector<GeneratorCombinationData>>("GeneratorCombinationItems", {});
    bossGeneratorOpenedItems = PlayerPrefsData<std::vector<GeneratorData>>("BossGeneratorOpenedItems", {});
    bossGeneratorUsedItems = PlayerPrefsData<std::vector<GeneratorData>>("BossGeneratorUsedItems", {});
    bossGeneratorCombinationItems =
        PlayerPrefsData<std::vector<GeneratorCombinationData>>("BossGeneratorCombinationItems", {});
    revivesCount = PlayerPrefsData<int>("RevivesCount", 0);
}

// A field added in Setup must be listed here too, or SaveAll and ClearAll pass over it. The
// pointers lead into this object, so they must not outlive it.
std::vector<IPlayerPrefsData*> PlayerData::Holders() {
    return {&appInfo,
            &level,
            &_money,
            &moneyAmountReceived,
            &settings,
            &inventory,
            &itemsCategoriesData,
            &currentElement,
            &elementShow,
            &skinsShow,
            &spawnIndex,
            &enemiesList,
            &currentSkin,
            &enemyHealth,
            &charInfo,
            &dateTimeReward,
            &dateTimeIncome,
            &generatorOpenedItems,
            &generatorUsedItems,
            &generatorCombinationItems,
            &bossGeneratorOpenedItems,
            &bossGeneratorUsedItems,
            &bossGeneratorCombinationItems,
            &revivesCount};
}

void PlayerData::SetMoney(int value) {
    const int old = _money.Value();
    // The argument is an amount to add, not a new balance: with 100 held, 50 raises the event with
    // (50, 100) and then stores 150. Listeners run before the balance changes. Zero raises no
    // event but still saves.
    if (value != 0) MoneyChanged().Invoke(value, old);
    _money.SetValue(old + value);
    _money.Save();
}

engine::Event<int, int>& PlayerData::MoneyChanged() {
    struct Hub {
        engine::Event<int, int> changed;
    };
    // Hub serves as the key to the engine's state, so every call under one engine reaches the same
    // event.
    return engine::Engine::Current().State<Hub>().changed;
}

void PlayerData::SaveAll() {
    for (IPlayerPrefsData* h : Holders()) h->Save();
}

void PlayerData::ClearAll() {
    for (IPlayerPrefsData* h : Holders()) h->Dispose();
}

void PlayerData::ResetData() {
    PlayerData& data = Instance();
    // Clearing comes first because Setup replaces the holders; the last step then saves the new
    // ones.
    data.ClearAll();
    data.Setup();
    data.SaveAll();
}
