#include "platform/ui/CanvasGroup.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"
#include "platform/ui/UIChanges.h"

namespace engine {
namespace {

// Calls visit on every enabled group of go and its ancestors, nearest first.
template <class F>
void ForEachGroupUpwards(const GameObject& go, F&& visit) {
    for (const Transform* t = &go.transform(); t; t = t->parent())
        for (const CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>())
            if (g->enabled()) visit(*g);
}

}  // namespace

void CanvasGroup::SetAlpha(float value) {
    value = Mathf::Clamp01(value);
    if (value == _alpha) return;
    _alpha = value;
    UIChanges::Mark();
}

// An enabled group fades what is under it; a disabled one does not.
void CanvasGroup::OnEnable() { UIChanges::Mark(); }
void CanvasGroup::OnDisable() { UIChanges::Mark(); }

float CanvasGroup::EffectiveAlpha() const {
    float a = _alpha;
    if (const Transform* parent = transform().parent()) a *= AlphaAt(parent->gameObject());
    // Other groups on the same object count too.
    for (const CanvasGroup* g : gameObject().GetComponents<CanvasGroup>())
        if (g != this && g->enabled()) a *= g->alpha();
    return a;
}

float CanvasGroup::AlphaAt(const GameObject& go) {
    float a = 1.f;
    ForEachGroupUpwards(go, [&](const CanvasGroup& g) { a *= g.alpha(); });
    return a;
}

bool CanvasGroup::InteractableAt(const GameObject& go) {
    bool ok = true;
    ForEachGroupUpwards(go, [&](const CanvasGroup& g) { ok = ok && g.interactable; });
    return ok;
}

}  // namespace engine
