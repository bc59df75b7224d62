#pragma once
#include <memory>

#include "platform/core/Component.h"

namespace engine {

class Mesh;

// Holds the mesh that a MeshRenderer on the same object draws. Meshes are shared, not copied.
class MeshFilter final : public Component {
public:
    std::shared_ptr<Mesh> mesh;
};

}  // namespace engine
