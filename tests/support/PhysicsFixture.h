#pragma once
#include <gtest/gtest.h>

#include <glm/vec3.hpp>
#include <memory>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Mesh.h"
#include "support/World.h"

namespace test {

// Moves its object at a steady velocity, one fixed step at a time, as a driven character would.
class Mover : public engine::Component {
public:
    glm::vec3 velocity{0.f};
    void FixedUpdate() override {
        transform().SetPosition(transform().position() + velocity * engine::Time::deltaTime());
    }
};

// A unit-test world with a physics world stepping in it. The physics world goes first on the way
// out, as it would at shutdown, so components outliving it are covered by every test.
class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() { world.engine.AddSystem(&physics); }

    // A static box, or one on a body when `body` is given.
    engine::BoxCollider& AddBox(const std::string& name, const glm::vec3& position, const glm::vec3& size,
                                int layer = 0) {
        engine::GameObject& go = engine::GameObject::Create(name);
        go.SetLayer(layer);
        go.transform().SetPosition(position);
        auto& box = go.AddComponent<engine::BoxCollider>();
        box.SetSize(size);
        return box;
    }

    engine::Rigidbody& AddBall(const std::string& name, const glm::vec3& position, float radius = 0.5f) {
        engine::GameObject& go = engine::GameObject::Create(name);
        go.transform().SetPosition(position);
        go.AddComponent<engine::SphereCollider>().SetRadius(radius);
        return go.AddComponent<engine::Rigidbody>();
    }

    // Runs whole frames until `seconds` of game time have passed.
    void Run(float seconds) { world.Step(static_cast<int>(seconds / World::kFrame + 0.5f)); }

    World world;
    engine::PhysicsWorld physics;
};

// A strip along +z, `width` wide, its centre line at height heightAt(z) and swinging sideways by
// sideAt(z): a stretch of road as levels lay them out.
template <class H, class S>
std::shared_ptr<engine::Mesh> Strip(float length, float width, int segments, H heightAt, S sideAt) {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = "strip";
    for (int i = 0; i <= segments; ++i) {
        const float z = length * static_cast<float>(i) / static_cast<float>(segments);
        for (float x : {-0.5f * width, 0.5f * width})
            mesh->positions.emplace_back(x + sideAt(z), heightAt(z), z);
    }
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i) {
        const std::uint32_t a = 2 * i, b = a + 1, c = a + 2, d = a + 3;
        mesh->indices.insert(mesh->indices.end(), {a, c, b, b, c, d});
    }
    mesh->MarkChanged();
    return mesh;
}

}  // namespace test
