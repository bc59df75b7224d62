#pragma once
#include <glm/vec4.hpp>

#include "platform/core/Component.h"

// The look of a level scene: the indirect light every lit surface gets and the colour grade of the
// picture, published to all shaders as globals when the atmosphere first becomes active.
// Only values that differ from what it wrote last are written, and it starts from zeros, so a
// value of 0 (an exposure of 0, say) is never written and the global keeps what an earlier scene
// left there.
class Atmosphere : public engine::Component {
public:
    static const int IndirectLight;  // "_IndirectLight"
    static const int PPExposure;     // "_PPExposure"
    static const int PPBrightness;   // "_PPBrightness"
    static const int PPContrast;     // "_PPContrast"

    glm::vec4 indirectLightColor{1.f};
    float indirectLightIntensity = 1.f;
    float exposure = 1.f;
    float brightness = 0.f;
    float contrast = 0.f;

    void Start() override;
    // Leaves no indirect light and a neutral exposure behind; brightness and contrast stay.
    void OnDestroy() override;

private:
    glm::vec4 _currentIndirectLightColor{0.f};
    float _currentIndirectLightIntensity = 0.f;
    float _currentLightnessShift = 0.f;
    float _brightness = 0.f;
    float _contrast = 0.f;
};
