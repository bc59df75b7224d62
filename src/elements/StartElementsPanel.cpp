/*
 * Fills the level-start icons once from the generator's targets, using the library's HUD sprites.
 * With the cancel element enabled the whole panel is hidden instead. The generator must have dealt
 * the level before this Start runs.
 */
#include "elements/StartElementsPanel.h"

#include "ads/OstrelManager.h"
#include "elements/ElementGenerator.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "visuals/ElementsLibrary.h"

void StartElementsPanel::Start() {
    if (OstrelManager::IsCancelElementEnabled()) {
        gameObject().SetActive(false);
        return;
    }
    ElementGenerator* generator = ElementGenerator::Instance();
    if (!generator) return;
    const std::vector<EElement> targets = generator->TargetElements();
    // Hidden before the layout rebuild below, so a single icon is laid out without a gap for the
    // second.
    if (targets.size() == 1 && secondIcon) secondIcon->gameObject().SetActive(false);
    ElementsLibrary* library = ElementsLibrary::Instance();
    ElementData data;
    if (!targets.empty() && firstIcon && library && library->TryGetElementSetup(targets[0], data))
        firstIcon->SetSprite(data.elementHudIcon);
    // Only the first two targets have icons. A failed lookup leaves the icon's sprite as it was.
    if (targets.size() > 1 && secondIcon && library && library->TryGetElementSetup(targets[1], data))
        secondIcon->SetSprite(data.elementHudIcon);
    if (layer) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*layer);
}
