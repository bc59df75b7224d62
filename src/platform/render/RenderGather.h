#pragma once
#include <glm/mat4x4.hpp>
#include <vector>

#include "platform/math/Bounds.h"

namespace engine {

class Camera;
class Light;
class Mesh;
class ParticleSystem;
class Renderer;

// What the renderer draws, read from the engine's lists of enabled cameras, renderers, lights and
// particle systems instead of a scan of the scenes, and what one camera sees of it. It needs no GL,
// so the tests and the benchmarks run it headless. The vectors are kept from frame to frame: once
// they have grown to the scene, a frame allocates nothing here.
class RenderGather {
public:
    // A renderer in a camera's view this frame.
    struct Visible {
        const Renderer* renderer;
        const Mesh* mesh;
        Bounds bounds;       // world space
        float distance;      // squared, from the camera to the bounds centre
        float pixelsAcross;  // about how many pixels the bounds span on screen
    };
    // Huge: the camera is inside or next to the bounds.
    static constexpr float kFullSize = 1e9f;

    // Reads the lists for this frame.
    void Gather();

    // Cameras with a target texture, then the screen cameras, each in depth order (ties in creation
    // order).
    const std::vector<Camera*>& offscreen() const { return _offscreen; }
    const std::vector<Camera*>& onscreen() const { return _onscreen; }
    // The first enabled directional light, or null.
    const Light* light() const { return _light; }
    const std::vector<const Renderer*>& renderers() const { return _renderers; }
    const std::vector<ParticleSystem*>& particleSystems() const { return _particleSystems; }

    // The gathered renderers that have a mesh, sit on a layer the camera draws and lie at least
    // partly inside the frustum of viewProj, in creation order.
    const std::vector<Visible>& CollectVisible(const Camera& camera, const glm::mat4& viewProj,
                                               const glm::mat4& proj, int width, int height);

    // About how many pixels the longest side of the bounds spans on screen, taken at their nearest
    // depth; kFullSize when the camera is inside or next to them.
    static float PixelsAcross(const glm::mat4& viewProj, const glm::mat4& proj, int width, int height,
                              const Bounds& b);
    static bool InMask(int mask, int layer) { return layer >= 0 && layer < 32 && (mask & (1 << layer)) != 0; }

private:
    std::vector<Camera*> _offscreen, _onscreen;
    const Light* _light = nullptr;
    std::vector<const Renderer*> _renderers;
    std::vector<ParticleSystem*> _particleSystems;
    std::vector<Visible> _visible;
};

}  // namespace engine
