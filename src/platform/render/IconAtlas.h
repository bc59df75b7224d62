#pragma once
#include <glm/vec4.hpp>
#include <memory>
#include <string_view>

#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"

namespace engine {

// The picture on an icon's badge, drawn in white over the badge colour.
enum class IconGlyph {
    Flame,
    Hexagon,
    Snowflake,
    Bolt,
    Ring,
    Sun,
    Skull,
    Heart,
    Prohibited,
    Drop,
    Bubbles,
    Gear,
    Leaf,
    Crescent,
    Diamond,
    Star,
    Fin,
    Dumbbell,
    Snout,
    Hand,
    Smile,
};

// Generated icons: a round badge in a colour with a white glyph, antialiased, each in its own cell
// of one shared atlas so a row of icons draws as one batch.
class IconAtlas {
public:
    IconAtlas(int cellSize, int columns, int rows);

    enum class Style { Filled, Outlined };
    // Paints the next free cell; null when the atlas is full. Outlined leaves the badge clear and
    // draws its ring and its glyph in the badge colour.
    std::shared_ptr<Sprite> Add(IconGlyph glyph, const glm::vec4& badgeColor, std::string_view name,
                                Style style = Style::Filled);
    const std::shared_ptr<Texture2D>& texture() const { return _texture; }
    int cellSize() const { return _cell; }

    // Whether a point of the glyph's square (-1..1 each way, y up) is inside the glyph.
    static bool GlyphContains(IconGlyph glyph, float x, float y);

private:
    std::shared_ptr<Texture2D> _texture;
    int _cell, _columns, _rows, _next = 0;
};

}  // namespace engine
