// Feeds arbitrary text to the stored-value holders as if the settings store had kept it: whatever
// a damaged or hostile record says, a holder must end with its default or a value it read, never
// a crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzWorld.h"
#include "persistence/PlayerData.h"
#include "persistence/PlayerPrefsData.h"

namespace {

const std::string kKey = "fuzzed";

template <class T>
void Decode(T defaultValue) {
    PlayerPrefsData<T> holder(kKey, std::move(defaultValue));
    // What was read must be writable again, as the next save will do.
    holder.Save();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& world = fuzz::FuzzWorld::Get();
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Each holder reads the fuzzed text afresh: a save by the one before replaced it.
    const auto decode = [&](auto defaultValue) {
        world.store.SetString(kKey, text);
        Decode(std::move(defaultValue));
    };
    decode(0);
    decode(0.f);
    decode(false);
    decode(std::string("default"));
    decode(PlayerData::AppInfo{});
    decode(PlayerData::Settings{});
    decode(PlayerData::CharInfo{});
    decode(PlayerData::Date::Default());
    decode(PlayerData::Element{});
    decode(PlayerData::Skins{});
    decode(std::vector<PlayerData::ItemSaveData>{});
    decode(std::vector<PlayerData::ItemsCategoryData>{});
    decode(std::vector<PlayerData::GeneratorData>{});
    decode(std::vector<PlayerData::GeneratorCombinationData>{});
    decode(std::vector<ESkin>{});
    return 0;
}
