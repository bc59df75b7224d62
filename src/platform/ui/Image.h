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
    std::shared_ptr<Sprite> sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    // Keeps the sprite's proportions inside the rectangle (centred).
    bool preserveAspect = false;

    float fillAmount() const { return _fillAmount; }
    void SetFillAmount(float value);  // clamped to 0..1

    void PopulateMesh(UIMesh& mesh) const override;
    const Texture* mainTexture() const override;

private:
    float _fillAmount = 1.f;
};

}  // namespace engine
