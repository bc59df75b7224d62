#pragma once
#include <cstddef>

#include "hud/DotRowLayout.h"

// A centred row, as DotRowLayout lays it out, that lays itself out again whenever the children it
// shows change: buttons made one by one as the game asks for them (the upgrade buttons) line up
// side by side without their maker knowing about the row. A row wider than its own rectangle is
// shrunk as a whole to fit, so nothing leaves it and the children keep their own scale (their
// animations tween it).
class LiveRowLayout : public DotRowLayout {
public:
    void SetLayoutHorizontal() override;
    void LateUpdate() override;

private:
    std::size_t _laidOutCount = static_cast<std::size_t>(-1);
    float _laidOutWidth = -1.f;
};
