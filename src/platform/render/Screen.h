#pragma once

namespace engine {

// The size of the drawable area in pixels. The window front end sets it every frame from the GL
// drawable; headless runs keep the default portrait size so interface layout is the same.
class Screen {
public:
    static constexpr int kDefaultWidth = 540;
    static constexpr int kDefaultHeight = 1170;

    static int width();
    static int height();
    static void SetSize(int width, int height);  // values below 1 become 1
};

}  // namespace engine
