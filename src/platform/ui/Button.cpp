#include "ui/Button.h"

#include "core/GameObject.h"
#include "ui/CanvasGroup.h"

namespace engine {

bool Button::IsInteractable() const {
    return IsAlive() && interactable && isActiveAndEnabled() && CanvasGroup::InteractableAt(gameObject());
}

bool Button::Click() {
    if (!IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

}  // namespace engine
