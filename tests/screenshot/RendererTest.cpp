/*
 * Draws small scenes with the OpenGL renderer in a window and checks the pixels that come back,
 * together with the renderer's counts of draw calls and interface builds. The fixture joins a test
 * world, the renderer and one camera with a dark grey background. A test adds objects, steps the
 * world through Frame, which hands back the picture, and compares patches of it by mean colour or
 * by the share of matching pixels. World and renderer are new for each test, but the shader
 * globals are static and outlive the fixture, so the grading test clears them before each of its
 * cases.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture2D.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screenshot/Pixels.h"
#include "screenshot/TestWindow.h"
#include "support/World.h"

using namespace engine;
using shots::Image;

namespace {

constexpr int kWidth = shots::kWindowWidth, kHeight = shots::kWindowHeight;
using shots::Window;

::testing::AssertionResult Near(glm::vec3 a, glm::vec3 b, float tol = 0.03f) {
    // Each channel is compared alone. The pixels are 8-bit, so 0.25 comes back at best as 64/255,
    // about 0.251, and an exact comparison would fail; the default tolerance of 0.03 allows
    // between 7 and 8 steps of 255.
    if (std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << a.r << ", " << a.g << ", " << a.b << "), want (" << b.r
                                         << ", " << b.g << ", " << b.b << ")";
}

// Holds what the tests share: the world that runs frames, the renderer registered with its engine,
// and the camera that draws to the window. The renderer is declared after the world, so it is
// destroyed first and has to leave the engine before that, which TearDown sees to.
class GlWorld : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT in SetUp makes googletest skip the test body, so the tests can use the
        // camera without checking it for null.
        ASSERT_TRUE(Window()) << "the screenshot tests need a display (they run under xvfb-run)";
        Font::SetDefault(shots::SystemFont());
        std::string error;
        ASSERT_TRUE(renderer.Init(error)) << error;
        // The drawable size is asked of the window instead of taken from kWidth and kHeight, so
        // the renderer works in the pixels that are really there.
        const glm::ivec2 size = Window()->drawableSize();
        renderer.SetDrawableSize(size.x, size.y);
        world.engine.AddSystem(&renderer);
        GameObject& go = GameObject::Create("camera");
        camera = &go.AddComponent<Camera>();
        camera->backgroundColor = {0.25f, 0.25f, 0.25f, 1.f};
    }
    // The engine was given the address of a fixture member. Without this step it would still hold
    // that address when the renderer is destroyed ahead of the world.
    void TearDown() override { world.engine.RemoveSystem(&renderer); }
    Image Frame(int frames = 1) {
        // Only the last of the stepped frames is read back. The read comes before the swap because
        // OpenGL leaves the back buffer's contents undefined after one.
        world.Step(frames);
        Image img;
        renderer.ReadPixels(img.rgba, img.width, img.height);
        Window()->Swap();
        return img;
    }
    // Averages the 8 by 8 pixels around the middle, so one stray pixel hardly moves the result.
    // Whatever a test wants to see here must cover at least that square.
    glm::vec3 Centre(const Image& img) const {
        return img.Mean(img.width / 2 - 4, img.height / 2 - 4, img.width / 2 + 4, img.height / 2 + 4);
    }
    // The material is set as shared, not copied, so a test can keep its pointer and change a
    // parameter later to alter the cube already in the scene. The returned renderer lets a test
    // change the layer, switch drawing off or ask for an own material.
    MeshRenderer& Cube(const std::shared_ptr<Material>& m, glm::vec3 at = {0, 0, 5}, float size = 2.f) {
        GameObject& go = GameObject::Create("cube");
        go.transform().SetPosition(at);
        go.AddComponent<MeshFilter>().mesh = cubeMesh;
        auto& r = go.AddComponent<MeshRenderer>();
        r.SetSharedMaterial(m);
        go.transform().SetLocalScale(glm::vec3(size));
        return r;
    }
    // Uses the unlit shader so that the expected pixel is the colour itself, with no lighting to
    // work out. For an alpha below 1 to blend, the tests also set the material's render mode to
    // Transparent.
    static std::shared_ptr<Material> Flat(glm::vec4 color) {
        auto m = std::make_shared<Material>(Shader::Unlit);
        m->SetColor(color);
        return m;
    }

    test::World world;
    GlRenderer renderer;
    Camera* camera = nullptr;
    std::shared_ptr<Mesh> cubeMesh = Mesh::Box({1, 1, 1});
};

}  // namespace

TEST_F(GlWorld, TheImageIsTheWindowSizeAndShowsTheBackground) {
    const Image img = Frame();
    EXPECT_EQ(img.width, kWidth);
    EXPECT_EQ(img.height, kHeight);
    EXPECT_TRUE(Near(Centre(img), glm::vec3(0.25f)));
}

TEST_F(GlWorld, PostProcessGradesWithMaterialValuesFirstThenGlobals) {
    // A grey object over the grey background, both 0.25, and a half see-through 0.3 grey pane on part
    // of it.
    Cube(Flat({0.25f, 0.25f, 0.25f, 1}), {0, 0, 6}, 2.f);
    // Half of 0.3 over half of 0.25 gives 0.15 + 0.125 = 0.275, the ungraded pane value in the
    // table below.
    auto pane = Flat({0.3f, 0.3f, 0.3f, 0.5f});
    pane->SetRenderMode(RenderMode::Transparent);
    // Nearer than the grey cube and moved to the right, so the pane covers only part of it and the
    // left side still shows the bare object.
    Cube(pane, {0.6f, 0, 4}, 0.5f);
    struct Case {
        const char* what;
        float matExposure, matBrightness, matContrast;  // NaN: not set on the material
        float globalExposure, globalBrightness;         // NaN: not set
        float expected;                                 // of the 0.25 grey background and object
        float pane;                                     // of the pane: 0.275 grey before grading
    };
    // NaN marks a value as not set because 0 could be a real setting. It never compares equal to
    // itself, hence the std::isnan tests in the loop.
    const float no = std::numeric_limits<float>::quiet_NaN();
    // The results follow from exposure as a factor, brightness as an addition and contrast as a
    // stretch about 0.5. Exposure 2 takes 0.25 to 0.5 and 0.275 to 0.55; brightness 0.1 takes 0.25
    // to 0.35; contrast 1 doubles the distance from 0.5, so 0.25 becomes 0 and 0.275 becomes 0.05.
    // With material exposure 2 and global exposure 3 both set, 0.5 is expected and not 0.75.
    const Case cases[] = {
        {"neutral material", no, no, no, no, no, 0.25f, 0.275f},
        {"material exposure", 2.f, no, no, no, no, 0.5f, 0.55f},
        {"global exposure", no, no, no, 3.f, no, 0.75f, 0.825f},
        {"material wins over global", 2.f, no, no, 3.f, no, 0.5f, 0.55f},
        {"global brightness", 1.f, no, no, no, 0.1f, 0.35f, 0.375f},
        {"contrast about mid grey", no, no, 1.f, no, no, 0.f, 0.05f},
    };
    for (const Case& c : cases) {
        // Globals cleared and a new material for each case: a value left from the case before
        // would otherwise pass for one that this case set.
        Shader::ClearGlobals();
        auto post = std::make_shared<Material>(Shader::PostProcess);
        if (!std::isnan(c.matExposure)) post->SetFloat("_PPExposure", c.matExposure);
        if (!std::isnan(c.matBrightness)) post->SetFloat("_PPBrightness", c.matBrightness);
        if (!std::isnan(c.matContrast)) post->SetFloat("_PPContrast", c.matContrast);
        if (!std::isnan(c.globalExposure)) Shader::SetGlobalFloat("_PPExposure", c.globalExposure);
        if (!std::isnan(c.globalBrightness)) Shader::SetGlobalFloat("_PPBrightness", c.globalBrightness);
        camera->postProcessMaterial = post;
        const Image img = Frame();
        // Three 8 by 8 patches are read: one by the top-left corner for the background, one left
        // of the centre for the bare cube, and one right of the centre for the pane over the cube.
        EXPECT_TRUE(Near(img.Mean(2, 2, 10, 10), glm::vec3(c.expected))) << c.what << ": background";
        EXPECT_TRUE(Near(img.Mean(kWidth / 2 - 30, kHeight / 2 - 4, kWidth / 2 - 22, kHeight / 2 + 4),
                         glm::vec3(c.expected)))
            << c.what << ": object";
        // A blended surface comes out as the grade of the blend (while graded colours stay within 0..1).
        EXPECT_TRUE(Near(img.Mean(kWidth / 2 + 40, kHeight / 2 - 4, kWidth / 2 + 48, kHeight / 2 + 4),
                         glm::vec3(c.pane)))
            << c.what << ": pane";
    }
    // Without a post-process material the image is copied unchanged, whatever the globals say.
    camera->postProcessMaterial = nullptr;
    // Exposure 3 would turn the background into 0.75 if it were applied, so a reading of 0.25
    // shows that the grading was left out.
    Shader::SetGlobalFloat("_PPExposure", 3.f);
    EXPECT_TRUE(Near(Centre(Frame()), glm::vec3(0.25f)));
}

TEST_F(GlWorld, ObjectsShowOnlyOnCamerasThatDrawTheirLayer) {
    MeshRenderer& r = Cube(Flat({1, 0, 0, 1}));
    EXPECT_TRUE(Near(Centre(Frame()), {1, 0, 0}));
    r.gameObject().SetLayer(8);
    // The mask has one bit per layer. This one has every bit set but bit 8, so the cube on layer 8
    // disappears; the mask after it has bit 8 alone and brings it back.
    camera->cullingMask = ~(1 << 8);
    EXPECT_TRUE(Near(Centre(Frame()), glm::vec3(0.25f)));
    camera->cullingMask = 1 << 8;
    EXPECT_TRUE(Near(Centre(Frame()), {1, 0, 0}));
    r.SetEnabled(false);
    EXPECT_TRUE(Near(Centre(Frame()), glm::vec3(0.25f)));
}

TEST_F(GlWorld, NearerObjectsHideFartherOnesAndBlendedOnesMixOver) {
    // The far blue cube is the larger and is created first, so red in the middle has to come from
    // depth and not from size. The half-transparent green in front then gives 0.5 green plus 0.5
    // of the red behind it, with nothing of the hidden blue.
    Cube(Flat({0, 0, 1, 1}), {0, 0, 8}, 3.f);
    Cube(Flat({1, 0, 0, 1}), {0, 0, 5}, 1.f);
    EXPECT_TRUE(Near(Centre(Frame()), {1, 0, 0}));
    auto glass = Flat({0, 1, 0, 0.5f});
    glass->SetRenderMode(RenderMode::Transparent);
    Cube(glass, {0, 0, 3}, 0.5f);
    EXPECT_TRUE(Near(Centre(Frame()), {0.5f, 0.5f, 0}, 0.04f));
}

TEST_F(GlWorld, RenderTextureCamerasDrawFirstAndTheirImageCanBeShown) {
    GameObject& capture = GameObject::Create("capture");
    Camera& cam = capture.AddComponent<Camera>();
    cam.targetTexture = std::make_shared<RenderTexture>(64, 64);
    cam.backgroundColor = {0, 1, 0, 1};
    capture.transform().SetPosition({0, 100, 0});  // sees nothing but its background
    // The screen camera looks at a cube that shows the capture.
    auto shows = Flat({1, 1, 1, 1});
    // The render texture is used like any other texture. The cube can show green in the very first
    // frame only if the capture camera has drawn before the screen camera.
    shows->SetMainTexture(cam.targetTexture);
    Cube(shows);
    EXPECT_TRUE(Near(Centre(Frame()), {0, 1, 0}));

    // And on the interface.
    GameObject& canvas = GameObject::Create("canvas");
    canvas.AddComponent<Canvas>();
    GameObject& raw = GameObject::Create("raw");
    raw.transform().SetParent(&canvas.transform());
    raw.AddComponent<RectTransform>().SetSizeDelta({40, 40});
    raw.AddComponent<RawImage>().SetTexture(cam.targetTexture);
    // A new colour, so that the green left from the earlier frame cannot pass for a fresh capture.
    // The image is 40 pixels wide and covers the 8-pixel patch that Centre reads.
    cam.backgroundColor = {1, 0, 1, 1};
    EXPECT_TRUE(Near(Centre(Frame()), {1, 0, 1}));
}

TEST_F(GlWorld, RepeatedMeshAndMaterialDrawInOneCallAndOwnInstancesDoNot) {
    auto shared = Flat({1, 1, 0, 1});
    std::vector<MeshRenderer*> cubes;
    // Lays out 20 columns and 15 rows: cube 0 stands at (-10, -7) and cube 299 at (9, 7). At a
    // distance of 30 the whole grid has to be in view, since the renderer is expected to count all
    // 300.
    for (int i = 0; i < 300; ++i)
        cubes.push_back(
            &Cube(shared, {static_cast<float>(i % 20) - 10.f, static_cast<float>(i / 20) - 7.f, 30.f}, 0.5f));
    // The counts describe the last frame drawn, so a frame has to run before they are read, and
    // another after the materials are split.
    Frame();
    const int batched = renderer.lastFrame().drawCalls;
    EXPECT_LE(batched, 3) << "one for the cubes, one to reach the screen";
    EXPECT_EQ(renderer.lastFrame().renderers, 300);
    for (MeshRenderer* c : cubes) c->material();  // each its own copy now
    Frame();
    EXPECT_GE(renderer.lastFrame().drawCalls, 300);
}

TEST_F(GlWorld, FadedAndDissolvedSurfacesLeavePixelsOut) {
    auto body = std::make_shared<Material>(Shader::Body);
    body->SetColor({1, 1, 1, 1});
    Cube(body, {0, 0, 5}, 3.f);
    // The threshold lies above the 0.25 of the background, so pixels left out of the surface are
    // not counted as lit.
    auto lit = [](glm::vec3 c) { return c.r > 0.4f; };
    // Share of lit pixels among the 1600 in the 40 by 40 square at the centre. The body material
    // is shared with the cube, so each SetFloat below shows in the next call.
    const auto share = [&] {
        const Image img = Frame();
        return img.Fraction(kWidth / 2 - 20, kHeight / 2 - 20, kWidth / 2 + 20, kHeight / 2 + 20, lit);
    };
    EXPECT_GT(share(), 0.99f);
    body->SetFloat("_LodFade", 0.5f);
    // Half the pixels are drawn whole and half are left out. A surface blended at half strength
    // would give one even colour and a share near 0 or 1.
    EXPECT_NEAR(share(), 0.5f, 0.1f);
    body->SetFloat("_LodFade", 0.f);
    EXPECT_LT(share(), 0.01f);
    body->SetFloat("_LodFade", 2.f);  // a fade value past 1 shows the surface whole
    EXPECT_GT(share(), 0.99f);
    // The fade is still 2, which shows the surface whole, so its vanishing here comes from the
    // dissolution alone.
    body->SetFloat("_Dissolution", 1.f);
    EXPECT_LT(share(), 0.01f);
}

TEST_F(GlWorld, ALightLayerGlowsWithItsAmount) {
    auto body = std::make_shared<Material>(Shader::Body);
    body->SetColor({0.2f, 0.2f, 0.8f, 1});
    body->SetTexture("_Layer_Texture_01", Texture2D::Solid({1, 1, 1, 1}));
    body->SetColor("_Layer_FirstColor_01", {1, 0.5f, 0, 1});
    body->SetColor("_Layer_SecondColor_01", {1, 0.5f, 0, 1});
    Cube(body, {0, 0, 5}, 3.f);
    // The unlayered colour is measured and not written down, because the body shader's lighting
    // decides it. The later checks compare against this reading.
    const glm::vec3 plain = Centre(Frame());
    body->SetFloat("_Layer_Amount_01", 1.f);
    const glm::vec3 glowing = Centre(Frame());
    EXPECT_GT(glowing.r, plain.r + 0.3f);
    // The layer's colours hold no blue, so a drop in blue shows that the layer takes the place of
    // the body colour and is not merely added to it.
    EXPECT_LT(glowing.b, plain.b);
    body->SetFloat("_Layer_Amount_01", 0.f);
    EXPECT_TRUE(Near(Centre(Frame()), plain, 0.01f));
}

TEST_F(GlWorld, UnknownShadersDrawAsTheBodyAndUnknownParametersAreIgnored) {
    auto odd = std::make_shared<Material>("Somebody/Else");
    odd->SetColor({1, 1, 1, 1});
    odd->SetFloat("_NotAParameter", 5.f);
    odd->SetTexture("_NoSuchTexture", Texture2D::Solid({1, 0, 0, 1}));
    Cube(odd, {0, 0, 5}, 3.f);
    // Three frames are run so that the count of 1 below also shows that the message is not
    // repeated with each frame.
    const glm::vec3 c = Centre(Frame(3));
    EXPECT_GT(c.r, 0.4f);
    EXPECT_LT(c.r - c.g, 0.05f) << "lit white, not tinted by the stray red texture";
    EXPECT_EQ(world.log.Count("no shader named 'Somebody/Else'"), 1);
}

TEST_F(GlWorld, ParticlesDrawAsGlowingQuadsAndVanishWhenCleared) {
    GameObject& fx = GameObject::Create("fx");
    fx.transform().SetPosition({0, 0, 5});
    auto& ps = fx.AddComponent<ParticleSystem>();
    // No emission over time, no speed and a life of 100 keep the five particles from Emit together
    // at the centre for the whole test, so the picture does not depend on timing.
    ps.rateOverTime = 0;
    ps.startSpeed = {0, 0};
    ps.startLifetime = {100, 100};
    ps.startSize = {1.5f, 1.5f};
    ps.shape = ParticleSystemShape::Point;
    ps.Emit(5);
    const Image img = Frame();
    EXPECT_GT(Centre(img).r, 0.6f);
    EXPECT_GT(renderer.lastFrame().particles, 0);
    ps.Clear();
    EXPECT_TRUE(Near(Centre(Frame()), glm::vec3(0.25f)));
}

TEST_F(GlWorld, ChineseTextIsDrawnWithTheSystemFont) {
    ASSERT_NE(Font::Default(), nullptr);
    // White pixels alone would not tell which characters were drawn, so the font is first asked
    // for both glyphs by code point.
    EXPECT_TRUE(Font::Default()->HasGlyph(0x7B49));  // 等
    EXPECT_TRUE(Font::Default()->HasGlyph(0x7EA7));  // 级
    camera->backgroundColor = {0, 0, 0, 1};
    GameObject& canvas = GameObject::Create("canvas");
    canvas.AddComponent<Canvas>();
    GameObject& label = GameObject::Create("label");
    label.transform().SetParent(&canvas.transform());
    label.AddComponent<RectTransform>().SetSizeDelta({200, 80});
    Text& text = label.AddComponent<Text>();
    text.SetFontSize(60);
    text.SetAlignment(TextAnchor::MiddleCenter);
    text.SetText("等级 7");
    auto white = [](glm::vec3 c) { return c.r > 0.7f; };
    // The label's own rectangle, 200 by 80 pixels about the centre. The background is black, so
    // white found in it comes from the text.
    const int x0 = kWidth / 2 - 100, y0 = kHeight / 2 - 40, x1 = kWidth / 2 + 100, y1 = kHeight / 2 + 40;
    const float drawn = Frame().Fraction(x0, y0, x1, y1, white);
    EXPECT_GT(drawn, 0.05f);
    text.SetText("");
    EXPECT_EQ(Frame().Fraction(x0, y0, x1, y1, white), 0.f);
}

// The interface is built again when something in it changed and only then; a change shows at once.
TEST_F(GlWorld, TheInterfaceIsRebuiltWhenItChangesAndOnlyThen) {
    camera->backgroundColor = {0, 0, 0, 1};
    GameObject& canvas = GameObject::Create("canvas");
    canvas.AddComponent<Canvas>();
    GameObject& panel = GameObject::Create("panel");
    panel.transform().SetParent(&canvas.transform());
    RectTransform& rect = panel.AddComponent<RectTransform>();
    rect.SetSizeDelta({40, 40});
    RawImage& image = panel.AddComponent<RawImage>();
    image.SetTexture(Texture2D::Solid({1, 1, 1, 1}));
    image.SetColor({1, 0, 0, 1});
    GameObject& group = GameObject::Create("group");
    group.transform().SetParent(&canvas.transform());
    CanvasGroup& fade = group.AddComponent<CanvasGroup>();
    panel.transform().SetParent(&group.transform());
    // Just outside the 40-pixel square, and well inside it.
    const glm::vec3 black(0.f);
    // Reads one pixel 30 to the right of the centre. The 40-wide square ends at 20 and the pixel
    // is background; at a width of 80 the square ends at 40 and covers it.
    auto edge = [](const Image& img) { return img.At(kWidth / 2 + 30, kHeight / 2); };
    EXPECT_TRUE(Near(Centre(Frame()), {1, 0, 0}));
    // Taken after the first frame, which has built the interface. The three unchanged frames that
    // follow must not add to it.
    const std::uint64_t built = renderer.interfaceBuilds();
    EXPECT_TRUE(Near(Centre(Frame(3)), {1, 0, 0}));
    EXPECT_EQ(renderer.interfaceBuilds(), built) << "nothing changed: the last triangles are drawn again";

    struct Case {
        const char* what;
        std::function<void()> change;
        std::function<bool(const Image&)> shows;
    };
    // The cases build on one another and must keep this order: each starts from the state the one
    // before it left. The panel stays blue from the first case on, and the group stays disabled
    // once switched off, which keeps its alpha of 0 from hiding the panel later.
    const Case cases[] = {
        {"colour",
         [&] {
             image.SetColor({0, 0, 1, 1});
         },
         [&](const Image& img) {
             return Near(Centre(img), {0, 0, 1});
         }},
        {"rectangle",
         [&] {
             rect.SetSizeDelta({80, 40});
         },
         [&](const Image& img) {
             return Near(edge(img), {0, 0, 1});
         }},
        {"Transform scale",
         [&] {
             // Half of the 80-pixel width is 40, so the panel ends 20 pixels from the centre again
             // and the edge pixel turns black.
             panel.transform().SetLocalScale({0.5f, 0.5f, 1.f});
         },
         [&](const Image& img) {
             return Near(edge(img), black) && Near(Centre(img), {0, 0, 1});
         }},
        {"a canvas group's alpha", [&] { fade.SetAlpha(0.f); },
         [&](const Image& img) { return Near(Centre(img), black); }},
        {"the group disabled", [&] { fade.SetEnabled(false); },
         [&](const Image& img) {
             return Near(Centre(img), {0, 0, 1});
         }},
        {"the element deactivated", [&] { panel.SetActive(false); },
         [&](const Image& img) { return Near(Centre(img), black); }},
        {"the element active again", [&] { panel.SetActive(true); },
         [&](const Image& img) {
             return Near(Centre(img), {0, 0, 1});
         }},
        {"a new element",
         [&] {
             GameObject& more = GameObject::Create("more");
             more.transform().SetParent(&canvas.transform());
             // The 10-pixel square is just large enough for the 8-pixel patch that Centre reads.
             // Added last under the canvas, it is drawn over the blue panel.
             more.AddComponent<RectTransform>().SetSizeDelta({10, 10});
             more.AddComponent<RawImage>().SetColor({0, 1, 0, 1});
         },
         [&](const Image& img) {
             return Near(Centre(img), {0, 1, 0});
         }},
        // Reordering moves no pose, yet changes what is on top.
        {"the panel's group brought to the front", [&] { group.transform().SetAsLastSibling(); },
         [&](const Image& img) {
             return Near(Centre(img), {0, 0, 1});
         }},
        {"the group sent to the back", [&] { group.transform().SetAsFirstSibling(); },
         [&](const Image& img) {
             return Near(Centre(img), {0, 1, 0});
         }},
        {"the group moved by index", [&] { group.transform().SetSiblingIndex(5); },
         [&](const Image& img) {
             return Near(Centre(img), {0, 0, 1});
         }},
        {"the group re-parented in place, into a holder behind the new element",
         [&] {
             // The holder itself draws nothing. Its place as first child of the canvas puts the
             // group inside it behind the green element, though the panel does not move.
             GameObject& holder = GameObject::Create("holder");
             holder.transform().SetParent(&canvas.transform());
             holder.transform().SetAsFirstSibling();
             group.transform().SetParent(&holder.transform());
         },
         [&](const Image& img) {
             return Near(Centre(img), {0, 1, 0});
         }},
    };
    for (const Case& c : cases) {
        const std::uint64_t before = renderer.interfaceBuilds();
        c.change();
        EXPECT_TRUE(c.shows(Frame())) << c.what;
        // Exactly one build is expected even for a case that makes several changes, such as the
        // new element: they are gathered into the next frame.
        EXPECT_EQ(renderer.interfaceBuilds(), before + 1) << c.what;
        Frame();
        EXPECT_EQ(renderer.interfaceBuilds(), before + 1) << c.what << ": and not again the frame after";
    }

    // Reordering the world outside the interface leaves the interface as it was built.
    GameObject& a = GameObject::Create("a");
    GameObject& b = GameObject::Create("b");
    b.transform().SetParent(&a.transform());
    GameObject::Create("c").transform().SetParent(&a.transform());
    // Lets the frame that follows the creation of the three objects pass before the count is
    // taken, so that only the reordering is measured.
    Frame();
    const std::uint64_t before = renderer.interfaceBuilds();
    b.transform().SetAsLastSibling();
    Frame();
    EXPECT_EQ(renderer.interfaceBuilds(), before);
}
