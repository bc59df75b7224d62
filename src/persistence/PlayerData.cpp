/*
 * Binds each piece of progress to its key in the settings store, keeps the money balance and banks
 * level takings. Setup builds the holders, which load themselves as they are constructed; saving,
 * clearing and resetting the whole store then walk the one list that Holders returns. Level
 * takings go from moneyAmountReceived into unbankedLevelMoney, and from there into the balance
 * through SetMoney, unless they are forgotten first. The two list readers at the end run while the
 * inventory and category holders load, and drop bad records one at a time.
 */
#include "persistence/PlayerData.h"

#include <limits>
#include <string>
#include <unordered_set>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

// The text has to be filled here as well as the time, because to_json writes nothing else.
PlayerData::Date PlayerData::Date::Default() {
    Date d;
    d.dateTime = engine::DateTime::FromCivil(2021, 6, 20, 18, 30, 25);
    d.dateTimeString = d.dateTime.ToString();
    return d;
}

// Each holder reads its key as it is constructed and is then moved into place; the second argument
// stands when the key holds no usable record. The move clears the member's subscribers, so
// listeners on a holder must be added after this has run. The keys are part of the stored format:
// rename one and the progress saved under the old name is no longer found.
void PlayerData::Setup() {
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
    unbankedLevelMoney = PlayerPrefsData<int>("UnbankedLevelMoney", 0);
}

// A holder added to the class must be listed here too, or SaveAll, ClearAll and ResetData pass it
// by. The pointers lead into this object and are good only as long as it lives.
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
            &revivesCount,
            &unbankedLevelMoney};
}

// The argument is a change, not a new balance: with 100 held, SetMoney(-30) raises the event with
// (-30, 100) and stores 70. Zero raises no event but still saves.
void PlayerData::SetMoney(int value) {
    const int old = _money.Value();
    if (value != 0) MoneyChanged().Invoke(value, old);
    _money.SetValue(old + value);
    _money.Save();
}

// Overwrites what was kept before instead of adding to it, so a second call with the same takings
// changes nothing.
void PlayerData::StoreLevelMoney() {
    unbankedLevelMoney.SetValue(moneyAmountReceived.Value());
    unbankedLevelMoney.Save();
}

void PlayerData::ForgetStoredLevelMoney() {
    // Spares a write to the store when nothing is kept.
    if (unbankedLevelMoney.Value() == 0) return;
    unbankedLevelMoney.SetValue(0);
    unbankedLevelMoney.Save();
}

bool PlayerData::BankUnbankedLevelMoney() {
    const int unbanked = unbankedLevelMoney.Value();
    if (unbanked == 0) return false;
    // The room left is found by subtraction, since adding first could overflow a signed int; the
    // balance must be tested first, as the maximum less a negative number would overflow too. With
    // 2147483600 held the room is 47, so 47 is banked and 48 is dropped.
    const bool fits =
        unbanked > 0 && _money.Value() >= 0 && unbanked <= std::numeric_limits<int>::max() - _money.Value();
    if (fits) SetMoney(unbanked);
    // Cleared in both cases, so an amount that does not fit is not tried again at the next start.
    unbankedLevelMoney.SetValue(0);
    unbankedLevelMoney.Save();
    if (fits)
        engine::Log::Info("banked " + std::to_string(unbanked) +
                          " money of a level won before the game stopped");
    else
        engine::Log::Warning("dropped a stored level reward of " + std::to_string(unbanked) +
                             ": the balance cannot take it");
    return fits;
}

// Hub is local to this function, so the engine's entry for it can be reached only through here.
engine::Event<int, int>& PlayerData::MoneyChanged() {
    struct Hub {
        engine::Event<int, int> changed;
    };
    return engine::Engine::Current().State<Hub>().changed;
}

void PlayerData::SaveAll() {
    for (IPlayerPrefsData* h : Holders()) h->Save();
}

void PlayerData::ClearAll() {
    for (IPlayerPrefsData* h : Holders()) h->Dispose();
}

// The order matters: once ClearAll has wiped the stored records, the holders that Setup builds
// find nothing to load and take their defaults, which SaveAll then writes. With Setup first, the
// old values would be loaded again.
void PlayerData::ResetData() {
    PlayerData& data = Instance();
    data.ClearAll();
    data.Setup();
    data.SaveAll();
}

namespace {

// A new item type must be added here as well, or stored records that carry it are left out on
// loading.
bool IsItemType(ItemType type) { return type == ItemType::Elements || type == ItemType::Skins; }
std::string TypeProblem(ItemType type) {
    return IsItemType(type) ? std::string()
                            : "item type " + std::to_string(static_cast<int>(type)) + " is not known";
}

// A hand-edited list may hold any number of bad records: the log names the first few and counts the rest.
constexpr int kNamedDrops = 8;

// Reads a stored list record by record. `problem` says what is wrong with a record that read, or
// nothing; `key` is what two records may not share. Throws only when the value is not a list at
// all, which the holder reports.
template <class R, class Problem, class Key>
std::vector<R> ReadRecords(const nlohmann::ordered_json& j, const char* what, Problem problem, Key key,
                           const char* repeated) {
    if (!j.is_array()) throw nlohmann::json::type_error::create(302, "expected a list of records", &j);
    std::vector<R> out;
    std::unordered_set<std::string> seen;
    int dropped = 0;
    for (std::size_t i = 0; i < j.size(); ++i) {
        std::string why;
        R record{};
        try {
            // Caught just below, so an entry of the wrong shape costs only itself.
            if (!j[i].is_object()) throw nlohmann::json::type_error::create(302, "not a record", &j[i]);
            record = j[i].template get<R>();
            why = problem(record);
            // The key is noted only for a record with no other problem, so a bad record does not
            // block a later good one with the same key. Of two good ones the first is kept.
            if (why.empty() && !seen.insert(key(record)).second) why = repeated;
        } catch (const std::exception& e) {
            why = e.what();
        }
        if (why.empty()) {
            out.push_back(std::move(record));
        } else if (++dropped <= kNamedDrops) {
            engine::Log::Error(std::string("stored ") + what + " [" + std::to_string(i) +
                               "] left out: " + why);
        }
    }
    // With 11 bad records, 8 are named above and this line counts the other 3.
    if (dropped > kNamedDrops)
        engine::Log::Error(std::string("stored ") + what + "s: " + std::to_string(dropped - kNamedDrops) +
                           " more left out");
    return out;
}

}  // namespace

PrefsJson<std::vector<PlayerData::ItemSaveData>>::List PrefsJson<std::vector<PlayerData::ItemSaveData>>::Read(
    const nlohmann::ordered_json& j) {
    return ReadRecords<PlayerData::ItemSaveData>(
        j, "inventory record",
        [](const PlayerData::ItemSaveData& r) {
            return r.id.empty() ? std::string("it names no item") : TypeProblem(r.itemType);
        },
        [](const PlayerData::ItemSaveData& r) { return r.id; }, "its item is owned already");
}

// The item type's number serves as the key, so a category keeps at most one pointer, the first
// good one read.
PrefsJson<std::vector<PlayerData::ItemsCategoryData>>::List
PrefsJson<std::vector<PlayerData::ItemsCategoryData>>::Read(const nlohmann::ordered_json& j) {
    return ReadRecords<PlayerData::ItemsCategoryData>(
        j, "item pointer",
        [](const PlayerData::ItemsCategoryData& r) {
            if (r.pointerPosition < 0)
                return "the position " + std::to_string(r.pointerPosition) + " is negative";
            return TypeProblem(r.itemType);
        },
        [](const PlayerData::ItemsCategoryData& r) { return std::to_string(static_cast<int>(r.itemType)); },
        "its item type has a pointer already");
}
