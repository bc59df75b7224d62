#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

class Character;

// Pops up the amount of every blow the watched fighter takes as a number near it on screen, each
// at its own random scatter, gone after `time` seconds.
class CharDamageText : public engine::Component {
public:
    engine::Ref<Character> character;
    engine::Prefab textTemplate;  // a UI text, copied under the floating-text layer
    float time = 1.f;             // seconds a number stays
    float offsetRadius = 150.f;   // scatter radius, screen pixels

    void OnDamaged(float damage);
    // A blow or a health as shown: the nearest whole number, halves to the even one.
    static std::string WholeNumber(float value);

    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine RemoveAfter(engine::Ref<engine::GameObject> number, float seconds);

    // Numbers still on screen: they go when this component stops, rather than stay there for good.
    std::vector<engine::Ref<engine::GameObject>> _shown;
    bool _isListening = false;
};
