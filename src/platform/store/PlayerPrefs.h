#pragma once
#include <optional>
#include <string>

#include "platform/store/SettingsStore.h"

namespace engine {

// The settings store that game code reads and writes through, kept by the running engine so a new
// engine starts with none. The front end sets the store once its engine runs; tests set a
// MemorySettingsStore. The facade does not own the store. With no store set (or no engine running),
// reads give the default and writes are dropped with an error line.
class PlayerPrefs {
public:
    static void SetStore(SettingsStore* store);
    static SettingsStore* Store();

    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    // True when the write is durable (see SettingsStore::SetString); false with no store.
    static bool SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static bool DeleteKey(const std::string& key);
    static void Flush();
    // Why saves are not reaching the disk right now, for a notice the player can see; empty while
    // saves work (and with no store, where every write already logs its own error).
    static std::optional<std::string> SaveFailure();
    static bool LostToDamage(const std::string& key);
};

}  // namespace engine
