#pragma once
#include <glm/vec3.hpp>
#include <initializer_list>
#include <string>
#include <utility>

#include "platform/anim/AnimContent.h"
#include "platform/anim/Rig.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/core/Transform.h"
#include "visuals/CopyPose.h"
#include "visuals/SkinManager.h"

namespace visualstest {

// The humanoid rig the game ships.
inline const engine::Rig& ContentRig() {
    static const engine::Rig rig = [] {
        engine::Rig r;
        std::string error;
        engine::AnimContent::LoadRig(STORMSTRIDE_SOURCE_CONTENT "/anim/rig.json", r, error);
        return r;
    }();
    return rig;
}

// A bone under parent at a local offset.
inline engine::Transform& Bone(const std::string& name, engine::Transform* parent, const glm::vec3& at) {
    engine::GameObject& go = engine::GameObject::Create(name);
    if (parent) go.transform().SetParent(parent, false);
    go.transform().SetLocalPosition(at);
    return go.transform();
}

// Looks a bone up by name anywhere under root (root included).
inline engine::Transform* FindBone(engine::Transform& root, const std::string& name) {
    if (root.gameObject().name() == name) return &root;
    for (engine::Transform* child : root.children())
        if (engine::Transform* found = FindBone(*child, name)) return found;
    return nullptr;
}

// A body template like the shipped ones, reduced to what the visual manager relies on: a root named
// `name` with a SkinManager and its pose copier over a copy of the content rig.
inline engine::Prefab TestSkinPrefab(const std::string& name, bool rotationOnly = false) {
    return {name, [name, rotationOnly]() -> engine::GameObject& {
                engine::GameObject& root = engine::GameObject::Create(name);
                engine::GameObject* rig = ContentRig().Build(&root.transform());
                auto& pose = root.AddComponent<CopyPose>();
                pose.copyTo.Reset(&rig->transform());
                pose.rotationOnly = rotationOnly;
                root.AddComponent<SkinManager>().copyPose.Reset(&pose);
                return root;
            }};
}

}  // namespace visualstest
