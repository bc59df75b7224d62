#pragma once
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Bounds.h"

namespace engine {

class Material;
class Mesh;

// What makes an object visible: a mesh drawn with a list of materials, one per submesh (a mesh
// with a single index list uses every material in turn, each a pass over the whole mesh).
//
// Materials come shared or owned. sharedMaterials() are what was assigned, possibly used by many
// renderers. Reading materials() or material() gives this renderer its own copies the first time,
// so a change through them touches this renderer only; from then on the shared list holds those
// copies too.
class Renderer : public Component {
public:
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return _materials; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    // The first material, or null.
    std::shared_ptr<Material> sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> material);

    // This renderer's own instances; made on first read.
    const std::vector<std::shared_ptr<Material>>& materials();
    // The first of them (a default material is made when there is none).
    std::shared_ptr<Material> material();
    // Assigned materials become this renderer's own (no copy is made of them later).
    void SetMaterial(std::shared_ptr<Material> material);
    void SetMaterials(std::vector<std::shared_ptr<Material>> materials);

    // The geometry to draw, or null.
    virtual const Mesh* mesh() const = 0;
    // The mesh bounds in world space (empty at the object's position with no mesh).
    Bounds bounds() const;

    // Drawn in this order among transparent objects (ties by distance).
    int sortingOrder = 0;

    void OnEnable() override;
    void OnDisable() override;

private:
    void MakeOwned();

    std::vector<std::shared_ptr<Material>> _materials;
    std::vector<bool> _owned;
};

}  // namespace engine
