/*
 * Tests text decoding, layout, font fallback and bold drawing with a made-up font whose glyph
 * sizes are plain arithmetic, so that expected positions can be worked out by hand. The fixture
 * hangs a label under a canvas; a test changes the label's settings, has it fill a fresh mesh, and
 * compares the quad corners or preferred sizes with the worked numbers. Decoding needs no scene
 * and is tested alone, while the default font is tested across two worlds that live one after the
 * other.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Font.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/World.h"

using namespace engine;

namespace {

// Every character is a box 0.5 em wide (1 em for CJK) with a full-em advance of the same, 0.8 em
// above the baseline and 0.2 em below; spaces are blank.
class BoxFont final : public FontSource {
public:
    bool HasGlyph(char32_t) const override { return true; }
    // The advance doubles as the bitmap width, so neighbouring boxes touch: at 20 px 'a' is 10
    // wide and 等 (0x7B49, above the limit) is 20.
    bool Rasterize(char32_t c, int px, GlyphBitmap& out) override {
        const bool wide = c >= 0x2E80;
        out.advance = static_cast<float>(wide ? px : px / 2);
        // Only the advance is set for a space, so it moves the pen but adds no quad; the quad
        // indices in the wrapping test count on that.
        if (c == U' ') return true;
        out.width = static_cast<int>(out.advance);
        out.height = px;
        out.bearingX = 0;
        // In whole pixels: 20 * 8 / 10 = 16 above the baseline, which leaves 4 of the 20 rows
        // below it.
        out.bearingY = px * 8 / 10;
        out.coverage.assign(static_cast<std::size_t>(out.width * out.height), 255);
        return true;
    }
    FontMetrics Metrics(int px) override {
        return {static_cast<float>(px) * 0.8f, -static_cast<float>(px) * 0.2f, static_cast<float>(px)};
    }
    std::string Describe() const override { return "boxes"; }
};

struct TextFixture : ::testing::Test {
    // Must stay the first member: members are built in order and destroyed in reverse, so the
    // world is there before the objects are created and outlives the references to them.
    test::World world;
    GameObject& canvasObject = GameObject::Create("canvas");
    Canvas& canvas = canvasObject.AddComponent<Canvas>();
    GameObject& go = GameObject::Create("label");
    Text& label = go.AddComponent<Text>();
    TextFixture() {
        go.transform().SetParent(&canvasObject.transform());
        go.AddComponent<RectTransform>().SetSizeDelta({200, 100});
        label.SetFont(std::make_shared<Font>(std::make_unique<BoxFont>(), 256));
        label.SetFontSize(20);
    }
    // Each glyph quad as (min x, min y, max x).
    std::vector<glm::vec3> Quads() const {
        // Relies on four vertices per glyph, with the lowest corner first and its opposite third.
        // A glyph's place in the result is therefore its vertex index divided by four.
        UIMesh m;
        label.PopulateMesh(m);
        std::vector<glm::vec3> out;
        for (std::size_t i = 0; i + 3 < m.vertices.size(); i += 4)
            out.push_back({m.vertices[i].position.x, m.vertices[i].position.y, m.vertices[i + 2].position.x});
        return out;
    }
};

}  // namespace

TEST(TextDecode, Utf8BecomesCodePointsAndBadBytesBecomeReplacements) {
    EXPECT_EQ(Text::Decode("等级 7"), (std::vector<char32_t>{0x7B49, 0x7EA7, U' ', U'7'}));
    EXPECT_EQ(Text::Decode("a\xC3\xA9"), (std::vector<char32_t>{U'a', 0xE9}));
    // The literal is split because a hex escape takes in every hex digit that follows, and 'b' is
    // one.
    EXPECT_EQ(Text::Decode("\xFF"
                           "b"),
              (std::vector<char32_t>{0xFFFD, U'b'}));
    // 0xE7 opens a three-byte sequence whose last byte is absent; each of the two bytes present
    // gives its own replacement.
    EXPECT_EQ(Text::Decode("\xE7\xAD"), (std::vector<char32_t>{0xFFFD, 0xFFFD})) << "cut short";
    EXPECT_EQ(Text::Decode("\xC0\xAF"), (std::vector<char32_t>{0xFFFD, 0xFFFD})) << "overlong";
}

TEST_F(TextFixture, AlignmentPlacesTheBlockInTheRectangle) {
    label.SetText("abcd");  // 40 wide, 20 tall (16 up, 4 down)
    struct Case {
        TextAnchor anchor;
        float minX, baselineY;
    };
    // The rectangle is centred on the origin, from -100 to 100 and -50 to 50. Centred, the 40 by
    // 20 block starts at x = -20 with its top at 10, so the baseline is 10 - 16 = -6.
    const Case cases[] = {
        {TextAnchor::UpperLeft, -100, 50 - 16},
        {TextAnchor::MiddleCenter, -20, 10 - 16},
        {TextAnchor::LowerRight, 60, -50 + 4},
    };
    for (const Case& c : cases) {
        label.SetAlignment(c.anchor);
        const auto q = Quads();
        ASSERT_EQ(q.size(), 4u);
        EXPECT_NEAR(q[0].x, c.minX, 1e-3f) << static_cast<int>(c.anchor);
        // A glyph's box reaches 0.2 em below the baseline.
        EXPECT_NEAR(q[0].y + 4.f, c.baselineY, 1e-3f) << static_cast<int>(c.anchor);
    }
}

TEST_F(TextFixture, WrapsAtSpacesAndBetweenCjkCharactersAndHonoursNewlines) {
    label.SetAlignment(TextAnchor::UpperLeft);
    // Counts distinct quad heights. Exact comparison works because all boxes of one size share
    // height and bearing; a line without visible glyphs would not be counted.
    auto lineCount = [&] {
        const auto q = Quads();
        std::vector<float> ys;
        for (const auto& v : q)
            if (std::find(ys.begin(), ys.end(), v.y) == ys.end()) ys.push_back(v.y);
        return ys.size();
    };
    label.SetText("aaaa bbbb cccc dddd");  // 4 × 40 + 3 × 10 = 190 fits in 200
    EXPECT_EQ(lineCount(), 1u);
    label.SetText("aaaaaa bbbbbb cccccc dddddd");  // 60 + 10 + 60 + 10 + 60 = 200 fits, the fourth word wraps
    EXPECT_EQ(lineCount(), 2u);
    // Three words of six letters fill quads 0 to 17, so 18 is the first letter of the wrapped
    // word.
    EXPECT_EQ(Quads()[18].x, -100.f) << "the second line starts at the left edge";
    label.SetText("等级等级等级等级等级等级");  // twelve 20-wide characters: ten fit
    EXPECT_EQ(lineCount(), 2u);
    label.SetText("a\nb\nc");
    EXPECT_EQ(lineCount(), 3u);
    label.SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    label.SetText("aaaaaa bbbbbb cccccc dddddd");
    EXPECT_EQ(lineCount(), 1u);
    EXPECT_NEAR(label.preferredWidth(), 270.f, 1e-3f);
    label.SetText("a\nb");
    EXPECT_NEAR(label.preferredHeight(), 40.f, 1e-3f);
}

TEST_F(TextFixture, WithoutAFontNothingIsDrawnButTheTextIsKept) {
    label.SetFont(nullptr);
    label.SetText("等级 7");
    // With a default font set, the label would fall back to it and the checks below would fail for
    // the wrong reason.
    ASSERT_EQ(Font::Default(), nullptr) << "unit tests run without a system font";
    EXPECT_TRUE(Quads().empty());
    EXPECT_EQ(label.preferredWidth(), 0.f);
    EXPECT_EQ(label.text(), "等级 7");
}

// The default font is the engine's: a test (or a second game run) after one that set it starts
// without it, and labels that name no font fall back to the current engine's.
TEST(DefaultFont, BelongsToTheEngineThatSetIt) {
    auto font = std::make_shared<Font>(std::make_unique<BoxFont>(), 64);
    {
        test::World world;
        Font::SetDefault(font);
        GameObject& go = GameObject::Create("label");
        Text& label = go.AddComponent<Text>();
        EXPECT_EQ(label.activeFont(), font.get());
    }
    test::World world;
    EXPECT_EQ(Font::Default(), nullptr);
    EXPECT_EQ(font.use_count(), 1) << "the engine let go of it";
}

TEST_F(TextFixture, BoldLaysEachGlyphAgainOneWholePixelFurtherAtATime) {
    label.SetText("ab");
    const std::vector<glm::vec3> plain = Quads();
    ASSERT_EQ(plain.size(), 2u);
    struct Case {
        int size;
        std::size_t copies;  // of each glyph, the first included
    };
    // A glyph's copies lie next to each other in the mesh: at size 84, quads 4 to 7 all belong to
    // 'b'. The first copy must sit exactly where the thin glyph does, so bold leaves the spacing
    // alone.
    for (const Case c : {Case{20, 2}, Case{84, 4}}) {
        label.SetFontSize(c.size);
        label.SetBold(false);
        const std::vector<glm::vec3> thin = Quads();
        label.SetBold(true);
        const std::vector<glm::vec3> bold = Quads();
        ASSERT_EQ(bold.size(), thin.size() * c.copies) << c.size;
        for (std::size_t g = 0; g < thin.size(); ++g)
            for (std::size_t k = 0; k < c.copies; ++k) {
                const glm::vec3 q = bold[g * c.copies + k];
                EXPECT_FLOAT_EQ(q.x, thin[g].x + static_cast<float>(k))
                    << c.size << " glyph " << g << " copy " << k;
                EXPECT_FLOAT_EQ(q.y, thin[g].y);
            }
    }
}
