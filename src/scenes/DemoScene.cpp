/*
 * Builds a showcase scene wholly in code: a world of generated meshes with an interface drawn over
 * it. Register stores a builder under the scene's name; when it runs, BuildWorld creates cameras,
 * road, hero, pickups and boss and returns the capture camera's texture, which BuildInterface
 * shows as the portrait. Place and UiElement create most of the objects in the two halves, and
 * repeated objects share one mesh and material, so changing a shared material changes all of its
 * users.
 */
#include "scenes/DemoScene.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Screen.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIEventSystem.h"
#include "scenes/GeneratedIcons.h"

using namespace engine;

namespace {

// Turns its object about y, so pickups catch the light.
class Spin final : public Component {
public:
    float degreesPerSecond = 90.f;
    // Scaled by the frame time so the speed does not depend on frame rate: at 90 degrees per
    // second, a frame of 0.1 seconds turns it by 9.
    void Update() override { transform().Rotate({0.f, degreesPerSecond * Time::deltaTime(), 0.f}); }
};

// Tapping it toggles the tint of its image, so the window shows where a press landed.
class TintOnTap final : public Component, public IPointerClickHandler {
public:
    // The green channel doubles as the toggle's state, so no flag is needed: white has green 1 and
    // becomes the tint, whose 0.75 is below 1 and turns white again. Without an Image the tap does
    // nothing.
    void OnPointerClick(const PointerEventData&) override {
        if (Image* image = GetComponent<Image>())
            image->SetColor(image->color().g < 1.f ? glm::vec4(1.f) : glm::vec4(1.f, 0.75f, 0.75f, 1.f));
    }
};

glm::vec4 Rgb(const float (&c)[3]) { return {c[0], c[1], c[2], 1.f}; }

// Without a texture, weight is ignored and the material's texture settings are left alone.
std::shared_ptr<Material> Lit(const glm::vec4& color, std::shared_ptr<Texture> texture = nullptr,
                              float weight = 1.f) {
    auto m = std::make_shared<Material>(Shader::Body);
    m->SetColor(color);
    if (texture) {
        m->SetMainTexture(std::move(texture));
        m->SetFloat("_MainTextureWeight", weight);
    }
    return m;
}

// Position, scale and euler are local, so with a parent they are relative to it and without one
// they are world values. The mesh and material are held by pointer and not copied.
GameObject& Place(const char* name, const std::shared_ptr<Mesh>& mesh,
                  const std::shared_ptr<Material>& material, const glm::vec3& position,
                  const glm::vec3& scale = glm::vec3(1.f), const glm::vec3& euler = glm::vec3(0.f),
                  Transform* parent = nullptr) {
    GameObject& go = GameObject::Create(name);
    if (parent) go.transform().SetParent(parent, false);
    go.transform().SetLocalPosition(position);
    go.transform().SetLocalScale(scale);
    go.transform().SetLocalEulerAngles(euler);
    go.AddComponent<MeshFilter>().mesh = mesh;
    go.AddComponent<MeshRenderer>().SetSharedMaterial(material);
    return go;
}

// One point serves as both anchors and as pivot, so position runs from a point of the parent to
// the same point of the element. With anchor (1, 1), the money text at (-40, -330) has its upper
// right corner 40 left of and 330 below the canvas's. As the anchors coincide, size is the
// element's full size.
RectTransform& UiElement(const char* name, Transform& parent, glm::vec2 anchor, glm::vec2 position,
                         glm::vec2 size) {
    GameObject& go = GameObject::Create(name);
    go.transform().SetParent(&parent, false);
    auto& rt = go.AddComponent<RectTransform>();
    rt.SetAnchors(anchor, anchor);
    rt.SetPivot(anchor);
    rt.SetAnchoredPosition(position);
    rt.SetSizeDelta(size);
    return rt;
}

// Returns the capture camera's texture, for the interface to show.
std::shared_ptr<RenderTexture> BuildWorld() {
    const glm::vec4 sky = Rgb(DemoScene::kSky);
    // Distance haze into the sky colour, and the indirect light of a clear day.
    Shader::SetGlobalColor("_CameraDistGradientColor", sky);
    // These are shader globals, not settings of one material, so they stay in force until
    // something sets them again.
    Shader::SetGlobalFloat("_CameraDistGradientStart", 30.f);
    Shader::SetGlobalFloat("_CameraDistGradientEnd", 110.f);
    Shader::SetGlobalColor("_IndirectLight", {0.45f, 0.48f, 0.55f, 1.f});
    Shader::SetGlobalFloat("_PPExposure", 1.05f);
    Shader::SetGlobalFloat("_PPBrightness", 0.f);
    Shader::SetGlobalFloat("_PPContrast", 0.08f);

    GameObject& camObject = GameObject::Create("Main Camera");
    camObject.SetTag("MainCamera");
    Camera& cam = camObject.AddComponent<Camera>();
    cam.backgroundColor = sky;
    cam.fieldOfView = 55.f;
    // Must reach past the road: seen from z = -11, the last piece ends at z = 168, about 179 away.
    cam.farClipPlane = 200.f;
    cam.postProcessMaterial = std::make_shared<Material>(Shader::PostProcess);
    camObject.transform().SetPosition({0.f, 7.5f, -11.f});
    camObject.transform().LookAt({0.f, 0.5f, 4.f});

    GameObject& sun = GameObject::Create("Sun");
    sun.AddComponent<Light>().intensity = 1.05f;
    sun.transform().SetEulerAngles({50.f, -35.f, 0.f});

    // The road: one mesh, one material, many pieces; the renderer draws them in one call. Large
    // areas stay untextured: a texture read on most of the screen is the dearest thing a software
    // rasteriser does.
    auto road = Lit(Rgb(DemoScene::kRoad));
    // As long as the step between pieces, so they meet without gaps: the first covers z -12 to -8,
    // the next -8 to -4. Being 0.4 high and centred at -0.2, the top lies at y = 0, the level
    // other objects stand on.
    auto piece = Mesh::Box({6.f, 0.4f, 4.f});
    for (int i = 0; i < 45; ++i)
        Place("road", piece, road, {0.f, -0.2f, -10.f + 4.f * static_cast<float>(i)});
    // Shorter than the step of 4, which leaves a gap of 0.2 between rails.
    auto rail = Mesh::Box({0.3f, 0.5f, 3.8f});
    auto railMat = Lit({0.95f, 0.95f, 0.97f, 1.f});
    for (int i = 0; i < 45; ++i)
        for (float side : {-3.1f, 3.1f})
            Place("rail", rail, railMat, {side, 0.1f, -10.f + 4.f * static_cast<float>(i)});
    // Centred at 0.01 and 0.02 thick, so its top is just above the road's and the two surfaces do
    // not flicker against each other.
    auto stripe = Mesh::Box({0.25f, 0.02f, 1.6f});
    auto stripeMat = Lit({1.f, 1.f, 1.f, 1.f});
    for (int i = 0; i < 45; ++i)
        Place("lane mark", stripe, stripeMat, {0.f, 0.01f, -9.f + 4.f * static_cast<float>(i)});

    // Grass on both sides, fading into the haze.
    auto grass = Lit({0.36f, 0.62f, 0.30f, 1.f});
    // Cut into cells: the haze is worked out at the corners.
    Place("ground", Mesh::Plane(120.f, 200.f, 6, 20), grass, {0.f, -0.45f, 80.f});

    // Trees: trunks and crowns, each one shared mesh and material.
    auto trunk = Mesh::Cylinder(0.25f, 1.6f, 10);
    auto crown = Mesh::Cone(1.2f, 2.8f, 12);
    auto trunkMat = Lit({0.45f, 0.30f, 0.18f, 1.f});
    auto crownMat = Lit({0.20f, 0.55f, 0.25f, 1.f});
    for (int i = 0; i < 24; ++i) {
        const float z = -4.f + 7.f * static_cast<float>(i);
        // Alternates sides and cycles through three distances: i = 0, 1, 2, 3 give x = -7, 9, -11,
        // 7. The second tree of each pass is mirrored and 1.3 times as far out, so i = 0 also puts
        // one at x = 9.1, z = -1.
        const float x = (i % 2 ? 1.f : -1.f) * (7.f + static_cast<float>(i % 3) * 2.f);
        Place("trunk", trunk, trunkMat, {x, 0.4f, z});
        Place("crown", crown, crownMat, {x, 2.6f, z});
        Place("trunk", trunk, trunkMat, {-x * 1.3f, 0.4f, z + 3.f});
        Place("crown", crown, crownMat, {-x * 1.3f, 2.6f, z + 3.f});
    }

    // The hero: a capsule body with a glowing fire layer and a head.
    auto heroMat = Lit(Rgb(DemoScene::kHero));
    heroMat->SetFloat("_Specular", 0.3f);
    heroMat->SetTexture("_Layer_Texture_01", Texture2D::Noise(64, 64, {0, 0, 0, 1}, {1, 1, 1, 1}, 4, 3, 5));
    heroMat->SetColor("_Layer_FirstColor_01", {1.f, 0.85f, 0.2f, 1});
    heroMat->SetColor("_Layer_SecondColor_01", {1.f, 0.3f, 0.05f, 1});
    heroMat->SetColor("_Layer_BGColor_01", {0.6f, 0.1f, 0.f, 0.f});
    heroMat->SetVector("_Layer_FirstScaleSpeed_01", {1.f, 1.f, 0.f, -0.6f});
    heroMat->SetVector("_Layer_SecondScaleSpeed_01", {2.f, 2.f, 0.1f, -0.9f});
    heroMat->SetFloat("_Layer_MaskPower_01", 3.f);
    heroMat->SetFloat("_Layer_Amount_01", 0.35f);
    // Raised by half its height of 2 so that it stands on the road; the boss, 4.5 high, is raised
    // by 2.25 likewise.
    GameObject& hero = Place("Hero", Mesh::Capsule(0.55f, 2.f, 20, 8), heroMat, {0.f, 1.f, 0.f});
    hero.SetTag("Player");
    // Parented to the hero, so 1.25 is counted from the capsule's middle and the head sits at
    // world height 2.25. It shares heroMat and thus the fire layer.
    Place("head", Mesh::Sphere(0.42f, 16, 12), heroMat, {0.f, 1.25f, 0.f}, glm::vec3(1.f), glm::vec3(0.f),
          &hero.transform());
    GameObject& trail = GameObject::Create("trail");
    trail.transform().SetParent(&hero.transform(), false);
    trail.transform().SetLocalPosition({0.f, -0.8f, -0.4f});
    trail.transform().SetLocalEulerAngles({180.f, 0.f, 0.f});
    auto& trailFx = trail.AddComponent<ParticleSystem>();
    // In world space, particles already emitted stay where they are when the hero moves, instead
    // of being carried along.
    trailFx.simulationSpace = ParticleSystemSimulationSpace::World;
    trailFx.rateOverTime = 40.f;
    trailFx.startLifetime = {0.5f, 0.9f};
    trailFx.startSpeed = {0.5f, 1.5f};
    trailFx.startSize = {0.25f, 0.45f};
    trailFx.startColor = {1.f, 0.6f, 0.15f, 0.9f};
    trailFx.endSizeFactor = 0.2f;

    // Pickups in the element colours, each colour sharing a material.
    auto orb = Mesh::Sphere(0.45f, 16, 12);
    // Filled on first use: pickups 0 to 14 create the materials, and 15 to 29 find theirs ready,
    // so pickup 17 shares with pickup 2.
    std::shared_ptr<Material> mats[15];
    for (int i = 0; i < 30; ++i) {
        const auto e = static_cast<EElement>(i % 15);
        auto& mat = mats[i % 15];
        if (!mat) {
            mat = Lit(GeneratedIcons::ElementColor(e));
            mat->SetFloat("_Specular", 0.8f);
        }
        // Gives x = -1.8, 0 and 1.8 in turn, one pickup to a lane.
        const float lane = static_cast<float>((i % 3) - 1) * 1.8f;
        GameObject& p = Place("pickup", orb, mat, {lane, 0.9f, 6.f + 3.5f * static_cast<float>(i)});
        // Runs through 60, 80, 100, 120 and 140 degrees per second, so neighbours turn at
        // different speeds.
        p.AddComponent<Spin>().degreesPerSecond = 60.f + static_cast<float>(i % 5) * 20.f;
        // Only the first four pickups, at z 6 to 16.5, carry a particle system.
        if (i < 4) {
            auto& glow = p.AddComponent<ParticleSystem>();
            glow.shape = ParticleSystemShape::Sphere;
            glow.shapeRadius = 0.5f;
            glow.rateOverTime = 12.f;
            glow.startLifetime = {0.6f, 1.2f};
            glow.startSpeed = {0.2f, 0.6f};
            glow.startSize = {0.15f, 0.3f};
            glow.startColor = GeneratedIcons::ElementColor(e);
            // A negative factor reverses gravity, so the glow drifts gently upwards.
            glow.gravityModifier = -0.05f;
        }
    }

    // Obstacles and the boss at the end of the road.
    auto block = Mesh::Box({1.4f, 1.4f, 1.4f});
    auto blockMat =
        Lit({0.75f, 0.2f, 0.25f, 1.f}, Texture2D::Checker(32, 32, {1, 1, 1, 1}, {0.8f, 0.8f, 0.8f, 1}, 4));
    // Blocks alternate sides, starting on the left, at z = 20, 38 and so on up to 110. A height of
    // 0.7 is half the block, so it rests on the road.
    for (int i = 0; i < 6; ++i)
        Place("obstacle", block, blockMat,
              {(i % 2 ? 1.8f : -1.8f), 0.7f, 20.f + 18.f * static_cast<float>(i)});
    auto bossMat = Lit({0.85f, 0.15f, 0.2f, 1.f});
    Place("Boss", Mesh::Capsule(1.2f, 4.5f, 20, 8), bossMat, {0.f, 2.25f, 150.f});

    // A capture camera looking back at the hero, shown as a portrait on the interface.
    GameObject& capture = GameObject::Create("Capture Camera");
    Camera& captureCam = capture.AddComponent<Camera>();
    // Square like the 220 by 220 portrait that shows it, so the picture is not stretched.
    captureCam.targetTexture = std::make_shared<RenderTexture>(256, 256);
    captureCam.backgroundColor = {0.12f, 0.14f, 0.22f, 1.f};
    captureCam.fieldOfView = 40.f;
    capture.transform().SetPosition({0.f, 1.8f, 4.5f});
    capture.transform().LookAt({0.f, 1.2f, 0.f});
    return captureCam.targetTexture;
}

void BuildInterface(const std::shared_ptr<RenderTexture>& portraitTexture) {
    // Presses reach the interface through this component; without it the skin icons would not
    // react to taps.
    GameObject& events = GameObject::Create("EventSystem");
    events.AddComponent<UIEventSystem>();

    GameObject& canvasObject = GameObject::Create("Canvas");
    canvasObject.AddComponent<RectTransform>();
    auto& scaler = canvasObject.AddComponent<CanvasScaler>();
    // Narrow screens keep the reference width across, wider ones the reference height.
    const float aspect = static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
    // 0.5625 is 9 / 16. A 1080 by 2400 screen has aspect 0.45 and matches width; 1080 by 1920 is
    // exactly on the limit and matches height. It is worked out once, when the scene is built, so
    // a later resize does not change the choice.
    scaler.matchWidthOrHeight = aspect < 0.5625f ? 0.f : 1.f;
    canvasObject.AddComponent<Canvas>();
    Transform& root = canvasObject.transform();

    RectTransform& panel = UiElement("level panel", root, {0.5f, 1.f}, {0.f, -90.f}, {460.f, 150.f});
    panel.gameObject().AddComponent<Image>().SetColor({0.08f, 0.10f, 0.20f, 0.72f});
    RectTransform& labelRect =
        UiElement("level label", panel.transform(), {0.5f, 0.5f}, {0.f, 0.f}, {440.f, 130.f});
    auto& label = labelRect.gameObject().AddComponent<Text>();
    label.SetText(DemoScene::LevelLabel());
    label.SetFontSize(96);
    label.SetAlignment(TextAnchor::MiddleCenter);
    label.SetColor({1.f, 1.f, 1.f, 1.f});
    // The text covers most of the panel; with this off, a press on it goes through to whatever
    // target lies beneath.
    label.raycastTarget = false;

    // Level progress: a bar filled to the hero's place on the road.
    RectTransform& barBack = UiElement("progress back", root, {0.5f, 1.f}, {0.f, -270.f}, {700.f, 36.f});
    barBack.gameObject().AddComponent<Image>().SetColor({0.f, 0.f, 0.f, 0.45f});
    // Centred and 10 smaller each way than the back, which leaves a border of 5 all round.
    RectTransform& barFill =
        UiElement("progress fill", barBack.transform(), {0.5f, 0.5f}, {0.f, 0.f}, {690.f, 26.f});
    auto& fill = barFill.gameObject().AddComponent<Image>();
    fill.SetColor({1.f, 0.82f, 0.2f, 1.f});
    fill.SetType(ImageType::Filled);
    fill.SetFillMethod(FillMethod::Horizontal);
    fill.SetFillAmount(0.35f);

    // Money, and the hero's portrait from the capture camera.
    RectTransform& money = UiElement("money", root, {1.f, 1.f}, {-40.f, -330.f}, {400.f, 80.f});
    auto& moneyText = money.gameObject().AddComponent<Text>();
    moneyText.SetText("1 250");
    moneyText.SetFontSize(64);
    moneyText.SetAlignment(TextAnchor::MiddleRight);
    moneyText.SetColor({1.f, 0.9f, 0.35f, 1.f});
    RectTransform& portrait = UiElement("portrait", root, {0.f, 1.f}, {40.f, -300.f}, {220.f, 220.f});
    portrait.gameObject().AddComponent<RawImage>().SetTexture(portraitTexture);

    // The generated icons: the fifteen elements, then the six skins.
    for (int i = 0; i < 15; ++i) {
        // Eight icons a row, 130 apart: x runs from -455 to 455, centred on the canvas. Icons 0 to
        // 7 are at y = 330, and the integer division drops 8 to 14 to y = 200.
        const float x = -455.f + static_cast<float>(i % 8) * 130.f;
        const float y = 330.f - static_cast<float>(i / 8) * 130.f;
        RectTransform& cell = UiElement("element icon", root, {0.5f, 0.f}, {x, y}, {110.f, 110.f});
        // UiElement made the bottom middle the pivot; moving it to the centre makes x and y the
        // icon's centre.
        cell.SetPivot({0.5f, 0.5f});
        cell.gameObject().AddComponent<Image>().SetSprite(GeneratedIcons::Element(static_cast<EElement>(i)));
    }
    for (int i = 0; i < 6; ++i) {
        // Six icons at the same 130 spacing run from x = -325 to 325, in a row below the elements.
        RectTransform& cell = UiElement("skin icon", root, {0.5f, 0.f},
                                        {-325.f + static_cast<float>(i) * 130.f, 80.f}, {110.f, 110.f});
        cell.SetPivot({0.5f, 0.5f});
        cell.gameObject().AddComponent<Image>().SetSprite(GeneratedIcons::Skin(static_cast<ESkin>(i)));
        // Skin icons alone toggle their tint; the element icons have no click handler.
        cell.gameObject().AddComponent<TintOnTap>();
    }
}

}  // namespace

// A function static is created on first use, so callers get a finished string even during static
// initialisation, and the reference stays valid afterwards.
const std::string& DemoScene::Name() {
    static const std::string name = "Demo";
    return name;
}

void DemoScene::Register() {
    // Makes repeated calls harmless: a name already registered is left as it is.
    if (SceneManager::IsRegistered(Name())) return;
    // Nothing is built until the scene manager runs this lambda. BuildWorld is the argument, so it
    // finishes before BuildInterface starts and its texture is ready for the portrait.
    SceneManager::Register(Name(), 1000, [](Scene) { BuildInterface(BuildWorld()); });
}
