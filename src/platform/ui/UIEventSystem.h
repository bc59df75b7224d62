#pragma once
#include <glm/vec2.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerHandlers.h"

namespace engine {

class Graphic;

// Sends the first touch to the interface. A press goes to the topmost raycast target under it: the
// highest canvas by sort order, and in it the element drawn last. The element (or the nearest parent
// that handles it) gets pointer down; lifting the finger over the same element clicks it — a Button
// through Click(), or an IPointerClickHandler — unless the finger dragged further than
// dragThreshold first, in which case the drag handlers got the movement instead.
// Only the first enabled event system, in creation order, acts.
class UIEventSystem final : public Component {
public:
    float dragThreshold = 10.f;  // pixels

    static UIEventSystem* current();
    // The topmost raycast target at a screen point, or null.
    static Graphic* Raycast(const glm::vec2& screenPoint);
    // Whether the touch that is down now began over a raycast target.
    bool IsPointerOverGameObject() const { return _pressed && _pressTarget; }

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    void Press(const glm::vec2& position);
    void Move(const glm::vec2& position);
    void Release(const glm::vec2& position, bool cancelled);

    bool _pressed = false;
    Ref<GameObject> _pressTarget;  // the raycast target that took the press
    Ref<GameObject> _downHandler;
    Ref<GameObject> _clickHandler;  // where a release would click
    Ref<GameObject> _dragHandler;
    PointerEventData _data;
};

}  // namespace engine
