#pragma once
#include <string>

#include "platform/store/SettingsStore.h"

namespace engine {

// The process-wide settings store that game code reads and writes through.
// The front end sets the store at start-up; tests set a MemorySettingsStore. The facade does not
// own the store. With no store set, reads give the default and writes are dropped with an error line.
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
