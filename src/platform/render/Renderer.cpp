/*
 * Keeps a renderer's materials beside a parallel list of flags that say which slots it owns, and
 * works out its world box. Shared setters clear the flags and owning setters raise them; the
 * owning getters first go through MakeOwned, which copies whatever is still unflagged. The two
 * vectors are indexed together, so every change of length must reach both.
 */
#include "platform/render/Renderer.h"

#include <glm/common.hpp>

#include "platform/core/Transform.h"
#include "platform/render/EnabledComponents.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace engine {

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    _materials = std::move(materials);
    _owned.assign(_materials.size(), false);
}

std::shared_ptr<Material> Renderer::sharedMaterial() const {
    return _materials.empty() ? nullptr : _materials[0];
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (_materials.empty()) {
        _materials.push_back(std::move(material));
        _owned.push_back(false);
    } else {
        _materials[0] = std::move(material);
        _owned[0] = false;
    }
}

void Renderer::MakeOwned() {
    for (std::size_t i = 0; i < _materials.size(); ++i) {
        // A flagged slot is left alone, so repeated reads return the same instances and edits made
        // through them last.
        if (_owned[i]) continue;
        _materials[i] =
            _materials[i] ? std::make_shared<Material>(*_materials[i]) : std::make_shared<Material>();
        if (!_materials[i]->name.empty()) _materials[i]->name += " (Instance)";
        _owned[i] = true;
    }
}

const std::vector<std::shared_ptr<Material>>& Renderer::materials() {
    MakeOwned();
    return _materials;
}

std::shared_ptr<Material> Renderer::material() {
    if (_materials.empty()) {
        _materials.push_back(std::make_shared<Material>());
        _owned.push_back(true);
    }
    MakeOwned();
    return _materials[0];
}

void Renderer::SetMaterial(std::shared_ptr<Material> material) {
    SetSharedMaterial(std::move(material));
    // SetSharedMaterial has just made sure slot 0 exists and cleared its flag, so this has to come
    // after it.
    _owned[0] = true;
}

void Renderer::SetMaterials(std::vector<std::shared_ptr<Material>> materials) {
    _materials = std::move(materials);
    _owned.assign(_materials.size(), true);
}

void Renderer::OnEnable() { EnabledComponents<Renderer>::Of().Add(*this); }

void Renderer::OnDisable() {
    if (auto* renderers = EnabledComponents<Renderer>::Find()) renderers->Remove(*this);
}

Bounds Renderer::bounds() const {
    const Transform& t = transform();
    const Mesh* m = mesh();
    if (!m || m->positions.empty()) return Bounds{t.position(), glm::vec3(0.f)};
    const Bounds& local = m->bounds();
    const glm::mat4& world = t.localToWorldMatrix();
    // The box of the eight transformed corners.
    glm::vec3 lo(0.f), hi(0.f);
    // The bits of i choose the sign on each axis: 5 (binary 101) is +x, -y, +z. All eight are
    // needed because a rotation can make any corner the extreme one.
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner =
            local.center +
            local.extents * glm::vec3(i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f);
        const glm::vec3 p = glm::vec3(world * glm::vec4(corner, 1.f));
        // The first corner replaces the zero start value, which would otherwise stretch the box to
        // the world origin.
        lo = i == 0 ? p : glm::min(lo, p);
        hi = i == 0 ? p : glm::max(hi, p);
    }
    return Bounds::FromMinMax(lo, hi);
}

}  // namespace engine
