/*
 * Checks components that dress a scene: one writes indirect light and grading values into shader
 * globals, one puts a material on a camera, one swaps a placeholder for a real object and one
 * renders into a texture on demand. The shader globals are state shared between tests, so a base
 * fixture clears them around a test and the other fixtures derive from it. Field changes are
 * picked up during a world step, so the tests set fields, step, and then read the camera, the
 * globals or the hierarchy. Calls such as SetEnabled and Capture are checked without a step.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/core/Transform.h"
#include "platform/math/Rotation.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Shader.h"
#include "support/World.h"
#include "visuals/Atmosphere.h"
#include "visuals/CameraPostProcess.h"
#include "visuals/ObjectCapture.h"
#include "visuals/ObjectReplacer.h"

using namespace engine;

namespace {

// Globals outlive scenes, so each test starts and ends without any.
struct CleanGlobals : ::testing::Test {
    CleanGlobals() { Shader::ClearGlobals(); }
    ~CleanGlobals() override { Shader::ClearGlobals(); }
    test::World world;
};

void ExpectColor(const glm::vec4& actual, const glm::vec4& expected, const std::string& what) {
    EXPECT_NEAR(glm::length(actual - expected), 0.f, 1e-5f)
        << what << ": (" << actual.r << ", " << actual.g << ", " << actual.b << ", " << actual.a << ")";
}

// What an earlier scene left in the globals.
const glm::vec4 kEarlierLight{0.1f, 0.2f, 0.3f, 1.f};
// None of these equals a value that the cases write or that destroying the component resets to, so
// a global that was skipped can be told from one that was written.
constexpr float kEarlierExposure = 0.7f, kEarlierBrightness = 0.3f, kEarlierContrast = 0.4f;

struct AtmosphereCase {
    const char* name;
    // Rows are filled by position: the inputs in the order colour, intensity, exposure,
    // brightness, contrast, then the expected globals in the order light, exposure, brightness,
    // contrast.
    glm::vec4 color;
    float intensity, exposure, brightness, contrast;
    glm::vec4 light;  // the globals after it became active
    float exposureGlobal, brightnessGlobal, contrastGlobal;
};

struct AtmosphereGlobals : CleanGlobals, ::testing::WithParamInterface<AtmosphereCase> {};

TEST_P(AtmosphereGlobals, WrittenWhenFirstActiveAndResetWhenDestroyed) {
    const AtmosphereCase& c = GetParam();
    Shader::SetGlobalColor("_IndirectLight", kEarlierLight);
    Shader::SetGlobalFloat("_PPExposure", kEarlierExposure);
    Shader::SetGlobalFloat("_PPBrightness", kEarlierBrightness);
    Shader::SetGlobalFloat("_PPContrast", kEarlierContrast);

    GameObject& go = GameObject::Create("Atmosphere");
    // The object is inactive while its fields are set, so the first activation sees the final
    // values. The step and check that follow show that an inactive Atmosphere writes nothing.
    go.SetActive(false);
    auto& atmosphere = go.AddComponent<Atmosphere>();
    atmosphere.indirectLightColor = c.color;
    atmosphere.indirectLightIntensity = c.intensity;
    atmosphere.exposure = c.exposure;
    atmosphere.brightness = c.brightness;
    atmosphere.contrast = c.contrast;
    world.Step();
    ExpectColor(Shader::GetGlobalColor("_IndirectLight"), kEarlierLight, "before it is active");

    go.SetActive(true);
    world.Step();
    ExpectColor(Shader::GetGlobalColor("_IndirectLight"), c.light, "_IndirectLight");
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_PPExposure"), c.exposureGlobal);
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_PPBrightness"), c.brightnessGlobal);
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_PPContrast"), c.contrastGlobal);

    // Destroying resets the light to opaque black and the exposure to 1. Brightness and contrast
    // are not reset, so a later scene starts with whatever was in them.
    Destroy(go);
    world.Step();
    ExpectColor(Shader::GetGlobalColor("_IndirectLight"), {0.f, 0.f, 0.f, 1.f}, "after destroy");
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_PPExposure"), 1.f);
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_PPBrightness"), c.brightnessGlobal) << "left as it was";
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_PPContrast"), c.contrastGlobal) << "left as it was";
}

INSTANTIATE_TEST_SUITE_P(
    Table, AtmosphereGlobals,
    ::testing::Values(
        // The light is the colour scaled by the intensity, alpha included.
        AtmosphereCase{"WritesItsValues",
                       {0.5f, 0.6f, 0.7f, 1.f},
                       0.8f,
                       1.2f,
                       0.1f,
                       -0.2f,
                       {0.4f, 0.48f, 0.56f, 0.8f},
                       1.2f,
                       0.1f,
                       -0.2f},
        // The values it starts from are zeros, so a zero is never written.
        AtmosphereCase{"ZerosKeepWhatAnEarlierSceneLeft",
                       {0.f, 0.f, 0.f, 0.f},
                       0.f,
                       0.f,
                       0.f,
                       0.f,
                       kEarlierLight,
                       kEarlierExposure,
                       kEarlierBrightness,
                       kEarlierContrast},
        AtmosphereCase{"OnlyTheZeroFloatsAreSkipped",
                       {1.f, 1.f, 1.f, 1.f},
                       0.5f,
                       1.f,
                       0.f,
                       0.15f,
                       {0.5f, 0.5f, 0.5f, 0.5f},
                       1.f,
                       kEarlierBrightness,
                       0.15f},
        // A colour with no intensity differs from the pair written last, and is written: no light.
        AtmosphereCase{"NoIntensityMeansNoIndirectLight",
                       {1.f, 0.9f, 0.8f, 1.f},
                       0.f,
                       1.f,
                       0.f,
                       0.f,
                       {0.f, 0.f, 0.f, 0.f},
                       1.f,
                       kEarlierBrightness,
                       kEarlierContrast}),
    [](const ::testing::TestParamInfo<AtmosphereCase>& info) { return std::string(info.param.name); });

struct PostProcess : CleanGlobals {
    GameObject& go = GameObject::Create("Main Camera");
    Camera& camera = go.AddComponent<Camera>();
    std::shared_ptr<Material> grade = std::make_shared<Material>(Shader::PostProcess);
};

TEST_F(PostProcess, TheCameraImageGoesThroughTheMaterialOnlyWhileOn) {
    CameraPostProcess* made = nullptr;
    {
        // The component wakes when the scope closes, with its material already set, which is why
        // the check after the block needs no step. The pointer is declared outside so that it
        // outlives the scope.
        BuildScope scope;  // as a prefab makes it: fields set before it wakes
        made = &go.AddComponent<CameraPostProcess>();
        made->material = grade;
    }
    CameraPostProcess& post = *made;
    EXPECT_EQ(camera.postProcessMaterial, grade) << "from the moment it is enabled";

    // isEnable is a plain field, noticed on the next step, while SetEnabled below takes effect at
    // once.
    post.isEnable = false;
    world.Step();
    EXPECT_EQ(camera.postProcessMaterial, nullptr);

    post.isEnable = true;
    world.Step();
    EXPECT_EQ(camera.postProcessMaterial, grade);

    post.SetEnabled(false);
    EXPECT_EQ(camera.postProcessMaterial, nullptr) << "a disabled component grades nothing";
    post.SetEnabled(true);
    EXPECT_EQ(camera.postProcessMaterial, grade);

    auto other = std::make_shared<Material>(Shader::PostProcess);
    post.material = other;
    world.Step();
    EXPECT_EQ(camera.postProcessMaterial, other) << "a new material takes over";
}

TEST_F(PostProcess, OffLeavesTheCameraAsItWas) {
    auto own = std::make_shared<Material>(Shader::PostProcess);
    camera.postProcessMaterial = own;
    auto& post = go.AddComponent<CameraPostProcess>();
    // Both fields are set before the first step, so grade does not reach the camera. Being off
    // must then leave the camera's own material in place instead of clearing it.
    post.material = grade;
    post.isEnable = false;
    world.Step(2);
    EXPECT_EQ(camera.postProcessMaterial, own);

    GameObject& bare = GameObject::Create("Camera without a material");
    Camera& unchanged = bare.AddComponent<Camera>();
    bare.AddComponent<CameraPostProcess>();
    world.Step();
    EXPECT_EQ(unchanged.postProcessMaterial, nullptr);
}

struct Replacing : CleanGlobals {
    GameObject& parent = GameObject::Create("Parent");
    GameObject& placeholder = GameObject::Create("Placeholder");
    ObjectReplacer& replacer = placeholder.AddComponent<ObjectReplacer>();
    Prefab real{"Real", []() -> GameObject& { return GameObject::Create("Real"); }};

    Replacing() {
        // The parent is moved and turned so that local and world poses differ. The placeholder's
        // local (0, 2, 3) ends up at (4, 2, 0) in the world with a turn of 135 degrees, so a
        // replacement placed in the wrong space would miss.
        parent.transform().SetPosition({1.f, 0.f, 0.f});
        parent.transform().SetRotation(Rotation::Euler(0.f, 90.f, 0.f));
        placeholder.transform().SetParent(&parent.transform(), false);
        placeholder.transform().SetLocalPosition({0.f, 2.f, 3.f});
        placeholder.transform().SetLocalRotation(Rotation::Euler(0.f, 45.f, 0.f));
    }
    // Skips objects already marked for destruction, which may still hang in the hierarchy until
    // the frame ends.
    GameObject* Find(const std::string& name) const {
        for (Transform* child : parent.transform().children())
            if (child->gameObject().name() == name && !child->gameObject().destroyRequested())
                return &child->gameObject();
        return nullptr;
    }
};

TEST_F(Replacing, PlaceSwapsThePlaceholderForTheRealObject) {
    replacer.isReplace = true;
    replacer.template_ = real;
    const glm::vec3 at = placeholder.transform().position();
    const glm::quat turn = placeholder.transform().rotation();
    Ref<GameObject> gone(placeholder);

    replacer.Place();
    replacer.Place();  // a second call before the frame ends makes no second copy
    world.Step();

    EXPECT_FALSE(gone) << "the placeholder is destroyed";
    ASSERT_EQ(parent.transform().children().size(), 1u);
    GameObject* made = Find("Real");
    ASSERT_NE(made, nullptr);
    EXPECT_NEAR(glm::length(made->transform().position() - at), 0.f, 1e-5f);
    EXPECT_NEAR(std::abs(glm::dot(made->transform().rotation(), turn)), 1.f, 1e-5f);
}

TEST_F(Replacing, WithoutReplaceOrTemplateThePlaceholderStays) {
    for (bool isReplace : {false, true}) {
        replacer.isReplace = isReplace;
        // Each round lacks one of the two things needed: first the flag, with a real template
        // present, then the template, as Prefab{} is empty. Both rounds use the same placeholder,
        // which works because it survives the first.
        replacer.template_ = isReplace ? Prefab{} : real;
        replacer.Place();
        world.Step();
        EXPECT_NE(Find("Placeholder"), nullptr) << "isReplace " << isReplace;
        EXPECT_EQ(Find("Real"), nullptr) << "isReplace " << isReplace;
    }
}

TEST_F(CleanGlobals, ObjectCaptureRendersIntoItsTextureAndCapturesOnDemand) {
    EXPECT_EQ(ObjectCapture::CaptureMaterial(), nullptr) << "no capture in the scene";

    GameObject& cameraObject = GameObject::Create("Capture Camera");
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.SetEnabled(false);
    GameObject& go = GameObject::Create("ObjectCapture");
    auto& capture = go.AddComponent<ObjectCapture>();
    // The fields are filled in after the component is added but before the step in which it first
    // becomes active and hands the texture to the camera.
    capture.captureCamera.Reset(&camera);
    capture.captureTexture = std::make_shared<RenderTexture>(128, 128);
    capture.captureMaterial = std::make_shared<Material>(Shader::Unlit);
    capture.captureMaterial->SetMainTexture(capture.captureTexture);
    EXPECT_EQ(camera.targetTexture, nullptr) << "not before it is first active";

    world.Step();
    EXPECT_EQ(camera.targetTexture, capture.captureTexture);
    EXPECT_FALSE(camera.enabled()) << "the camera waits for Capture";
    // The static accessors answer for the capture now in the scene; with none there the material
    // is null, as checked at the top.
    EXPECT_EQ(ObjectCapture::CaptureMaterial(), capture.captureMaterial);
    EXPECT_EQ(ObjectCapture::Instance(), &capture);

    // Nothing steps between this call and the check, so Capture itself has to switch the camera
    // on.
    capture.Capture();
    EXPECT_TRUE(camera.enabled());
    EXPECT_NE(Camera::main(), &camera) << "rendering off screen, it is never the main camera";
}

}  // namespace
