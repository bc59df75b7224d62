/*
 * Publishes the scene's indirect light and colour grade as global shader values in Start, and puts
 * the light and exposure back in OnDestroy. The property ids are looked up once, during static
 * initialisation, and shared by all instances.
 */
#include "visuals/Atmosphere.h"

#include "platform/render/Shader.h"

using engine::Shader;

const int Atmosphere::IndirectLight = Shader::PropertyToID("_IndirectLight");
const int Atmosphere::PPExposure = Shader::PropertyToID("_PPExposure");
const int Atmosphere::PPBrightness = Shader::PropertyToID("_PPBrightness");
const int Atmosphere::PPContrast = Shader::PropertyToID("_PPContrast");

void Atmosphere::Start() {
    if (indirectLightColor != _currentIndirectLightColor ||
        indirectLightIntensity != _currentIndirectLightIntensity) {
        _currentIndirectLightColor = indirectLightColor;
        _currentIndirectLightIntensity = indirectLightIntensity;
        // The intensity multiplies all four components, alpha included: white at 0.5 is sent as
        // (0.5, 0.5, 0.5, 0.5).
        Shader::SetGlobalColor(IndirectLight, indirectLightColor * indirectLightIntensity);
    }
    if (exposure != _currentLightnessShift) {
        _currentLightnessShift = exposure;
        Shader::SetGlobalFloat(PPExposure, exposure);
    }
    if (brightness != _brightness) {
        _brightness = brightness;
        Shader::SetGlobalFloat(PPBrightness, brightness);
    }
    if (contrast != _contrast) {
        _contrast = contrast;
        Shader::SetGlobalFloat(PPContrast, contrast);
    }
}

void Atmosphere::OnDestroy() {
    // Globals outlive this component, so without these writes its light would carry on into
    // whatever is drawn next.
    Shader::SetGlobalColor(IndirectLight, {0.f, 0.f, 0.f, 1.f});
    Shader::SetGlobalFloat(PPExposure, 1.f);
}
