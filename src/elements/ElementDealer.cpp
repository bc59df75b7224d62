/*
 * Fills a level's slots from the owned elements: fresh ones go first, used ones serve as
 * fallbacks, and stored combinations and layer groups limit which targets appear together. The run
 * and the boss share one generation routine, which reads the history through the sources and draws
 * from one random stream. Results are cached on first request. The boss's deal asks for the run's
 * slots before it draws, because it leaves out the run's targets and a fixed order of draws keeps
 * a seed repeatable.
 */
#include "elements/ElementDealer.h"

#include <algorithm>
#include <map>
#include <utility>

namespace {

using GeneratorData = ElementDealer::GeneratorData;

bool Contains(const std::vector<EElement>& list, EElement element) {
    return std::find(list.begin(), list.end(), element) != list.end();
}

void RemoveAll(std::vector<EElement>& pool, EElement element) { std::erase(pool, element); }

void RemoveRecords(std::vector<GeneratorData>& queue, EElement element) {
    std::erase_if(queue, [element](const GeneratorData& r) { return r.element == element; });
}

ElementSlot MakeSlot(EElement element, bool isTarget, int targetLevel) {
    return std::make_shared<ElementSpawnerSetupData>(element, isTarget, targetLevel);
}

}  // namespace

ElementDealer::ElementDealer(std::int32_t seed, Sources sources)
    : _sources(std::move(sources)), _random(seed) {}

const ElementGeneratorSetup& ElementDealer::Setup() const {
    const ElementGeneratorSetup* setup = _sources.setup ? _sources.setup() : nullptr;
    return setup ? *setup : _defaultSetup;
}

std::vector<EElement>& ElementDealer::AvailableElements() {
    if (!_availableElements)
        _availableElements = _sources.ownedElements ? _sources.ownedElements() : std::vector<EElement>{};
    return *_availableElements;
}

// An empty deal is cached too: asking before the level has slots to offer fixes the run as empty
// for this dealer's lifetime.
const ElementSlots& ElementDealer::LevelElementsData() {
    if (!_levelElementsData) {
        // The cached list itself goes in: what the run's dealing leaves of it is what stays cached.
        ElementSlots slots = GenerateLevelElements(AvailableElements(), false, nullptr);
        _levelElementsData = std::move(slots);
    }
    return *_levelElementsData;
}

std::vector<EElement> ElementDealer::TargetElements() {
    std::vector<EElement> targets;
    for (const ElementSlot& slot : LevelElementsData())
        if (slot->isTarget) targets.push_back(slot->element);
    return targets;
}

const ElementSlots& ElementDealer::BossElementsData() {
    if (!_bossElementsData) {
        // The run's deal eats from the cached list, so the owned elements are read afresh. The
        // boss works on a copy: if the loop below triggers the run's deal, that shrinks only the
        // cache.
        _availableElements.reset();
        std::vector<EElement> working = AvailableElements();
        for (const ElementSlot& slot : LevelElementsData())
            if (slot->isTarget) RemoveAll(working, slot->element);
        // Drawn even when one candidate is left, so the random stream moves on equally in either
        // case. With a factor of 0.3, a draw of 0.25 gives two elements if at least two candidates
        // remain; 0.4 gives one.
        const double chance = _random.NextDouble();
        std::size_t count = 1;
        if (chance <= Setup().TwoElementsFactor() && working.size() >= 2) count = 2;
        const std::vector<GenerationInfo> infos(count, GenerationInfo{true, EElement::None});
        ElementSlots slots = GenerateLevelElements(working, true, &infos);
        _bossElementsData = std::move(slots);
    }
    return *_bossElementsData;
}

std::vector<EElement> ElementDealer::BossElements() {
    std::vector<EElement> elements;
    for (const ElementSlot& slot : BossElementsData()) elements.push_back(slot->element);
    return elements;
}

std::vector<EElement> ElementDealer::GetElementsOrderedByLayer(const std::vector<EElement>& elements) {
    std::vector<EElement> list = elements;
    if (list.size() <= 1) return list;
    std::vector<ELayerType> layers;
    for (EElement element : list) {
        const auto layer = LayerOf(element);
        if (!layer) break;
        layers.push_back(*layer);
    }
    // Without a layer for every element the order stays as given; the numbering still follows it.
    if (layers.size() == list.size()) {
        const auto lit = std::find(layers.begin(), layers.end(), ELayerType::Lit);
        if (lit != layers.end()) {
            const auto at = list.begin() + (lit - layers.begin());
            // Moves just the lit element and keeps the others in order: A, B, Lit, C becomes Lit,
            // A, B, C.
            std::rotate(list.begin(), at, at + 1);
        }
    }
    const ElementSlots& slots = LevelElementsData();
    int position = 1;
    for (EElement element : list) {
        // The slots are shared objects, so every holder sees the new number. An element without a
        // slot still uses up its position.
        const auto slot = std::find_if(slots.begin(), slots.end(),
                                       [element](const ElementSlot& s) { return s->element == element; });
        if (slot != slots.end()) (*slot)->targetLevel = position;
        ++position;
    }
    return list;
}

ElementSlots ElementDealer::GenerateLevelElements(std::vector<EElement>& pool, bool isBoss,
                                                  const std::vector<GenerationInfo>* generationInfos) {
    std::optional<std::vector<GenerationInfo>> current;
    if (!generationInfos) {
        if (_sources.currentSlots) current = _sources.currentSlots();
        if (!current) return {};
        generationInfos = &*current;
    }
    const std::vector<GenerationInfo>& infos = *generationInfos;
    const ElementGeneratorSetup& setup = Setup();
    const std::size_t count = infos.size();
    ElementSlots slots(count);

    History used = _sources.usedItems ? _sources.usedItems(isBoss) : History{};
    History opened = _sources.openedItems ? _sources.openedItems(isBoss) : History{};
    // Ascending weight is what GetRandomElementType relies on: it takes the front record's weight
    // as the lowest. Opened records run the other way, so the heaviest claims a target slot first.
    std::stable_sort(used.begin(), used.end(),
                     [](const GeneratorData& a, const GeneratorData& b) { return a.weight < b.weight; });
    std::stable_sort(opened.begin(), opened.end(),
                     [](const GeneratorData& a, const GeneratorData& b) { return a.weight > b.weight; });
    const auto notInPool = [&pool](const GeneratorData& r) { return !Contains(pool, r.element); };
    std::erase_if(used, notInPool);
    std::erase_if(opened, notInPool);

    // Layer groups only when every candidate has a layer: a gap would make the rule misjudge.
    std::map<ELayerType, std::vector<EElement>> groups;
    {
        std::vector<ELayerType> layers;
        for (EElement element : pool) {
            const auto layer = LayerOf(element);
            if (!layer) break;
            layers.push_back(*layer);
        }
        if (layers.size() == pool.size())
            for (std::size_t i = 0; i < pool.size(); ++i) groups[layers[i]].push_back(pool[i]);
    }

    const auto drop = [&pool, &used](EElement element) {
        RemoveAll(pool, element);
        RemoveRecords(used, element);
    };
    const auto wantsTarget = [&](std::size_t i) { return !slots[i] && infos[i].isTarget; };

    // Forced elements go in before any draw and are dropped from both lists, so no later draw can
    // repeat them. The level 0 is a placeholder until the targets are numbered near the end.
    for (std::size_t i = 0; i < count; ++i) {
        if (infos[i].forcedElement == EElement::None) continue;
        slots[i] = MakeSlot(infos[i].forcedElement, infos[i].isTarget, 0);
        drop(infos[i].forcedElement);
    }

    // Newly won elements take the free target slots first, without a draw.
    for (const GeneratorData& record : opened) {
        // An element already dealt has left the pool, so forced elements and duplicate records are
        // passed over here.
        const auto it = std::find(pool.begin(), pool.end(), record.element);
        if (it == pool.end()) continue;
        std::size_t free = 0;
        while (free < count && !wantsTarget(free)) ++free;
        if (free == count) continue;
        slots[free] = MakeSlot(record.element, true, 0);
        pool.erase(it);
        RemoveRecords(used, record.element);
    }

    // What rests is only a fallback from here on.
    std::erase_if(pool, [&used](EElement e) {
        return std::any_of(used.begin(), used.end(), [e](const GeneratorData& r) { return r.element == e; });
    });
    const std::vector<EElement> poolSnapshot = pool;
    const History usedSnapshot = used;

    const Combinations combinations =
        _sources.combinationItems ? _sources.combinationItems(isBoss) : Combinations{};
    for (std::size_t i = 0; i < count; ++i) {
        if (!wantsTarget(i)) continue;
        for (ELayerType layer : setup.ExcludeLayerGroups()) {
            const auto group = groups.find(layer);
            if (group == groups.end()) continue;
            // A target already in an excluded group bars the rest of that group from the target
            // slots. If A and B share such a group and A is dealt, B is dropped for the next
            // target.
            for (std::size_t j = count; j-- > 0;) {
                if (!slots[j] || !slots[j]->isTarget || !Contains(group->second, slots[j]->element)) continue;
                for (EElement other : group->second)
                    if (other != slots[j]->element) drop(other);
                break;
            }
        }
        // Taken after the layer rule, so undoing the combination rule below cannot bring back
        // elements the layer rule removed.
        const std::vector<EElement> poolBackup = pool;
        const History usedBackup = used;
        const auto first =
            std::find_if(slots.begin(), slots.end(), [](const ElementSlot& s) { return s && s->isTarget; });
        if (first != slots.end()) {
            // Pairing is judged against the first filled target only. With A there, a stored pair
            // of A and B, and candidates B and C, only C remains to be drawn.
            const EElement paired = (*first)->element;
            for (const GeneratorCombinationData& combination : combinations)
                if (Contains(combination.elements, paired))
                    for (EElement element : combination.elements) drop(element);
            if (pool.empty() && used.empty()) {
                // Every partner was shown with it before: pair again rather than leave the slot empty.
                pool = poolBackup;
                used = usedBackup;
                _shouldClearCombinations = true;
            }
        }
        slots[i] = MakeSlot(GetRandomElementType(pool, used), true, 0);
    }

    // Obstacles may use what the target rules held back, but not what a slot already holds.
    pool = poolSnapshot;
    used = usedSnapshot;
    for (const ElementSlot& slot : slots)
        if (slot) drop(slot->element);
    for (std::size_t i = 0; i < count; ++i)
        if (!slots[i] && !infos[i].isTarget) slots[i] = MakeSlot(GetRandomElementType(pool, used), false, 0);

    // By now every slot holds an object, but a draw from two empty lists leaves None in it. Such a
    // slot shares the object of the first real slot of its kind; without a donor it stays None.
    for (std::size_t i = 0; i < count; ++i) {
        if (slots[i]->element != EElement::None) continue;
        const bool isTarget = slots[i]->isTarget;
        const auto donor = std::find_if(slots.begin(), slots.end(), [isTarget](const ElementSlot& s) {
            return s->element != EElement::None && s->isTarget == isTarget;
        });
        if (donor != slots.end()) slots[i] = *donor;
    }

    // Targets are numbered in slot order and obstacles keep 0: target, obstacle, target becomes 1,
    // 0, 2.
    int targetLevel = 1;
    for (const ElementSlot& slot : slots)
        if (slot->isTarget) slot->targetLevel = targetLevel++;

    // Applied after all the draws, so the random stream and the chosen targets are the same with
    // or without the cancel element. Targets keep their element and level in new slot objects.
    if (CancelEnabled()) {
        ElementSlots cancelled;
        cancelled.reserve(count);
        for (const ElementSlot& slot : slots)
            cancelled.push_back(MakeSlot(slot->isTarget ? slot->element : setup.CancelElement(),
                                         slot->isTarget, slot->targetLevel));
        return cancelled;
    }
    return slots;
}

// The number is drawn before the lists are looked at, so each call moves the stream on even when
// it returns None. A draw of 17 over five candidates picks index 2.
EElement ElementDealer::GetRandomElementType(std::vector<EElement>& pool, History& used) {
    const std::int32_t r = _random.Next();
    const auto pick = [r](std::size_t size) { return static_cast<std::size_t>(r) % size; };
    if (!pool.empty()) {
        const EElement element = pool[pick(pool.size())];
        pool.erase(std::find(pool.begin(), pool.end(), element));
        return element;
    }
    if (!used.empty()) {
        // Needs the list sorted by ascending weight. Weights 1, 1, 3 leave the first two as
        // candidates, and a draw of 5 picks the second, since 5 % 2 is 1.
        const int lowest = used.front().weight;
        std::vector<std::size_t> candidates;
        for (std::size_t i = 0; i < used.size(); ++i)
            if (used[i].weight == lowest) candidates.push_back(i);
        const std::size_t chosen = candidates[pick(candidates.size())];
        const EElement element = used[chosen].element;
        used.erase(used.begin() + static_cast<std::ptrdiff_t>(chosen));
        return element;
    }
    return EElement::None;
}
