#pragma once
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/EElement.h"
#include "visuals/ELayerType.h"

// Design data of the level element generator: how long a newly won element is insisted on, how
// long shown elements rest, what replaces obstacles when the cancel gate is on, which layer kinds
// may not appear twice among a level's targets, and how often the boss gets two elements.
class ElementGeneratorSetup {
public:
    static constexpr const char* kFile = "assets/element_generator.json";

    int newElementMandatoryLevels = 2;
    int usedWeight = 1;
    int usedWeightTarget = 5;
    EElement cancelElement = EElement::Cancel;
    std::vector<ELayerType> excludeLayerGroups;
    float twoElementsFactor = 0.5f;

    int NewElementMandatoryLevels() const { return newElementMandatoryLevels; }
    int UsedWeight() const { return usedWeight; }
    int UsedWeightTarget() const { return usedWeightTarget; }
    EElement CancelElement() const { return cancelElement; }
    const std::vector<ELayerType>& ExcludeLayerGroups() const { return excludeLayerGroups; }
    float TwoElementsFactor() const { return twoElementsFactor; }

    // Fields left out keep their defaults; unknown fields and bad values are refused. On failure
    // `out` is left as it was and `error` names the file and the field.
    static bool FromJson(const nlohmann::ordered_json& json, const std::string& file,
                         ElementGeneratorSetup& out, std::string& error);
    // content/assets/element_generator.json under `contentDir`.
    static bool Load(const std::filesystem::path& contentDir, ElementGeneratorSetup& out, std::string& error);
};
