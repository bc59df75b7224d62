#pragma once
#include <string>
#include <vector>

namespace engine {

// The device's key-value store of strings that player progress is saved in.
// Implementations never throw out of these calls: a failure is logged and the call does the
// least surprising thing (a read gives the default, a write leaves the old value in place).
class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    virtual std::string GetString(const std::string& key, const std::string& defaultValue = "") = 0;
    // The value is durable once this returns: a crash right after it keeps the new value.
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual bool HasKey(const std::string& key) = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    // Every stored key, sorted.
    virtual std::vector<std::string> Keys() = 0;
    // Brings everything into its final on-disk form; called at shutdown and when the window loses focus.
    virtual void Flush() = 0;
};

}  // namespace engine
