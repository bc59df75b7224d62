#pragma once

// The type-independent face of a stored value, so the store can save or clear every holder.
class IPlayerPrefsData {
public:
    virtual ~IPlayerPrefsData() = default;
    // True when the value reached the disk; false leaves it held in memory by the store.
    virtual bool Save() = 0;
    virtual void Dispose() = 0;
};
