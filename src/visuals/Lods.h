#pragma once
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace engine {
class Animator;
class Material;
}  // namespace engine
class CopyPose;

// One object drawn in level variants (a detailed tree near the camera, a block far off). Its
// LodsController decides every frame which levels show and how far they are faded; this only
// switches the level objects, writes the fade into the materials gathered at initiation and turns
// the animation on or off with the levels.
class Lods : public engine::Component {
public:
    struct LodData {
        std::vector<engine::Ref<engine::GameObject>> baseObjects;
        // Their renderers' materials are faded.
        std::vector<engine::Ref<engine::GameObject>> meshObjects;
        bool enableAnimator = false;
        bool enableCopyPose = false;
    };
    struct LodStructure {
        std::vector<engine::Ref<engine::GameObject>> baseObjects;
        std::vector<engine::Ref<engine::GameObject>> meshObjects;
        std::vector<std::shared_ptr<engine::Material>> materials;
        bool enableAnimator = false;
        bool enableCopyPose = false;
    };

    // The shader's level fade: 1 shows the object whole, 0 not at all.
    static const int LodFade;

    engine::Ref<engine::Animator> animator;
    engine::Ref<CopyPose> copyPose;
    engine::Ref<engine::GameObject> copyPoseArmature;
    std::vector<LodData> lods;

    // One flag per level: whether that level is ever faded (its materials are then gathered).
    void Initiate(const std::vector<bool>& isUseFade);
    void UpdateLods(const std::vector<bool>& isObjectsActive, const std::vector<bool>& isFaded,
                    float fadeValue);

    bool IsInitiated() const { return _isInitiated; }
    const std::vector<LodStructure>& LodsData() const { return _lodsData; }

private:
    bool _isUseAnimator = false;
    bool _isUseCopyPose = false;
    std::vector<LodStructure> _lodsData;
    bool _isInitiated = false;
};
