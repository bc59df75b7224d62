#pragma once
#include "platform/render/Renderer.h"

namespace engine {

// Draws the mesh of the MeshFilter on its object.
class MeshRenderer final : public Renderer {
public:
    const Mesh* mesh() const override;
};

}  // namespace engine
