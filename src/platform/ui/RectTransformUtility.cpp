/*
 * Builds 2D affine matrices that carry points from an element's space through its parents to the
 * root canvas and on to screen pixels, and inverts them to bring screen points back. Nothing is
 * cached, so each call walks the parent chain again and sees current positions.
 */
#include "platform/ui/RectTransformUtility.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace engine {
namespace {

glm::mat3 Local(const RectTransform& rt) {
    const Transform& t = rt.transform();
    const glm::mat3 rot = glm::mat3_cast(t.localRotation());
    const glm::vec3 s = t.localScale();
    const glm::vec2 p = rt.pivotPosition();
    glm::mat3 m(1.f);
    // Dropping the z part of the rotated axis gives the head-on view: 60 degrees about y leaves
    // the x axis at half its length.
    m[0] = glm::vec3(rot[0][0] * s.x, rot[0][1] * s.x, 0.f);
    m[1] = glm::vec3(rot[1][0] * s.y, rot[1][1] * s.y, 0.f);
    m[2] = glm::vec3(p, 1.f);
    return m;
}

}  // namespace

glm::mat3 RectTransformUtility::ElementToCanvas(const RectTransform& element) {
    glm::mat3 m(1.f);
    // The canvas itself is the origin of canvas space; every element below it adds its own step.
    for (const RectTransform* rt = &element; rt; rt = rt->parentRect()) {
        const Canvas* canvas = rt->GetComponent<Canvas>();
        if (canvas && canvas->isRootCanvas()) break;
        // The parent's step goes on the left, because it must apply after the steps already
        // gathered nearer the element.
        m = Local(*rt) * m;
    }
    return m;
}

glm::mat3 RectTransformUtility::ElementToScreen(const RectTransform& element, const Canvas& canvas) {
    const float s = canvas.scaleFactor();
    const glm::vec2 centre = canvas.CanvasToScreen({0.f, 0.f});
    glm::mat3 toScreen(1.f);
    toScreen[0] = glm::vec3(s, 0.f, 0.f);
    toScreen[1] = glm::vec3(0.f, s, 0.f);
    toScreen[2] = glm::vec3(centre, 1.f);
    return toScreen * ElementToCanvas(element);
}

bool RectTransformUtility::ScreenPointToLocalPoint(const RectTransform& element, const Canvas& canvas,
                                                   const glm::vec2& screen, glm::vec2& local) {
    const glm::mat3 m = ElementToScreen(element, canvas);
    const float det = m[0][0] * m[1][1] - m[1][0] * m[0][1];
    // An element seen edge on or scaled to zero has no inverse; local is then left unwritten, so
    // callers must test the result first.
    if (std::abs(det) < 1e-12f) return false;
    const glm::vec3 p = glm::inverse(m) * glm::vec3(screen, 1.f);
    local = glm::vec2(p);
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& element, const Canvas& canvas,
                                                        const glm::vec2& screen) {
    glm::vec2 local;
    return ScreenPointToLocalPoint(element, canvas, screen, local) && element.rect().Contains(local);
}

}  // namespace engine
