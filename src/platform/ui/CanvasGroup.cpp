#include "platform/ui/CanvasGroup.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"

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

void CanvasGroup::SetAlpha(float value) { _alpha = Mathf::Clamp01(value); }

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
