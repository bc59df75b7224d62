#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/store/SettingsStore.h"

namespace engine {

// Keeps values in memory only; what tests and tools use instead of a file. It can be told to
// refuse writes the way a full or read-only disk does, so that callers' handling of a failed save
// can be exercised without one.
class MemorySettingsStore : public SettingsStore {
public:
    std::string GetString(const std::string& key, const std::string& defaultValue = "") override;
    bool SetString(const std::string& key, const std::string& value) override;
    bool HasKey(const std::string& key) override;
    bool DeleteKey(const std::string& key) override;
    std::vector<std::string> Keys() override;
    // Where a refused write is retried, as the file store does: once writes are accepted again.
    void Flush() override;
    std::optional<std::string> SaveFailure() override;
    bool LostToDamage(const std::string&) override { return false; }

    // Until AcceptWrites, every write keeps its value readable but reports that it did not persist.
    void RefuseWrites(std::string reason) { _refusal = std::move(reason); }
    void AcceptWrites() { _refusal.reset(); }

private:
    std::map<std::string, std::string> _values;
    std::optional<std::string> _refusal;
    bool _unsaved = false;  // a write was refused and no accepted one has followed yet
};

}  // namespace engine
