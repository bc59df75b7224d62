#pragma once
#include "platform/core/Component.h"
#include "platform/core/Signal.h"

// Puts its object at a distance along the level path, turned to run with it, so designers lay
// out a level in path terms (distance, sideways offset, height) rather than world positions.
// Distances past the end of the path wrap to its start.
class PathObjectPlacer : public engine::Component {
public:
    float distance = 0.f;
    // Along the path's right axis flattened to the ground, so a banked stretch does not lift it.
    float offset = 0.f;
    float height = 0.f;
    // Keep the path's pitch; otherwise the object stays upright on slopes.
    bool isAlign = false;
    // Run once the object has been placed at start.
    engine::Signal<PathObjectPlacer> onObjectPaced;

    float Distance() const { return distance; }
    float Offset() const { return offset; }
    float Height() const { return height; }

    void Place(float newDistance);
    // Without a current path nothing moves.
    void Place();

    void Start() override;
};
