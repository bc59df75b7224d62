#pragma once

// Something that shows one amount from 0 to 1 (an effect's strength, a look's growth).
class IAmount {
public:
    virtual ~IAmount() = default;
    virtual float Amount() const = 0;
    virtual void SetAmount(float value) = 0;
};
