#pragma once
#include <vector>

#include "platform/core/Ref.h"
#include "platform/render/Renderer.h"

// Where a body's combined material goes: these entries of this renderer's material list.
struct CharLayerMaterialSetup {
    engine::Ref<engine::Renderer> renderer;
    std::vector<int> targetRenders{0};
};
