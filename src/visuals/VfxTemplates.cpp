#include "visuals/VfxTemplates.h"

#include <glm/common.hpp>
#include <memory>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Rotation.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Shader.h"

using engine::GameObject;
using engine::ParticleSystem;
using engine::ParticleSystemShape;
using engine::ParticleSystemSimulationSpace;

namespace {

// A one-shot: nothing at rest, everything in bursts at the start of its only cycle.
ParticleSystem& OneShot(GameObject& go, float duration) {
    auto& ps = go.AddComponent<ParticleSystem>();
    ps.playOnAwake = false;
    ps.looping = false;
    ps.duration = duration;
    ps.rateOverTime = 0.f;
    return ps;
}

std::shared_ptr<engine::Material> SoftMaterial(const char* name) {
    auto material = std::make_shared<engine::Material>(engine::Shader::Particle);
    material->name = name;
    material->SetRenderMode(engine::RenderMode::Transparent);
    return material;
}

}  // namespace

engine::Prefab VfxTemplates::HitSparks() {
    return {"HitSparks", []() -> GameObject& {
                GameObject& root = GameObject::Create("HitSparks");
                ParticleSystem& sparks = OneShot(root, 0.4f);
                sparks.simulationSpace = ParticleSystemSimulationSpace::World;
                sparks.shape = ParticleSystemShape::Sphere;
                sparks.shapeRadius = 0.05f;
                sparks.bursts = {{0.f, 18}};
                sparks.startSpeed = {3.f, 6.5f};
                sparks.startLifetime = {0.18f, 0.38f};
                sparks.startSize = {0.05f, 0.11f};
                sparks.randomColor = true;
                sparks.startColor = {1.f, 0.95f, 0.6f, 1.f};
                sparks.startColorMax = {1.f, 0.55f, 0.1f, 1.f};
                sparks.gravityModifier = 0.8f;
                sparks.endSizeFactor = 0.2f;
                sparks.maxParticles = 40;

                GameObject& flash = GameObject::Create("Flash");
                flash.transform().SetParent(&root.transform(), false);
                ParticleSystem& glow = OneShot(flash, 0.15f);
                glow.simulationSpace = ParticleSystemSimulationSpace::World;
                glow.shape = ParticleSystemShape::Point;
                glow.bursts = {{0.f, 1}};
                glow.startSpeed = {0.f, 0.f};
                glow.startLifetime = {0.12f, 0.12f};
                glow.startSize = {0.7f, 0.7f};
                glow.startColor = {1.f, 0.9f, 0.7f, 0.9f};
                glow.endSizeFactor = 1.6f;
                glow.maxParticles = 1;
                return root;
            }};
}

engine::Prefab VfxTemplates::StepPuff() {
    return {"StepPuff", []() -> GameObject& {
                GameObject& root = GameObject::Create("StepPuff");
                // The cone opens along +z; turned to open upwards off the path.
                root.transform().SetLocalRotation(engine::Rotation::Euler(-90.f, 0.f, 0.f));
                ParticleSystem& dust = OneShot(root, 0.3f);
                dust.material = SoftMaterial("StepPuff");
                dust.simulationSpace = ParticleSystemSimulationSpace::World;
                dust.shape = ParticleSystemShape::Cone;
                dust.shapeRadius = 0.08f;
                dust.shapeAngle = 70.f;
                dust.bursts = {{0.f, 7}};
                dust.startSpeed = {0.3f, 0.9f};
                dust.startLifetime = {0.35f, 0.65f};
                dust.startSize = {0.1f, 0.2f};
                dust.randomColor = true;
                dust.startColor = {0.85f, 0.8f, 0.7f, 0.55f};
                dust.startColorMax = {0.7f, 0.65f, 0.55f, 0.4f};
                dust.gravityModifier = -0.02f;
                dust.endSizeFactor = 2.4f;
                dust.maxParticles = 14;
                return root;
            }};
}

engine::Prefab VfxTemplates::UpgradeBurst() {
    return {"UpgradeBurst", []() -> GameObject& {
                GameObject& root = GameObject::Create("UpgradeBurst");
                root.transform().SetLocalRotation(engine::Rotation::Euler(-90.f, 0.f, 0.f));
                ParticleSystem& ring = OneShot(root, 0.6f);
                ring.simulationSpace = ParticleSystemSimulationSpace::Local;
                ring.shape = ParticleSystemShape::Cone;
                ring.shapeRadius = 0.55f;
                ring.shapeAngle = 5.f;
                ring.bursts = {{0.f, 36}, {0.25f, 18}};
                ring.startSpeed = {1.2f, 2.6f};
                ring.startLifetime = {0.6f, 1.1f};
                ring.startSize = {0.08f, 0.16f};
                ring.randomColor = true;
                ring.startColor = {1.f, 0.85f, 0.25f, 1.f};
                ring.startColorMax = {0.55f, 1.f, 0.45f, 1.f};
                ring.gravityModifier = -0.1f;
                ring.endSizeFactor = 0.3f;
                ring.maxParticles = 80;
                return root;
            }};
}

engine::Prefab VfxTemplates::PickupParticles(const glm::vec4& color) {
    return {"PickupParticles", [color]() -> GameObject& {
                GameObject& root = GameObject::Create("PickupParticles");
                ParticleSystem& swirl = OneShot(root, 0.5f);
                swirl.simulationSpace = ParticleSystemSimulationSpace::Local;
                swirl.shape = ParticleSystemShape::Sphere;
                swirl.shapeRadius = 0.35f;
                swirl.bursts = {{0.f, 24}};
                swirl.startSpeed = {1.5f, 3.5f};
                swirl.startLifetime = {0.35f, 0.7f};
                swirl.startSize = {0.08f, 0.18f};
                swirl.randomColor = true;
                swirl.startColor = color;
                swirl.startColorMax = glm::mix(color, glm::vec4(1.f), 0.6f);
                swirl.endSizeFactor = 0.2f;
                swirl.maxParticles = 40;
                return root;
            }};
}
