#include "platform/store/MemorySettingsStore.h"

namespace engine {

std::string MemorySettingsStore::GetString(const std::string& key, const std::string& defaultValue) {
    auto it = _values.find(key);
    return it == _values.end() ? defaultValue : it->second;
}

void MemorySettingsStore::SetString(const std::string& key, const std::string& value) {
    _values[key] = value;
}

bool MemorySettingsStore::HasKey(const std::string& key) { return _values.contains(key); }

void MemorySettingsStore::DeleteKey(const std::string& key) { _values.erase(key); }

std::vector<std::string> MemorySettingsStore::Keys() {
    std::vector<std::string> keys;
    keys.reserve(_values.size());
    for (const auto& [key, value] : _values) keys.push_back(key);
    return keys;
}

}  // namespace engine
