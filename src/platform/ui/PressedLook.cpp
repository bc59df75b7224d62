/*
 * Shrinks and tints an element on pointer down and undoes both through Release, which lifting and
 * disabling share. _pressed pairs the two: Release does nothing without an earlier press.
 */
#include "platform/ui/PressedLook.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"

namespace engine {

Graphic* PressedLook::Target() const {
    if (Graphic* g = target.get()) return g;
    return GetComponent<Graphic>();
}

void PressedLook::OnPointerDown(const PointerEventData&) {
    // A second press before release would save the already shrunken scale as the resting one.
    if (_pressed) return;
    if (const Button* button = GetComponent<Button>(); button && !button->IsInteractable()) return;
    _pressed = true;
    _restScale = transform().localScale();
    transform().SetLocalScale(_restScale * pressedScale);
    if (Graphic* g = Target()) g->SetTint(pressedTint);
}

void PressedLook::OnPointerUp(const PointerEventData&) { Release(); }

void PressedLook::OnDisable() { Release(); }

void PressedLook::Release() {
    if (!_pressed) return;
    _pressed = false;
    transform().SetLocalScale(_restScale);
    if (Graphic* g = Target()) g->SetTint(glm::vec4(1.f));
}

}  // namespace engine
