/*
 * Follows one finger from touch down to lift and turns it into pointer, drag and click calls on
 * interface components. Update runs in the current system and feeds touch 0 to Press, Move and
 * Release. Press finds the graphic under the finger and stores which objects take the up, the drag
 * and the click; the later steps work with those rather than with whatever the finger is over by
 * then. A started drag clears the click target, and a cancelled release still sends pointer up and
 * end drag but no click.
 */
#include "platform/ui/UIEventSystem.h"

#include <glm/geometric.hpp>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/render/EnabledComponents.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"

namespace engine {
namespace {

// One enabled group with blocksRaycasts off, on the object or above it, is enough to let touches
// through; a group nearer the object cannot turn them back on.
bool BlocksRaycasts(const GameObject& go) {
    for (const Transform* t = &go.transform(); t; t = t->parent())
        for (const CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>())
            if (g->enabled() && !g->blocksRaycasts) return false;
    return true;
}

// The first enabled component implementing I on go or above it, and the object it is on.
template <class I>
I* FindHandler(GameObject* go, GameObject** owner = nullptr) {
    for (GameObject* o = go; o;
         o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr) {
        for (const auto& c : o->components()) {
            if (!c->IsAlive() || !c->enabled()) continue;
            if (I* h = dynamic_cast<I*>(c.get())) {
                if (owner) *owner = o;
                return h;
            }
        }
    }
    return nullptr;
}

// A button counts as a click handler as well.
GameObject* FindClickTarget(GameObject* go) {
    // Gives the object, not the component, so that Release can compare the target at the lift with
    // the one stored at the press.
    for (GameObject* o = go; o;
         o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr) {
        for (const auto& c : o->components()) {
            if (!c->IsAlive() || !c->enabled()) continue;
            if (dynamic_cast<Button*>(c.get()) || dynamic_cast<IPointerClickHandler*>(c.get())) return o;
        }
    }
    return nullptr;
}

}  // namespace

UIEventSystem* UIEventSystem::current() {
    const auto* systems = EnabledComponents<UIEventSystem>::Find();
    return systems ? systems->FindFirst([](UIEventSystem&) { return true; }) : nullptr;
}

void UIEventSystem::OnEnable() { EnabledComponents<UIEventSystem>::Of().Add(*this); }

// Walks the canvases and their graphics from last drawn to first, so the first hit is the topmost.
// A graphic that is passed over does not end the search, which goes on to what lies behind it.
Graphic* UIEventSystem::Raycast(const glm::vec2& screenPoint) {
    const std::vector<Canvas*> canvases = Canvas::RootCanvasesInDrawOrder();
    std::vector<Graphic*> graphics;
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas& canvas = **it;
        canvas.Refresh();
        graphics.clear();
        canvas.CollectGraphics(graphics);
        for (auto g = graphics.rbegin(); g != graphics.rend(); ++g) {
            Graphic& graphic = **g;
            if (!graphic.raycastTarget || !graphic.isActiveAndEnabled()) continue;
            const RectTransform* rt = graphic.rectTransform();
            if (!rt || !BlocksRaycasts(graphic.gameObject())) continue;
            glm::vec2 local;
            if (RectTransformUtility::ScreenPointToLocalPoint(*rt, canvas, screenPoint, local) &&
                graphic.HitTest(local))
                return &graphic;
        }
    }
    return nullptr;
}

void UIEventSystem::Update() {
    if (current() != this) return;
    // The interface answers the finger even where it covers the game.
    if (Input::rawTouchCount() == 0) {
        // The touch went away without an Ended phase: close the gesture at its last known place as
        // cancelled, so the handlers get their pointer up and nothing is clicked.
        if (_pressed) Release(_data.position, true);
        return;
    }
    const Touch t = Input::GetRawTouch(0);
    switch (t.phase) {
        case TouchPhase::Began:
            if (_pressed) Release(_data.position, true);
            Press(t.position);
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            if (_pressed) Move(t.position);
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            if (_pressed) Release(t.position, t.phase == TouchPhase::Canceled);
            break;
    }
}

// Leaves the list first, then ends an open gesture as cancelled, so a control held down is not
// left waiting for its pointer up.
void UIEventSystem::OnDisable() {
    if (auto* systems = EnabledComponents<UIEventSystem>::Find()) systems->Remove(*this);
    if (_pressed) Release(_data.position, true);
}

void UIEventSystem::Press(const glm::vec2& position) {
    // Set even when nothing is hit, so sliding onto a button later in the same touch does not
    // press it.
    _pressed = true;
    _data = PointerEventData{position, glm::vec2(0.f), position, false};
    Graphic* hit = Raycast(position);
    GameObject* target = hit ? &hit->gameObject() : nullptr;
    _pressTarget = target;
    _downHandler = nullptr;
    _clickHandler = nullptr;
    _dragHandler = nullptr;
    if (!target) return;
    GameObject* owner = nullptr;
    if (IPointerDownHandler* h = FindHandler<IPointerDownHandler>(target, &owner)) {
        _downHandler = owner;
        h->OnPointerDown(_data);
    }
    // Down, click and drag are looked up separately and may land on different objects: a button
    // inside a draggable list can take the click while the list takes the drag.
    _clickHandler = FindClickTarget(target);
    owner = nullptr;
    if (FindHandler<IDragHandler>(target, &owner) || FindHandler<IBeginDragHandler>(target, &owner))
        _dragHandler = owner;
}

void UIEventSystem::Move(const glm::vec2& position) {
    _data.delta = position - _data.position;
    _data.position = position;
    GameObject* drag = _dragHandler.get();
    if (!drag) return;
    if (!_data.dragging) {
        // Measured from the press point, not the last position, so slow movement adds up: with a
        // threshold of 10, two steps of 6 pixels the same way start the drag on the second.
        if (glm::length(position - _data.pressPosition) < dragThreshold) return;
        _data.dragging = true;
        // A drag takes the gesture: lifting the finger no longer clicks.
        _clickHandler = nullptr;
        if (IBeginDragHandler* h = FindHandler<IBeginDragHandler>(drag)) h->OnBeginDrag(_data);
    }
    // The step that starts a drag sends OnDrag too, right after OnBeginDrag. The Ref is read again
    // because that handler may have destroyed the object.
    if (GameObject* d = _dragHandler.get())
        if (IDragHandler* h = FindHandler<IDragHandler>(d)) h->OnDrag(_data);
}

void UIEventSystem::Release(const glm::vec2& position, bool cancelled) {
    _data.delta = position - _data.position;
    _data.position = position;
    // Cleared before the handlers run, so that one which disables this system does not make
    // OnDisable release a second time.
    _pressed = false;
    if (GameObject* down = _downHandler.get())
        if (IPointerUpHandler* h = FindHandler<IPointerUpHandler>(down)) h->OnPointerUp(_data);
    if (_data.dragging) {
        if (GameObject* d = _dragHandler.get())
            if (IEndDragHandler* h = FindHandler<IEndDragHandler>(d)) h->OnEndDrag(_data);
    }
    // Taken out before the fields are reset; null when a drag took the gesture or the object is
    // gone.
    GameObject* click = _clickHandler.get();
    _pressTarget = nullptr;
    _downHandler = nullptr;
    _clickHandler = nullptr;
    _dragHandler = nullptr;
    if (cancelled || !click) return;
    Graphic* hit = Raycast(position);
    // Compares click targets, not graphics: a press on a button's label and a lift on its icon
    // still click the button.
    if (!hit || FindClickTarget(&hit->gameObject()) != click) return;
    for (const auto& c : click->components()) {
        if (!c->IsAlive() || !c->enabled()) continue;
        if (auto* b = dynamic_cast<Button*>(c.get())) {
            b->Click();
            // One lift gives one click, to the first match in component order. Returning at once
            // also avoids walking on through a list the handler may have changed.
            return;
        }
        if (auto* h = dynamic_cast<IPointerClickHandler*>(c.get())) {
            h->OnPointerClick(_data);
            return;
        }
    }
}

}  // namespace engine
