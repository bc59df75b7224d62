#pragma once

namespace engine {

// Whether anyone draws this engine's frames: a renderer says so as it starts, in the engine's
// state. Work whose only result is a picture (a shadow laid on the ground) is left out of a run
// without a window, where nobody sees it.
struct FrameDrawing {
    bool drawn = false;
};

}  // namespace engine
