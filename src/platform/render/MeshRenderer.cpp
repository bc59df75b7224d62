#include "render/MeshRenderer.h"

#include "core/GameObject.h"
#include "render/Mesh.h"
#include "render/MeshFilter.h"

namespace engine {

const Mesh* MeshRenderer::mesh() const {
    const MeshFilter* filter = gameObject().GetComponent<MeshFilter>();
    return filter ? filter->mesh.get() : nullptr;
}

}  // namespace engine
