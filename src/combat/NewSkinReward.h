#pragma once
#include <functional>
#include <utility>

#include "platform/core/Engine.h"

// The offer of a skin just won, shown by whoever owns the level's panels. The roster sits below
// the panels, so it asks through this slot, which the panel owner fills; the answer is true when
// the player took the skin with a rewarded advert, false for a plain claim. It belongs to the
// engine, so a new engine starts without an offer.
class NewSkinReward {
public:
    using Answer = std::function<void(bool byAdvert)>;
    using Shower = std::function<void(Answer answer)>;

    static void SetShower(Shower shower) {
        engine::Engine::Current().State<Slot>().shower = std::move(shower);
    }
    static void Clear() {
        if (Slot* slot = Find()) slot->shower = nullptr;
    }
    static bool HasShower() {
        const Slot* slot = Find();
        return slot && slot->shower;
    }
    // Shows the offer and answers later; with nobody to show it, answers a plain claim at once,
    // so the win still goes on to its result.
    static void Show(Answer answer) {
        const Slot* slot = Find();
        if (slot && slot->shower) {
            // A copy: the shower may replace itself while it runs.
            Shower shower = slot->shower;
            shower(std::move(answer));
            return;
        }
        answer(false);
    }

private:
    struct Slot {
        Shower shower;
    };
    static Slot* Find() {
        return engine::Engine::HasCurrent() ? engine::Engine::Current().FindState<Slot>() : nullptr;
    }
};
