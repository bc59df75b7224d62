#pragma once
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
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void Flush();
};

}  // namespace engine
