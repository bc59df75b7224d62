#pragma once

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

// The level's location progress as the start screen shows it: this location's picture, a dot per
// level of the location and the next location's picture, across the top of the screen.
class LocationProgressWidget {
public:
    static engine::GameObject& Build(engine::Transform& parent);
};
