#pragma once
#include <cstdint>

namespace engine {

// Tells the renderer that what the interface shows has changed, so it rebuilds the interface's
// triangles only then instead of every frame. The elements' setters (text, colour, sprite, fill,
// texture, rectangle, alpha, sort order) and their enabling, disabling and destruction call Mark;
// a canvas marks when the screen or its scale changes, and when elements below it are reordered
// among their siblings or re-parented (its Transform's hierarchy version). Moving, turning or
// scaling an element's Transform is not reported here (the engine's Transform knows nothing of the
// interface): the renderer compares the drawn elements' Transforms itself.
class UIChanges {
public:
    static void Mark();
    // Moves on with every Mark in the current engine, and never repeats across engines.
    static std::uint64_t version();
};

}  // namespace engine
