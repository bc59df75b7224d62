/*
 * Forwards settings calls to the store that the running engine's state points at. Each call looks
 * the pointer up again through TheStore, so a change of engine or store takes effect on the next
 * call. The pointer is not owned, so the store must outlive its use here or be detached first.
 */
#include "platform/store/PlayerPrefs.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace engine {
namespace {

struct CurrentStore {
    SettingsStore* store = nullptr;
};

SettingsStore* TheStore() {
    if (!Engine::HasCurrent()) return nullptr;
    // A missing entry and an entry holding null both come out as no store.
    const CurrentStore* current = Engine::Current().FindState<CurrentStore>();
    return current ? current->store : nullptr;
}

void DropWrite(const char* what, const std::string& key) {
    Log::Error(std::string("PlayerPrefs.") + what + "(\"" + key + "\") dropped: no settings store is set");
}

}  // namespace

void PlayerPrefs::SetStore(SettingsStore* store) {
    if (Engine::HasCurrent()) {
        // Null is accepted and detaches the store; later calls then take their no-store path.
        Engine::Current().State<CurrentStore>().store = store;
    } else if (store) {
        // Detaching with no engine running stays silent, as there is nothing to clear.
        Log::Error("PlayerPrefs.SetStore ignored: no engine is running to keep the store");
    }
}

SettingsStore* PlayerPrefs::Store() { return TheStore(); }

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    SettingsStore* store = TheStore();
    return store ? store->GetString(key, defaultValue) : defaultValue;
}

bool PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    if (SettingsStore* store = TheStore()) return store->SetString(key, value);
    DropWrite("SetString", key);
    return false;
}

bool PlayerPrefs::HasKey(const std::string& key) {
    SettingsStore* store = TheStore();
    return store && store->HasKey(key);
}

bool PlayerPrefs::DeleteKey(const std::string& key) {
    if (SettingsStore* store = TheStore()) return store->DeleteKey(key);
    DropWrite("DeleteKey", key);
    return false;
}

void PlayerPrefs::Flush() {
    // Nothing is logged without a store: SetString and DeleteKey already reported each dropped
    // write.
    if (SettingsStore* store = TheStore()) store->Flush();
}

bool PlayerPrefs::LostToDamage(const std::string& key) {
    SettingsStore* store = TheStore();
    return store && store->LostToDamage(key);
}

std::optional<std::string> PlayerPrefs::SaveFailure() {
    SettingsStore* store = TheStore();
    return store ? store->SaveFailure() : std::nullopt;
}

}  // namespace engine
