#pragma once
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerHandlers.h"

namespace engine {

class Graphic;

// Shows that a button is held: while the finger is down on it, its graphic is tinted and the
// element shrinks a little about its pivot, so a press is felt before the finger lifts. Both go
// back when the finger lifts (over the button or not) or the component is switched off. A button
// on the same object that cannot be pressed shows no press.
class PressedLook final : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    Ref<Graphic> target;  // null: the first graphic on this object
    glm::vec4 pressedTint{0.78f, 0.78f, 0.78f, 1.f};
    float pressedScale = 0.94f;

    bool IsPressed() const { return _pressed; }

    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void OnDisable() override;

private:
    Graphic* Target() const;
    void Release();

    bool _pressed = false;
    glm::vec3 _restScale{1.f};
};

}  // namespace engine
