#pragma once
#include <memory>

#include "platform/ui/Graphic.h"

namespace engine {

class Sprite;

enum class ImageType {
    Simple,  // the whole sprite stretched over the rectangle
    Filled,  // part of it, by fillAmount (progress bars, timers)
};

enum class FillMethod {
    Horizontal,  // origin 0 = from the left, 1 = from the right
    Vertical,    // origin 0 = from the bottom, 1 = from the top
    Radial360,   // a sweep about the centre; origin 0 bottom, 1 right, 2 top, 3 left
};

// A sprite, or plain colour without one.
class Image final : public Graphic {
public:
    const std::shared_ptr<Sprite>& sprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<Sprite> value);
    ImageType type() const { return _type; }
    void SetType(ImageType value);
    FillMethod fillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod value);
    int fillOrigin() const { return _fillOrigin; }
    void SetFillOrigin(int value);
    bool fillClockwise() const { return _fillClockwise; }
    void SetFillClockwise(bool value);
    // Keeps the sprite's proportions inside the rectangle (centred).
    bool preserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool value);

    float fillAmount() const { return _fillAmount; }
    void SetFillAmount(float value);  // clamped to 0..1

    // Rounds the corners by this much (canvas units), so a button or a bar keeps round ends at any
    // size; 0 keeps them square. Never more than half the shorter side. The edge is softened over
    // one screen pixel. Filled bars and fills from one side keep the rounding where they are cut;
    // a radial fill ignores it.
    float cornerRadius() const { return _cornerRadius; }
    void SetCornerRadius(float value);  // negative counts as 0

    void PopulateMesh(UIMesh& mesh) const override;
    const Texture* mainTexture() const override;
    // A rounded image is not hit in its cut-off corners.
    bool HitTest(const glm::vec2& localPoint) const override;

private:
    template <class V>
    void Set(V& field, V value);

    std::shared_ptr<Sprite> _sprite;
    ImageType _type = ImageType::Simple;
    FillMethod _fillMethod = FillMethod::Horizontal;
    int _fillOrigin = 0;
    bool _fillClockwise = true;
    bool _preserveAspect = false;
    float _fillAmount = 1.f;
    float _cornerRadius = 0.f;
};

}  // namespace engine
