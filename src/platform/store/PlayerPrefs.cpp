#include "platform/store/PlayerPrefs.h"

#include "platform/core/Log.h"

namespace engine {
namespace {

SettingsStore* g_store = nullptr;

void DropWrite(const char* what, const std::string& key) {
    Log::Error(std::string("PlayerPrefs.") + what + "(\"" + key + "\") dropped: no settings store is set");
}

}  // namespace

void PlayerPrefs::SetStore(SettingsStore* store) { g_store = store; }

SettingsStore* PlayerPrefs::Store() { return g_store; }

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    return g_store ? g_store->GetString(key, defaultValue) : defaultValue;
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    if (g_store)
        g_store->SetString(key, value);
    else
        DropWrite("SetString", key);
}

bool PlayerPrefs::HasKey(const std::string& key) { return g_store && g_store->HasKey(key); }

void PlayerPrefs::DeleteKey(const std::string& key) {
    if (g_store)
        g_store->DeleteKey(key);
    else
        DropWrite("DeleteKey", key);
}

void PlayerPrefs::Flush() {
    if (g_store) g_store->Flush();
}

}  // namespace engine
