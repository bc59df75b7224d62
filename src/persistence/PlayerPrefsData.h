#pragma once
#include <exception>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "persistence/IDataResolver.h"
#include "persistence/IPlayerPrefsData.h"
#include "persistence/PrefsJson.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Signal.h"
#include "platform/store/PlayerPrefs.h"

// One piece of progress that survives restarts: loaded once from the settings store when it is
// built, written back only by Save(). The stored record carries the version of the build that wrote
// it: {"m_Version":"1.4","m_Value":5}.
template <class T>
class PlayerPrefsData final : public IPlayerPrefsData {
public:
    // A holder not yet bound to a key; the store assigns real ones in its setup.
    PlayerPrefsData() = default;

    PlayerPrefsData(std::string key, T defaultValue)
        : m_Value(std::move(defaultValue)), m_Key(std::move(key)) {
        Load();
    }

    PlayerPrefsData(std::string key, IDataResolver* dataResolver)
        : m_Value(), m_Key(std::move(key)), m_DataResolver(dataResolver) {
        Load();
    }

    // Replacing a holder (the store's reset does) starts it with no subscribers.
    PlayerPrefsData(PlayerPrefsData&&) = default;
    PlayerPrefsData& operator=(PlayerPrefsData&& other) noexcept {
        m_Version = std::move(other.m_Version);
        m_Value = std::move(other.m_Value);
        m_Key = std::move(other.m_Key);
        m_DataResolver = other.m_DataResolver;
        OnSaved.Clear();
        OnChanged.Clear();
        return *this;
    }
    PlayerPrefsData(const PlayerPrefsData&) = delete;
    PlayerPrefsData& operator=(const PlayerPrefsData&) = delete;

    const T& Value() const { return m_Value; }
    void SetValue(T value) {
        m_Value = std::move(value);
        OnChanged.Invoke(m_Value);
    }
    operator const T&() const { return m_Value; }
    const std::string& Version() const { return m_Version; }
    const std::string& Key() const { return m_Key; }

    // The log line and OnSaved come only once the store has the value durably: a listener that
    // reports progress as kept must not hear of a save that the disk refused.
    bool Save() override {
        m_Version = engine::Application::version();
        nlohmann::ordered_json record;
        record["m_Version"] = m_Version;
        record["m_Value"] = PrefsJson<T>::Write(m_Value);
        if (!engine::PlayerPrefs::SetString(m_Key, record.dump())) return false;
        engine::Log::Info("Save:  v. " + m_Version + " " + m_Key + " = " + PrefsJson<T>::Text(m_Value));
        OnSaved.Invoke(m_Value);
        return true;
    }

    void Dispose() override {
        m_Value = T{};
        engine::PlayerPrefs::SetString(m_Key, "");
    }

    engine::Signal<PlayerPrefsData, T> OnSaved;
    engine::Signal<PlayerPrefsData, T> OnChanged;

private:
    void Load() {
        std::string data = engine::PlayerPrefs::GetString(m_Key, "");
        if (m_DataResolver) {
            std::string resolved;
            if (m_DataResolver->Resolve(data, resolved)) {
                engine::Log::Info("Resolved from: " + data + " to: " + resolved);
                data = std::move(resolved);
            }
        }
        if (data.empty()) {
            if (engine::PlayerPrefs::LostToDamage(m_Key))
                engine::Log::Error("stored value '" + m_Key +
                                   "' may have been lost to damage in the settings file; using its default");
            return;
        }
        // A damaged record must not lose the rest of the progress: keep the default and say so.
        std::string error;
        auto record = engine::JsonUtil::Parse(data, error);
        if (!record || !record->is_object() || !record->contains("m_Value")) {
            engine::Log::Error("stored value '" + m_Key + "' is damaged (" +
                               (error.empty() ? std::string("no m_Value member") : error) +
                               "); using its default");
            return;
        }
        try {
            m_Value = PrefsJson<T>::Read((*record)["m_Value"]);
        } catch (const std::exception& e) {
            engine::Log::Error("stored value '" + m_Key + "' has the wrong form (" + e.what() +
                               "); using its default");
        }
    }

    std::string m_Version;
    T m_Value{};
    std::string m_Key;
    IDataResolver* m_DataResolver = nullptr;
};
