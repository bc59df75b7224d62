/*
 * Prints, as one line of JSON, the elements a level would deal for the save in a data folder. Run
 * loads the content, copies the save into a temporary folder, opens that copy as the current
 * PlayerPrefs store, checks the stored records, and then builds a dealer and deals. The checks and
 * the dealing read through that shared store, so it has to be set before either of them. Whatever
 * goes wrong on the way becomes a message on stderr and exit code 1.
 */
#include "app/ElementPreview.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <nlohmann/json.hpp>
#include <system_error>

#include "elements/ElementGenerator.h"
#include "elements/ElementNames.h"
#include "inventory/ItemsManager.h"
#include "persistence/PlayerData.h"
#include "persistence/PrefsJson.h"
#include "platform/content/InputLimits.h"
#include "platform/content/Looks.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/JsonUtil.h"
#include "platform/store/MemorySettingsStore.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/SqliteSettingsStore.h"
#include "scenes/ElementsFactory.h"
#include "scenes/ItemsFactory.h"
#include "scenes/LevelSequenceFile.h"
#include "visuals/ElementsLibrary.h"

namespace {

namespace fs = std::filesystem;

// The save of a data folder copied into a folder of its own, so that opening it (which may
// salvage a damaged file or fold in its journal) never touches the player's. No folder when there
// is no save.
class SaveCopy {
public:
    explicit SaveCopy(const fs::path& dataDir) {
        std::error_code ec;
        if (!fs::is_regular_file(dataDir / "prefs.db", ec)) return;
        // mkdtemp overwrites the six X characters in place, so it needs a writable string, which
        // afterwards holds the name of the folder it made.
        std::string pattern = (fs::temp_directory_path(ec) / "stormstride-preview-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            error = "cannot make a folder to read a copy of the save in";
            return;
        }
        dir = pattern;
        // SQLite can keep recent commits in the -wal file until they are folded into the database,
        // so prefs.db alone could show an older save. The empty suffix stands for prefs.db itself;
        // a side file that does not exist is skipped.
        for (const char* suffix : {"", "-wal", "-shm"}) {
            const fs::path from = dataDir / (std::string("prefs.db") + suffix);
            if (!fs::exists(from, ec)) continue;
            fs::copy_file(from, dir / from.filename(), ec);
            // By now dir is set, so the destructor also removes a half-finished copy.
            if (ec) {
                error = from.string() + ": cannot be read (" + ec.message() + ")";
                return;
            }
        }
    }
    ~SaveCopy() {
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }
    // Two objects owning one folder would let the first one destroyed delete it under the other.
    SaveCopy(const SaveCopy&) = delete;
    SaveCopy& operator=(const SaveCopy&) = delete;

    // The store moved the copy aside as damaged when it opened it.
    bool MovedAside() const {
        std::error_code ec;
        // Comparing rfind from position 0 with 0 is a prefix test: "prefs.db.damaged-1" matches,
        // "prefs.db" does not.
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
            if (it->path().filename().string().rfind("prefs.db.damaged-", 0) == 0) return true;
        return false;
    }

    // Empty with no error means there is no save. After a failed copy both fields are set, so
    // check error before using dir.
    fs::path dir;
    std::string error;
};

// The returned 1 is the exit code, so a caller can report and leave in one statement.
int Refuse(const std::string& message) {
    std::fprintf(stderr, "stormstride: --preview-elements: %s\n", message.c_str());
    return 1;
}

using Json = nlohmann::ordered_json;
using GeneratorData = PlayerData::GeneratorData;
using GeneratorCombinationData = PlayerData::GeneratorCombinationData;

// Each slot is dereferenced, so none may be null. Starting from an array makes an empty list print
// as [] instead of null.
Json Slots(const ElementSlots& slots) {
    Json out = Json::array();
    for (const ElementSlot& slot : slots)
        out.push_back({{"element", std::string(ElementNames::Name(slot->element))},
                       {"isTarget", slot->isTarget},
                       {"targetLevel", slot->targetLevel}});
    return out;
}

// What a stored record holds, read as the game reads it; empty when nothing is stored.
template <class T>
bool ReadStored(const std::string& key, std::optional<T>& out, std::vector<std::string>& errors) {
    // True means the record is usable, and `out` stays empty if nothing was stored. False means
    // that one line was added to `errors`.
    const std::string text = engine::PlayerPrefs::GetString(key, "");
    const std::string name = "stored value '" + key + "'";
    if (text.empty()) {
        // An absent key and a lost one both read as an empty string; this question tells a new
        // player's missing record from a damaged one.
        if (engine::PlayerPrefs::LostToDamage(key)) {
            errors.push_back(name + " was lost to damage in the settings file");
            return false;
        }
        return true;
    }
    std::string error;
    const auto record = engine::JsonUtil::Parse(text, error);
    // The value sits inside an object under m_Value. Text that parses but lacks that shape, such
    // as a bare 5, leaves no parser message, so the report says the member is missing.
    if (!record || !record->is_object() || !record->contains("m_Value")) {
        errors.push_back(name + " is damaged (" + (error.empty() ? std::string("no m_Value member") : error) +
                         ")");
        return false;
    }
    // The reader throws when a value has an unexpected type. Catching it here turns that into one
    // more line, so the remaining keys still get checked.
    try {
        out = PrefsJson<T>::Read((*record)["m_Value"]);
    } catch (const std::exception& e) {
        errors.push_back(name + " has the wrong form (" + engine::InputLimits::Excerpt(e.what(), 160) + ")");
        return false;
    }
    return true;
}

bool CheckElement(const std::string& key, std::size_t index, EElement element,
                  std::vector<std::string>& errors) {
    // None is ruled out separately, because a stored history entry has to name a real element.
    if (ElementNames::IsValid(element) && element != EElement::None) return true;
    errors.push_back("stored value '" + key + "' [" + std::to_string(index) + "] names element " +
                     std::to_string(static_cast<int>(element)) + ", which does not exist");
    return false;
}

bool CheckHistory(const std::string& key, std::vector<std::string>& errors) {
    std::optional<std::vector<GeneratorData>> list;
    if (!ReadStored(key, list, errors)) return false;
    // CheckElement stands to the left of && in the loop so that it runs for every entry. With ok
    // first, the checks would stop at the first bad one.
    bool ok = true;
    if (list)
        for (std::size_t i = 0; i < list->size(); ++i)
            ok = CheckElement(key, i, (*list)[i].element, errors) && ok;
    return ok;
}

bool CheckCombinations(const std::string& key, std::vector<std::string>& errors) {
    std::optional<std::vector<GeneratorCombinationData>> list;
    if (!ReadStored(key, list, errors)) return false;
    // The index reported is the combination's, not the element's place within it: two bad elements
    // in the third combination both give [2].
    bool ok = true;
    if (list)
        for (std::size_t i = 0; i < list->size(); ++i)
            for (EElement element : (*list)[i].elements) ok = CheckElement(key, i, element, errors) && ok;
    return ok;
}

}  // namespace

ElementPreview::Deal ElementPreview::DealLevel(int level, std::string scene, ElementDealer& dealer) {
    Deal deal;
    deal.level = level;
    deal.scene = std::move(scene);
    // Called for its effect, with the result dropped: the run has to be dealt before its targets
    // can be ordered. Ordering renumbers the slots, so the data is read again for deal.run below.
    dealer.LevelElementsData();
    deal.pair = dealer.GetElementsOrderedByLayer(dealer.TargetElements());
    // The order itself is not kept; the call has to come before the boss's slots are read, so that
    // they show the numbering it leaves.
    dealer.GetElementsOrderedByLayer(dealer.BossElements());
    deal.run = dealer.LevelElementsData();
    deal.boss = dealer.BossElementsData();
    return deal;
}

std::string ElementPreview::ToJson(const Deal& deal) {
    Json out;
    out["level"] = deal.level;
    out["scene"] = deal.scene;
    out["run"] = Slots(deal.run);
    out["boss"] = Slots(deal.boss);
    Json pair = Json::array();
    for (EElement element : deal.pair) pair.push_back(std::string(ElementNames::Name(element)));
    out["pair"] = std::move(pair);
    // Without an indent argument dump() writes no line breaks, and ordered_json keeps the members
    // in the order they were added.
    return out.dump();
}

bool ElementPreview::CheckSave(std::vector<std::string>& errors) {
    // The caller's list may already hold lines, so success means that this call added none.
    const std::size_t before = errors.size();
    std::optional<int> level;
    // A level that was never stored passes; a stored 0 is reported.
    if (ReadStored("level", level, errors) && level && *level < 1)
        errors.push_back("stored value 'level' is " + std::to_string(*level) + "; levels start at 1");
    std::optional<std::vector<PlayerData::ItemSaveData>> inventory;
    // The parsed inventory is not used: reading it is the check, and a failure shows in the count
    // of errors.
    ReadStored("Inventory", inventory, errors);
    for (const char* key :
         {"GeneratorOpenedItems", "GeneratorUsedItems", "BossGeneratorOpenedItems", "BossGeneratorUsedItems"})
        CheckHistory(key, errors);
    for (const char* key : {"GeneratorCombinationItems", "BossGeneratorCombinationItems"})
        CheckCombinations(key, errors);
    return errors.size() == before;
}

int ElementPreview::Run(const std::filesystem::path& content, const std::filesystem::path& dataDir,
                        int level) {
    if (level < 1) return Refuse("levels start at 1, not " + std::to_string(level));

    auto setup = std::make_shared<ElementGeneratorSetup>();
    auto sequence = std::make_shared<LevelSequenceSetup>();
    LevelSequenceFile::Levels levels;
    ItemsFactory::Catalogue items;
    std::string error;
    // The loads stop at the first failure, whose message is the one in `error`. The save has not
    // been touched yet.
    if (!ElementGeneratorSetup::Load(content, *setup, error) ||
        !LevelSequenceFile::Load(content, *sequence, levels, error) ||
        !ItemsFactory::Load(content / ItemsFactory::File, items, error, false))
        return Refuse(error);

    // Declared before the store, so it is destroyed after it: the database is closed before its
    // folder is deleted.
    SaveCopy copy(dataDir);
    if (!copy.error.empty()) return Refuse(copy.error);

    engine::Engine engine;
    engine::LogCapture quiet;  // the store's and the holders' own lines stay out of the printout
    engine::MemorySettingsStore fresh;
    std::unique_ptr<engine::SqliteSettingsStore> saved;
    if (!copy.dir.empty()) {
        saved = engine::SqliteSettingsStore::Open(copy.dir);
        // Opening can succeed with a fresh, empty store after a damaged file was moved aside, so a
        // non-null store alone does not prove the save was read.
        if (!saved || copy.MovedAside())
            return Refuse((dataDir / "prefs.db").string() +
                          " is damaged: the game would set it aside and start afresh");
    }
    // With no save the empty memory store is used, and the deal is a new player's. The cast gives
    // both branches of the conditional one pointer type.
    engine::PlayerPrefs::SetStore(saved ? static_cast<engine::SettingsStore*>(saved.get()) : &fresh);
    std::vector<std::string> problems;
    if (!CheckSave(problems)) {
        // Refuse is used here just to print, one line for each problem, so that a single run shows
        // them all.
        for (const std::string& problem : problems) Refuse((dataDir / "prefs.db").string() + ": " + problem);
        return 1;
    }

    std::vector<std::string> errors;
    engine::Looks& looks = engine.State<engine::Looks>();
    looks.Load(content, errors);
    auto catalogue = ElementsFactory::LoadCatalogue(content, looks, errors);
    if (!errors.empty()) return Refuse(errors.front());

    // The persistent managers the dealing reads, over the copy: what they store goes nowhere.
    ItemsFactory::Place(std::move(items));
    engine::GameObject::Create("ElementsLibrary").AddComponent<ElementsLibrary>().elementsDataSetup =
        catalogue;
    const LevelSetup* setupOfLevel = sequence->GetLevel(level);
    if (!setupOfLevel) return Refuse("the level sequence has no levels");
    const std::vector<GenerationInfo> slots = setupOfLevel->GenerationInfos();
    // The lambda holds its own shared_ptr, so the setup lives as long as the dealer's sources do.
    ElementDealer::Sources sources = ElementGenerator::GameSources([setup] { return setup.get(); });
    // Replaces the game's own source of slots with those of the level asked for, copied into the
    // lambda.
    sources.currentSlots = [slots] { return std::optional<std::vector<GenerationInfo>>(slots); };
    ElementDealer dealer(level, std::move(sources));
    const Deal deal = DealLevel(level, setupOfLevel->SceneName(), dealer);
    std::printf("%s\n", ToJson(deal).c_str());
    return 0;
}
