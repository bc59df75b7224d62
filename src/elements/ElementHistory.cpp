/*
 * Moves two rest-and-insist lists and a list of known target sets forward, editing the caller's
 * vectors in place and keeping no state of its own. Open starts an element's mandatory period, and
 * CountDownAndRecord shortens it after levels that showed the element as a target. An element
 * still in that period is kept out of the used list, so its rest begins only once the period is
 * over.
 */
#include "elements/ElementHistory.h"

#include <algorithm>

namespace {

using GeneratorData = ElementHistory::GeneratorData;

// The pointer goes into the vector, so it must not be kept across a push_back or an erase.
const GeneratorData* Find(const std::vector<GeneratorData>& list, EElement element) {
    const auto it = std::find_if(list.begin(), list.end(),
                                 [element](const GeneratorData& r) { return r.element == element; });
    return it == list.end() ? nullptr : &*it;
}

bool IsShownTarget(const ElementSlots& slots, EElement element) {
    return std::any_of(slots.begin(), slots.end(),
                       [element](const ElementSlot& s) { return s && s->isTarget && s->element == element; });
}

}  // namespace

void ElementHistory::UpdateElementWeights(std::vector<GeneratorData>& collection, const GeneratorData& data) {
    const auto it = std::find_if(collection.begin(), collection.end(),
                                 [&data](const GeneratorData& r) { return r.element == data.element; });
    if (it == collection.end())
        collection.push_back(data);
    else
        *it = data;
}

void ElementHistory::Open(std::vector<GeneratorData>& opened, EElement element,
                          const ElementGeneratorSetup& setup) {
    UpdateElementWeights(opened, GeneratorData{element, setup.NewElementMandatoryLevels()});
}

void ElementHistory::CountDownAndRecord(std::vector<GeneratorData>& used, std::vector<GeneratorData>& opened,
                                        const ElementSlots& slots, const ElementGeneratorSetup& setup,
                                        bool cancelEnabled) {
    // Counting down first lets an element the level showed start its rest at the full weight.
    for (GeneratorData& record : used) --record.weight;
    std::erase_if(used, [](const GeneratorData& r) { return r.weight <= 0; });
    // Only being shown as a target uses up the period: with a setting of 2, levels without the
    // element leave it at 2.
    for (GeneratorData& record : opened)
        if (IsShownTarget(slots, record.element)) --record.weight;
    // Erasing before the slots are recorded lets an element whose period ends now start its rest
    // in this same call.
    std::erase_if(opened, [](const GeneratorData& r) { return r.weight <= 0; });

    for (const ElementSlot& slot : slots) {
        if (!slot) continue;
        const EElement element = slot->element;
        // A slot nothing could fill showed no element, and None must not rest.
        if (element == EElement::None) continue;
        if (cancelEnabled && element == setup.CancelElement()) continue;
        // An element in its mandatory period does not rest.
        if (Find(opened, element)) continue;
        int weight = setup.UsedWeightTarget();
        if (!slot->isTarget) {
            const GeneratorData* existing = Find(used, element);
            // A lesser showing never shortens a rest: with 3 left and UsedWeight 1 it stays 3,
            // whereas a target slot sets its full weight outright.
            weight = existing ? std::max(setup.UsedWeight(), existing->weight) : setup.UsedWeight();
        }
        UpdateElementWeights(used, GeneratorData{element, weight});
    }
}

void ElementHistory::RecordCombination(std::vector<GeneratorCombinationData>& combinations,
                                       const ElementSlots& runSlots, bool shouldClear) {
    // This return comes before the clearing too, so a short run also forgets nothing.
    if (runSlots.size() <= 1) return;
    std::vector<EElement> targets;
    for (const ElementSlot& slot : runSlots)
        if (slot && slot->isTarget) targets.push_back(slot->element);
    if (shouldClear && runSlots.front()) {
        const EElement first = runSlots.front()->element;
        std::erase_if(combinations, [first](const GeneratorCombinationData& c) {
            return std::find(c.elements.begin(), c.elements.end(), first) != c.elements.end();
        });
    }
    // Sorting makes the comparison ignore slot order: targets dealt as B, A match a stored A, B.
    std::sort(targets.begin(), targets.end());
    const bool known =
        std::any_of(combinations.begin(), combinations.end(),
                    [&targets](const GeneratorCombinationData& c) { return c.elements == targets; });
    if (!known) combinations.push_back(GeneratorCombinationData{targets});
}
