#pragma once

// The movement values of a character setup, handed to the path movement in one piece.
struct CharMovementData {
    float acceleration = 0.f;
    float speed = 0.f;
    float axisSpeed = 0.f;
    float controllerAxisSpeed = 0.f;
    float levelWidth = 0.f;
    float startPosition = 0.f;
};
