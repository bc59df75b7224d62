#pragma once
#include "platform/core/Component.h"
#include "platform/core/Signal.h"

namespace engine {

// A pressable interface element. A press reaches onClick only while the button can take it.
class Button final : public Component {
public:
    Signal<Button> onClick;
    bool interactable = true;

    // Interactable, enabled, on an active object, and no enclosing canvas group locks it.
    bool IsInteractable() const;
    // What a pointer press on the button does; returns whether onClick was raised.
    bool Click();
};

}  // namespace engine
