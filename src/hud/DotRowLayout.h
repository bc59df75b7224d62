#pragma once
#include "platform/ui/LayoutGroup.h"

// Lays its active children out in one row, centred, each at its own width with `spacing` between,
// vertically centred: the location progress's level dots.
class DotRowLayout : public engine::LayoutGroup {
public:
    float spacing = 0.f;

    void SetLayoutHorizontal() override;
};
