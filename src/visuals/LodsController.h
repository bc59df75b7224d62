#pragma once
#include <glm/vec3.hpp>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
class Camera;
}
class Lods;

// Picks the levels of detail of a group of objects (its Lods components, its own included) by the
// distance from the group to the main camera, and cross-fades them over each level's fade
// distance. Needs at least two levels; the nearest comes first.
class LodsController : public engine::Component {
public:
    struct LodData {
        float distance = 0.f;      // where the level begins
        float fadeDistance = 0.f;  // how far before that it starts to show
    };
    struct LodStructure {
        float distance = 0.f;
        float fadeDistance = 0.f;
    };

    // Far from the hero a group already shows its last level, and the camera, which keeps near the
    // hero, cannot bring it nearer without the hero coming within the sleep radius first.
    static constexpr bool kRestsWhenFar = true;

    std::vector<LodData> lods;
    bool initiateOnAwake = true;

    // Gathers the Lods components again, so ones added since the last call join in.
    void Initiate();

    bool IsInitiated() const { return _isInitiated; }

    void Awake() override;
    void LateUpdate() override;

protected:
    bool MayRestNow() const override;

private:
    engine::Camera* MainCamera();

    std::vector<LodStructure> _lodsData;
    std::vector<engine::Ref<Lods>> _lodsComponents;
    bool _isInitiated = false;
    // Reused every frame, so that choosing the levels allocates nothing.
    std::vector<bool> _isObjectsActive;
    std::vector<bool> _isFaded;
    engine::Ref<engine::Camera> _camera;
    // The choice last handed to the Lods, so an unchanged one is not handed again.
    std::vector<bool> _appliedActive;
    std::vector<bool> _appliedFaded;
    float _appliedFade = 0.f;
    bool _hasApplied = false;
    // Where both ends stood at the last choice, and how far the distance then was from the
    // nearest boundary between levels (0 while fading).
    glm::vec3 _checkedSelf{0.f};
    glm::vec3 _checkedEye{0.f};
    float _slack = 0.f;
};
