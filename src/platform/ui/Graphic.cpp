/*
 * Gives interface elements their default drawing, colour and hit behaviour. Setters and enabling
 * or disabling only mark the interface as changed; geometry and colour are worked out on demand
 * when PopulateMesh is called. Both it and HitTest treat an element without a RectTransform as
 * absent.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIChanges.h"

namespace engine {

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Canvas* Graphic::canvas() const { return gameObject().GetComponentInParent<Canvas>(); }

void Graphic::SetColor(const glm::vec4& value) {
    if (_color == value) return;
    _color = value;
    Changed();
}

void Graphic::SetTint(const glm::vec4& value) {
    if (_tint == value) return;
    _tint = value;
    Changed();
}

void Graphic::Changed() { UIChanges::Mark(); }
void Graphic::OnEnable() { UIChanges::Mark(); }
void Graphic::OnDisable() { UIChanges::Mark(); }

glm::vec4 Graphic::EffectiveColor() const {
    glm::vec4 c = _color * _tint;
    // Group alpha scales only the alpha channel: colour alpha 0.5, tint 1 and a group at 0.5 give
    // 0.25.
    c.a *= CanvasGroup::AlphaAt(gameObject());
    return c;
}

void Graphic::PopulateMesh(UIMesh& mesh) const {
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    const Rect r = rt->rect();
    mesh.AddQuad(r.min(), r.max(), {0.f, 0.f}, {1.f, 1.f}, EffectiveColor());
}

bool Graphic::HitTest(const glm::vec2& localPoint) const {
    const RectTransform* rt = rectTransform();
    return rt && rt->rect().Contains(localPoint);
}

}  // namespace engine
