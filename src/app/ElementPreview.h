#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "elements/ElementDealer.h"

// The designer's look at a level's elements: what the game would deal for level N with the save
// in a data folder, printed as one JSON object, without playing and without writing to the save.
class ElementPreview {
public:
    struct Deal {
        int level = 0;
        std::string scene;
        ElementSlots run;
        ElementSlots boss;
        std::vector<EElement> pair;  // the run's targets in the order the hero's amounts take them
    };

    // Deals as a level does when it starts: the run's slots, the hero's targets ordered by layer
    // (which renumbers the run's slots), then the boss's elements ordered the same way.
    static Deal DealLevel(int level, std::string scene, ElementDealer& dealer);

    // {"level": N, "scene": "...", "run": [{"element": "Fire", "isTarget": true, "targetLevel": 1}, …],
    //  "boss": [...], "pair": ["Fire", "Ice"]}
    static std::string ToJson(const Deal& deal);

    // The stored values the dealing reads (the level, the owned items, the element history),
    // through the current settings store: each one that is damaged, of the wrong form or holds an
    // element that does not exist adds one line naming its key.
    static bool CheckSave(std::vector<std::string>& errors);

    // stormstride --preview-elements --level N: prints level N's deal with the save of `dataDir`
    // and answers 0; says what is wrong and answers 1 for a bad level number, content that does
    // not load or a damaged save. The save is read from a copy and never written.
    static int Run(const std::filesystem::path& content, const std::filesystem::path& dataDir, int level);
};
