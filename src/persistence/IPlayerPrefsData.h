#pragma once

// The type-independent face of a stored value, so the store can save or clear every holder.
class IPlayerPrefsData {
public:
    virtual ~IPlayerPrefsData() = default;
    virtual void Save() = 0;
    virtual void Dispose() = 0;
};
