#pragma once
#include "common/ESkin.h"
#include "platform/core/Prefab.h"

// One skin kind and the template of its body (whose root carries a SkinManager).
class SkinSetup {
public:
    ESkin skin = ESkin::Hero;
    engine::Prefab skinManager;

    ESkin Skin() const { return skin; }
    const engine::Prefab& SkinManager() const { return skinManager; }
};
