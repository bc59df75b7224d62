/*
 * Keeps settings in a map where every write lands at once; a refusal set by RefuseWrites changes
 * only what is reported about persistence, never what reads return.
 */
#include "platform/store/MemorySettingsStore.h"

namespace engine {

std::string MemorySettingsStore::GetString(const std::string& key, const std::string& defaultValue) {
    auto it = _values.find(key);
    return it == _values.end() ? defaultValue : it->second;
}

bool MemorySettingsStore::SetString(const std::string& key, const std::string& value) {
    _values[key] = value;
    // The flag follows the latest write alone: refuse, set a, accept, set b leaves it false, so a
    // counts as saved too.
    _unsaved = _refusal.has_value();
    return !_unsaved;
}

bool MemorySettingsStore::HasKey(const std::string& key) { return _values.contains(key); }

bool MemorySettingsStore::DeleteKey(const std::string& key) {
    _values.erase(key);
    _unsaved = _refusal.has_value();
    return !_unsaved;
}

std::vector<std::string> MemorySettingsStore::Keys() {
    std::vector<std::string> keys;
    keys.reserve(_values.size());
    for (const auto& [key, value] : _values) keys.push_back(key);
    return keys;
}

void MemorySettingsStore::Flush() {
    if (!_refusal) _unsaved = false;
}

std::optional<std::string> MemorySettingsStore::SaveFailure() {
    if (!_unsaved) return std::nullopt;
    // The refusal can already be lifted while the flag still stands, until the next write or
    // Flush.
    return _refusal ? _refusal : std::optional<std::string>("writes were refused");
}

}  // namespace engine
