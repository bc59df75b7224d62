#pragma once
#include <optional>
#include <string>
#include <vector>

namespace engine {

// The device's key-value store of strings that player progress is saved in.
// Implementations never throw out of these calls: a failure is logged and the call does the
// least surprising thing (a read gives the default, a write keeps the new value in memory only).
class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    virtual std::string GetString(const std::string& key, const std::string& defaultValue = "") = 0;
    // True when the value is durable: a crash right after it keeps the new value. False when the
    // store could not write it; reads still give the new value, and the store writes it later
    // (on a following write or at Flush) once it can.
    virtual bool SetString(const std::string& key, const std::string& value) = 0;
    virtual bool HasKey(const std::string& key) = 0;
    // True when the removal is durable, as for SetString.
    virtual bool DeleteKey(const std::string& key) = 0;
    // Every stored key, sorted.
    virtual std::vector<std::string> Keys() = 0;
    // Brings everything into its final on-disk form; called at shutdown and when the window loses focus.
    virtual void Flush() = 0;
    // Why saves are not reaching the disk, while some change is held in memory only; empty while
    // every acknowledged write is durable.
    virtual std::optional<std::string> SaveFailure() = 0;
    // True when the key is absent because the record it may have had could not be read back from
    // a damaged file, so a caller that expects it can name what was lost.
    virtual bool LostToDamage(const std::string& key) = 0;
};

}  // namespace engine
