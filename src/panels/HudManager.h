#pragma once
#include <map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

// One element of the running screen that a screen taking over the display (the inventory) may
// hide by its kind. Hides nest: a kind stays hidden while any hide asked for it is outstanding, so
// two screens opened over each other and closed in turn show it again only at the last close.
class HudManager : public engine::Component {
public:
    enum class EHudType { All = 0, GamePlay = 1, Menu = 2 };

    EHudType hudType = EHudType::All;

    // False while this element's kind has a hide outstanding; an element of kind All is never
    // hidden by the blocks.
    bool IsActive() const;

    // Releases (newActive) or adds one hide on `type`, All meaning Menu and GamePlay, then shows or
    // hides every element. Releasing more often than hiding leaves the count at 0.
    static void SetActive(EHudType type, bool newActive);
    static void ResetBlocks();
    // The outstanding hides of a kind (0 for All, which is never counted).
    static int Blocks(EHudType type);

    void Awake() override;
    void OnDestroy() override;

private:
    // The elements that exist and the hide counts live with the engine, so every run starts clean.
    struct Huds {
        std::vector<engine::Ref<HudManager>> levelHuds;  // in creation order
        std::map<EHudType, int> hudBlocks;
        bool isMade = false;
    };
    static Huds& State();
};
