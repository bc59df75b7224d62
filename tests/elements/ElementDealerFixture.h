/*
 * Lets a test deal elements without a scene or saved data. A test fills in plain values, and the
 * dealer made from them reads those values through callbacks at the moment it asks. The helpers at
 * the end shorten slot lists and reduce dealt slots to their elements for comparison.
 */
#pragma once
#include <map>
#include <optional>
#include <vector>

#include "elements/ElementDealer.h"

namespace test {

// Everything one dealing reads, as plain values a test sets.
struct DealInputs {
    using History = ElementDealer::History;
    using Combinations = ElementDealer::Combinations;

    ElementGeneratorSetup setup;
    std::vector<EElement> owned;
    // Left unset, it stands for a level without a sequence, which deals no slots.
    std::optional<std::vector<GenerationInfo>> slots;
    std::map<EElement, ELayerType> layers;  // an element missing here has no catalogue entry
    bool cancel = false;
    // Index 0 is the ordinary level's list and index 1 the boss's, since a bool picks the entry.
    History opened[2], used[2];
    Combinations combinations[2];

    // The callbacks capture this object's address, so it must stay in place and outlive the
    // dealer. Later changes to its fields are visible to later reads.
    ElementDealer::Sources Sources() {
        ElementDealer::Sources s;
        s.setup = [this] { return &setup; };
        s.ownedElements = [this] { return owned; };
        s.currentSlots = [this] { return slots; };
        s.layerOf = [this](EElement e) -> std::optional<ELayerType> {
            const auto it = layers.find(e);
            return it == layers.end() ? std::nullopt : std::optional<ELayerType>(it->second);
        };
        s.cancelEnabled = [this] { return cancel; };
        s.openedItems = [this](bool boss) { return opened[boss]; };
        s.usedItems = [this](bool boss) { return used[boss]; };
        s.combinationItems = [this](bool boss) { return combinations[boss]; };
        return s;
    }
    ElementDealer Dealer(std::int32_t seed) { return ElementDealer(seed, Sources()); }
};

// None leaves the slot to the draw; another element is forced into it.
inline GenerationInfo Target(EElement forced = EElement::None) { return {true, forced}; }
inline GenerationInfo Obstacle(EElement forced = EElement::None) { return {false, forced}; }

inline std::vector<EElement> ElementsOf(const ElementSlots& slots) {
    std::vector<EElement> out;
    for (const ElementSlot& s : slots) out.push_back(s->element);
    return out;
}

}  // namespace test
