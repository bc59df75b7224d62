/*
 * Keeps a count of outstanding hides per element kind and switches the game object of each
 * registered element to match. Elements join the shared list in Awake and leave it in OnDestroy.
 * SetActive changes the counts first and only then asks each element's IsActive, so the answer
 * already reflects the new count. List and counts are reached through State(), which fills in the
 * two counted kinds on first use.
 */
#include "panels/HudManager.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

HudManager::Huds& HudManager::State() {
    Huds& huds = engine::Engine::Current().State<Huds>();
    if (!huds.isMade) {
        huds.isMade = true;
        huds.hudBlocks = {{EHudType::GamePlay, 0}, {EHudType::Menu, 0}};
    }
    return huds;
}

bool HudManager::IsActive() const {
    const Huds& huds = State();
    const auto block = huds.hudBlocks.find(hudType);
    // All has no entry in the map, so the lookup fails and such an element counts as active.
    return block == huds.hudBlocks.end() || block->second == 0;
}

void HudManager::SetActive(EHudType type, bool newActive) {
    Huds& huds = State();
    const std::vector<EHudType> kinds =
        type == EHudType::All ? std::vector<EHudType>{EHudType::Menu, EHudType::GamePlay} : std::vector{type};
    for (EHudType kind : kinds) {
        const auto block = huds.hudBlocks.find(kind);
        if (block == huds.hudBlocks.end()) continue;
        // Two hides raise a count from 0 to 2, two releases bring it back to 0, and a third
        // release is held at 0.
        block->second = newActive ? std::max(0, block->second - 1) : block->second + 1;
    }
    // A copy: showing an element may wake one that joins the list.
    const std::vector<engine::Ref<HudManager>> elements = huds.levelHuds;
    for (const engine::Ref<HudManager>& element : elements)
        if (HudManager* hud = element.get()) hud->gameObject().SetActive(hud->IsActive());
}

// Only the counts change here; the elements keep their present look until the next SetActive walks
// the list.
void HudManager::ResetBlocks() { State().hudBlocks = {{EHudType::GamePlay, 0}, {EHudType::Menu, 0}}; }

int HudManager::Blocks(EHudType type) {
    const Huds& huds = State();
    const auto block = huds.hudBlocks.find(type);
    return block == huds.hudBlocks.end() ? 0 : block->second;
}

void HudManager::Awake() { State().levelHuds.emplace_back(this); }

void HudManager::OnDestroy() {
    auto& list = State().levelHuds;
    // References whose element is already gone are swept out along with this one.
    list.erase(
        std::remove_if(list.begin(), list.end(),
                       [this](const engine::Ref<HudManager>& hud) { return !hud || hud.get() == this; }),
        list.end());
}
