/*
 * Lays out a subtree in one call: it gathers the enabled layout groups under a root into one list,
 * then runs four passes over it, backwards where children must report first and forwards where
 * parents must place first.
 */
#include "platform/ui/LayoutGroup.h"

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace engine {
namespace {

// Depth first, parents before children, active objects only.
void Collect(GameObject& go, std::vector<LayoutGroup*>& out) {
    if (!go.activeInHierarchy()) return;
    for (LayoutGroup* g : go.GetComponents<LayoutGroup>())
        if (g->enabled()) out.push_back(g);
    for (Transform* child : go.transform().children()) Collect(child->gameObject(), out);
}

}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& root) {
    std::vector<LayoutGroup*> groups;
    Collect(root.gameObject(), groups);
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) (*it)->CalculateLayoutInputHorizontal();
    for (LayoutGroup* g : groups) g->SetLayoutHorizontal();
    // Starts only after every horizontal set, so a group can work out its height from widths
    // already settled.
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) (*it)->CalculateLayoutInputVertical();
    for (LayoutGroup* g : groups) g->SetLayoutVertical();
}

}  // namespace engine
