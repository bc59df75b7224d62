#pragma once
#include <optional>

#include "common/ESkin.h"
#include "common/PumpingType.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Ref.h"

class Character;

// The level's hero, filled by whoever spawns it (the game controller), so that pickups, modifiers
// and effects reach the hero without depending on the level's flow. Empty before the spawn and once
// the hero is destroyed. It belongs to the engine, so a new engine starts without a hero.
class HeroSlot {
public:
    static Character* Get() {
        const Slot* slot = Find();
        return slot && slot->hero ? slot->character : nullptr;
    }

    // How far the hero has run along the level's path; empty without a hero on the path.
    static std::optional<float> PathDistance() {
        const Slot* slot = Find();
        if (!slot || !slot->movement) return std::nullopt;
        return slot->distance(*slot->movement.get());
    }

    // Dresses the hero in `skin`; nothing without a hero.
    static void SetNewSkin(ESkin skin) {
        const Slot* slot = Find();
        if (slot && slot->hero && slot->setNewSkin) slot->setNewSkin(*slot->hero.get(), skin);
    }

    // Applies one bought upgrade level to the hero; false without a hero.
    static bool SetParametrs(PumpingType type, bool money) {
        const Slot* slot = Find();
        if (!slot || !slot->hero || !slot->setParametrs) return false;
        slot->setParametrs(*slot->hero.get(), type, money);
        return true;
    }

    // C is the hero's character class, M its path movement (any component with DistanceTraveled);
    // either may be null. Templates, so this header needs neither class.
    template <class C, class M>
    static void Set(C* hero, M* movement) {
        Slot& slot = engine::Engine::Current().State<Slot>();
        slot.character = hero;
        slot.hero.Reset(hero);
        slot.movement.Reset(movement);
        slot.distance = [](const engine::Component& m) {
            return static_cast<const M&>(m).DistanceTraveled();
        };
        slot.setNewSkin = [](engine::Component& c, ESkin skin) { static_cast<C&>(c).SetNewSkin(skin); };
        slot.setParametrs = [](engine::Component& c, PumpingType type, bool money) {
            static_cast<C&>(c).SetParametrs(type, money);
        };
    }
    static void Clear() {
        if (Slot* slot = Find()) *slot = Slot{};
    }

private:
    struct Slot {
        Character* character = nullptr;
        engine::Ref<engine::Component> hero;  // the life of character
        engine::Ref<engine::Component> movement;
        float (*distance)(const engine::Component&) = nullptr;
        void (*setNewSkin)(engine::Component&, ESkin) = nullptr;
        void (*setParametrs)(engine::Component&, PumpingType, bool) = nullptr;
    };
    static Slot* Find() {
        return engine::Engine::HasCurrent() ? engine::Engine::Current().FindState<Slot>() : nullptr;
    }
};
