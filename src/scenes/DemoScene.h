#pragma once
#include <string>

// A small scene that shows every part of the renderer while the level scenes are not built yet:
// the road with its rails, the hero with an element layer, pickups in the element colours, trees,
// the boss, particles, a capture camera on a render texture, the distance haze and colour grade,
// and the interface with the level label, a filled bar and the generated icons.
class DemoScene {
public:
    static const std::string& Name();
    static void Register();

    // Colours the screenshot tests look for.
    static constexpr float kSky[3] = {0.50f, 0.74f, 0.98f};
    static constexpr float kRoad[3] = {0.86f, 0.55f, 0.32f};
    static constexpr float kHero[3] = {0.20f, 0.85f, 0.35f};
    static const char* LevelLabel() { return "等级 7"; }
};
