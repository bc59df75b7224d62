#pragma once
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/core/Component.h"
#include "platform/ui/UIMesh.h"

namespace engine {

class Canvas;
class RectTransform;
class Texture;

// Base of every visible interface element: a colour, whether it takes pointer presses, and the
// triangles it draws inside its RectTransform.
class Graphic : public Component {
public:
    // Whether a pointer press can land on this element (and so not on what lies under it).
    bool raycastTarget = true;

    const glm::vec4& color() const { return _color; }
    void SetColor(const glm::vec4& value);
    // Multiplies color for a passing look (a pressed button) without touching the colour game code
    // set, so neither overwrites the other.
    const glm::vec4& tint() const { return _tint; }
    void SetTint(const glm::vec4& value);

    RectTransform* rectTransform() const;
    // The nearest canvas above (or on) this element, or null.
    Canvas* canvas() const;
    // color times tint, with the alpha of every canvas group above.
    glm::vec4 EffectiveColor() const;

    // The triangles in the element's own space, coloured with EffectiveColor().
    virtual void PopulateMesh(UIMesh& mesh) const;
    // The texture the triangles sample; null for plain colour.
    virtual const Texture* mainTexture() const { return nullptr; }
    // Whether a point in the element's space hits it (inside its rectangle by default).
    virtual bool HitTest(const glm::vec2& localPoint) const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    // For setters of what the element draws: the renderer rebuilds the interface.
    void Changed();

private:
    glm::vec4 _color{1.f};
    glm::vec4 _tint{1.f};
};

}  // namespace engine
