#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/store/SettingsStore.h"

namespace engine {

// Keeps values in memory only; what tests and tools use instead of a file.
class MemorySettingsStore : public SettingsStore {
public:
    std::string GetString(const std::string& key, const std::string& defaultValue = "") override;
    void SetString(const std::string& key, const std::string& value) override;
    bool HasKey(const std::string& key) override;
    void DeleteKey(const std::string& key) override;
    std::vector<std::string> Keys() override;
    void Flush() override {}

private:
    std::map<std::string, std::string> _values;
};

}  // namespace engine
