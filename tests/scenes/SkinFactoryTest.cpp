/*
 * Loads character skins from JSON and checks both the bodies that come out and the messages given
 * for bad input. The first two tests read the game's own content folder, instantiate each skin in
 * a test world and inspect its meshes, pose copying and material layers. The others write small
 * files into a fresh directory through SkinFiles, so a single field can be varied and its effect
 * or error text pinned down. Loading reports failure through its return value and a list of
 * errors, yet still hands over the skins that were good, so the tests look at all three results.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <glm/geometric.hpp>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/math/Rotation.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "scenes/SkinFactory.h"
#include "support/StoreTestDir.h"
#include "support/VisualsTestKit.h"
#include "support/World.h"
#include "visuals/CharLayersController.h"
#include "visuals/HeroController.h"
#include "visuals/SkinManager.h"

using namespace engine;
using visualstest::ContentRig;
using visualstest::FindBone;
namespace fs = std::filesystem;

namespace {

std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    return all;
}

// Lowest and highest world height of everything a body draws.
glm::vec2 HeightRange(GameObject& body) {
    // The range starts inside out, so the first vertex replaces both ends. A body that draws
    // nothing keeps 1e9 and -1e9 and fails the caller's height checks.
    glm::vec2 range(1e9f, -1e9f);
    for (MeshFilter* filter : body.GetComponentsInChildren<MeshFilter>())
        for (const glm::vec3& p : filter->mesh->positions) {
            // Mesh positions are relative to their own node, so they are taken to world space
            // first. Bone offsets and rotations therefore count in the result.
            const float y = filter->transform().TransformPoint(p).y;
            range = {std::min(range.x, y), std::max(range.y, y)};
        }
    return range;
}

// Compares only local positions, bone by bone, and ignores rotations. The result of FindBone is
// dereferenced unchecked, so the caller must first make sure that rigRoot holds a bone for every
// name in the content rig.
bool SameOffsetsAsTheRig(Transform& rigRoot) {
    for (const RigBone& bone : ContentRig().bones())
        if (glm::length(FindBone(rigRoot, bone.name)->localPosition() - bone.position) > 1e-5f) return false;
    return true;
}

TEST(SkinFactory, TheShippedSkinsLoadAsStandingBodiesThatFollowThePawn) {
    SkinsDataSetup data;
    std::vector<std::string> errors;
    ASSERT_TRUE(SkinFactory::LoadFromContent(STORMSTRIDE_SOURCE_CONTENT, data, errors)) << Joined(errors);
    const ESkin kinds[] = {ESkin::Hero, ESkin::Shark,    ESkin::Brute,
                           ESkin::Pig,  ESkin::IronHand, ESkin::Clown};
    // Together with the lookup of each kind below, the equal count means the catalogue holds
    // exactly these six. A newly shipped skin fails here until it is added to the list.
    ASSERT_EQ(data.skins.size(), std::size(kinds));

    test::World world;
    // The key is the flat run of r, g, b values over all vertices, in the order the filters are
    // visited. Alpha is left out, so two bodies that differ only in transparency would count as
    // the same look.
    std::set<std::vector<float>> looks;  // each body's colours, to tell them apart
    for (ESkin kind : kinds) {
        const std::string name = SkinFactory::SkinName(kind);
        SCOPED_TRACE(name);
        std::shared_ptr<const SkinSetup> setup;
        ASSERT_TRUE(data.TryGetSkin(kind, setup));

        GameObject& character = GameObject::Create("Character");
        // The pawn's skeleton and the skin's body are siblings under one character, which lets a
        // single Destroy at the end of the round take both away.
        Transform& pawnRoot = ContentRig().Build(&character.transform())->transform();
        GameObject& body = Instantiate(setup->SkinManager(), &character.transform());
        auto* skin = body.GetComponent<SkinManager>();
        ASSERT_TRUE(skin && skin->copyPose);
        // This is the root of the body's own skeleton, the one that receives the pose. The pawn's
        // skeleton, which gives the pose, is handed over later through Initiate.
        Transform* rigRoot = skin->copyPose->copyTo.get();
        ASSERT_NE(rigRoot, nullptr);
        for (const RigBone& bone : ContentRig().bones())
            ASSERT_NE(FindBone(*rigRoot, bone.name), nullptr) << bone.name;
        // A body of its own build can only follow rotations; a full copy would squash it to the pawn.
        if (!SameOffsetsAsTheRig(*rigRoot)) EXPECT_TRUE(skin->copyPose->rotationOnly);

        // Measured before any bone is turned, so the numbers describe the standing body. A lowest
        // vertex at -0.02 passes, while one at 0.05 would mean a floating body and fails.
        const glm::vec2 height = HeightRange(body);
        EXPECT_NEAR(height.x, 0.f, 0.03f) << "feet on the ground";
        EXPECT_GT(height.y, 1.4f);
        EXPECT_LT(height.y, 2.4f);
        std::vector<float> colours;
        for (MeshFilter* filter : body.GetComponentsInChildren<MeshFilter>()) {
            std::string error;
            ASSERT_TRUE(filter->mesh->Validate(error)) << error;
            EXPECT_NE(filter->GetComponent<MeshRenderer>(), nullptr);
            for (const glm::vec4& c : filter->mesh->colors) colours.insert(colours.end(), {c.r, c.g, c.b});
        }
        // The second member of the insert result is false when an equal colour list is already in
        // the set, which happens when an earlier skin in the loop looked the same.
        EXPECT_TRUE(looks.insert(colours).second) << "looks like another skin";

        // Copies share their meshes.
        GameObject& twin = Instantiate(setup->SkinManager());
        // This compares the mesh handles and not the vertices, so a copy with equal but separate
        // geometry would fail. Only the first mesh found in each body is looked at.
        EXPECT_EQ(twin.GetComponentInChildren<MeshFilter>()->mesh,
                  body.GetComponentInChildren<MeshFilter>()->mesh);
        Destroy(twin);

        // The body has to know the pawn's root before the pawn is posed. The foot height is then
        // read before the rotations, as the reference for the check after the step.
        skin->Initiate(nullptr, nullptr, &pawnRoot, false, nullptr);
        const float footBefore = FindBone(*rigRoot, "RightFoot")->position().y;
        // Only the left leg and the right arm are bent. The right leg stays straight, so its foot
        // must keep its height, and a change there would mean the copy had moved more than the
        // turned bones.
        FindBone(pawnRoot, "LeftUpperLeg")->SetLocalRotation(Rotation::Euler(-40.f, 0.f, 0.f));
        FindBone(pawnRoot, "RightLowerArm")->SetLocalRotation(Rotation::Euler(-70.f, 0.f, 10.f));
        // The body takes over the pose while the world steps, so the rotations can be compared
        // only after this call.
        world.Step();
        for (const char* bone : {"LeftUpperLeg", "RightLowerArm"})
            EXPECT_LT(Rotation::Angle(FindBone(*rigRoot, bone)->localRotation(),
                                      FindBone(pawnRoot, bone)->localRotation()),
                      1e-3f)
                << bone;
        EXPECT_NEAR(FindBone(*rigRoot, "RightFoot")->position().y, footBefore, 1e-3f)
            << "the standing foot stays down";
        EXPECT_FALSE(world.log.Contains("is wrong"));
        Destroy(character);
        world.Step();
    }
}

// Checks the links from a body to its hero controller and on to its layers controller, then
// accounts for each mesh renderer: it is covered by a material setup, or it is the hair, or it is
// the shadow.
TEST(SkinFactory, EveryShippedBodyCarriesItsLayersSlotGroupsAndHairApart) {
    SkinsDataSetup data;
    std::vector<std::string> errors;
    ASSERT_TRUE(SkinFactory::LoadFromContent(STORMSTRIDE_SOURCE_CONTENT, data, errors)) << Joined(errors);
    test::World world;
    for (const auto& setup : data.skins) {
        SCOPED_TRACE(SkinFactory::SkinName(setup->Skin()));
        GameObject& body = Instantiate(setup->SkinManager());
        auto* skin = body.GetComponent<SkinManager>();
        ASSERT_TRUE(skin->heroController);
        CharLayersController* layers = skin->heroController->charLayersController.get();
        ASSERT_NE(layers, nullptr);
        EXPECT_EQ(layers->slotL01.size(), 10u);
        EXPECT_EQ(layers->slotL02.size(), 10u);
        // Two groups of ten could still point at the same objects, so the first slot of each is
        // compared by address.
        EXPECT_NE(layers->slotL01[0].get(), layers->slotL02[0].get());
        EXPECT_EQ(layers->particlesSpaceRoot.get(), &body.transform());
        EXPECT_EQ(layers->litLightMat->name, SkinFactory::kLitLightLook);
        // Every drawn part takes the body material, except the hair, which dissolves by itself,
        // and the shadow on the ground, which is no part of the body.
        std::set<const Renderer*> setups;
        // A set counts a renderer once even when several entries name it, which the sum of
        // renderers further down depends on.
        for (const auto& entry : layers->materialSetups) setups.insert(entry.renderer.get());
        const Renderer* hairs = skin->heroController->hairs.get();
        // For a skin without hair the pointer is null, and the same line then says that no setup
        // entry has an empty renderer.
        EXPECT_EQ(setups.count(hairs), 0u);
        int shadows = 0;
        for (const MeshRenderer* r : body.GetComponentsInChildren<MeshRenderer>())
            if (r->gameObject().name() == "Shadow") {
                ++shadows;
                EXPECT_EQ(r->sharedMaterial()->renderMode(), RenderMode::Transparent);
                EXPECT_EQ(setups.count(r), 0u);
            }
        // Exactly one shadow is required because the sum on the next line adds a fixed 1 for it.
        EXPECT_EQ(shadows, 1);
        // With 12 mesh renderers, one of them hair and one the shadow, 10 must have a setup;
        // without hair it is 11. A part that was left out of the setups makes the sum too small.
        EXPECT_EQ(setups.size() + (hairs ? 1 : 0) + 1, body.GetComponentsInChildren<MeshRenderer>().size());
        // Hair is demanded of the Hero alone. The other skins may or may not have it, and the sum
        // above holds either way.
        if (setup->Skin() == ESkin::Hero) EXPECT_NE(hairs, nullptr);
        Destroy(body);
    }
    world.Step();
}

// One skin file and a catalogue naming it, in a fresh directory.
struct SkinFiles {
    StoreTestDir dir;
    void Catalogue(const std::string& json) { WriteBytes(dir.Path() / "SkinsDataSetup.json", json); }
    // The file name is given without its ending, in the same form in which the catalogue lists it.
    void Skin(const std::string& file, const std::string& json) {
        WriteBytes(dir.Path() / (file + ".json"), json);
    }
    // The rig comes from the real content and is passed in, so the directory needs nothing besides
    // the catalogue and the skin files.
    bool Load(SkinsDataSetup& out, std::vector<std::string>& errors) {
        return SkinFactory::Load(dir.Path(), ContentRig(), out, errors);
    }
};

// The kind is put in quotes, but the body is pasted in as raw JSON, so whatever is malformed in it
// reaches the loader as written.
std::string SkinJson(const std::string& kind, const std::string& body) {
    return R"({ "skin": ")" + kind + R"(", "skinManager": )" + body + " }";
}

// One small skin covers proportions, mirroring, merging of parts and colours. File name, kind and
// body name all differ here (Stub, Pig, Stubby), so a mix-up between them would show.
TEST(SkinFactory, ProportionsStretchTheBodysRigAndKeepItsFeetDown) {
    SkinFiles files;
    files.Catalogue(R"({ "skins": ["Stub"] })");
    files.Skin("Stub", SkinJson("Pig", R"({
        "name": "Stubby",
        "proportions": { "legs": 0.7, "shoulders": 1.5, "arms": 0.5 },
        "palette": { "pink": "#FF8080" },
        "parts": [
          { "bone": "LeftHand", "shape": "sphere", "size": [0.1, 0.1, 0.1], "at": [0.03, -0.05, 0], "color": "pink", "mirror": true },
          { "bone": "Head", "shape": "cone", "size": [0.1, 0.2, 0.05], "at": [0.1, 0.3, 0], "rotation": [0, 0, -30], "color": "#102030", "mirror": true }
        ] })"));
    SkinsDataSetup data;
    std::vector<std::string> errors;
    ASSERT_TRUE(files.Load(data, errors)) << Joined(errors);

    test::World world;
    ASSERT_EQ(data.skins.size(), 1u);
    EXPECT_EQ(data.skins[0]->Skin(), ESkin::Pig);
    GameObject& body = Instantiate(data.skins[0]->SkinManager());
    EXPECT_EQ(body.name(), "Stubby");
    Transform& root = *body.GetComponent<CopyPose>()->copyTo;
    // The reference height comes from an unstretched rig built in a world of its own. Only a plain
    // vector leaves the lambda, so nothing of that world is used after its end.
    const glm::vec3 bindFoot = [] {
        test::World w;
        return FindBone(ContentRig().Build()->transform(), "LeftFoot")->position();
    }();
    EXPECT_NEAR(FindBone(root, "LeftFoot")->position().y, bindFoot.y, 1e-4f) << "shorter legs, hips lowered";
    // Legs at 0.7 of their length would lift the feet, so the hips must come down to make up for
    // it, here to below 0.95 - 0.2 = 0.75.
    EXPECT_LT(FindBone(root, "Hips")->localPosition().y, 0.95f - 0.2f);
    // Shoulders at 1.5 push the upper arm out from -0.19 to -0.285. Arms at 0.5 halve the hand's
    // offset from -0.25 to -0.125.
    EXPECT_NEAR(FindBone(root, "LeftUpperArm")->localPosition().x, -0.19f * 1.5f, 1e-5f);
    EXPECT_NEAR(FindBone(root, "LeftHand")->localPosition().y, -0.25f * 0.5f, 1e-5f);

    // The filter is dereferenced without a check, so this may only be asked about bones that carry
    // a part. The Chest, which has none, is looked up directly at the end.
    auto meshOf = [&](const char* bone) { return FindBone(root, bone)->GetComponent<MeshFilter>()->mesh; };
    ASSERT_TRUE(meshOf("LeftHand") && meshOf("RightHand") && meshOf("Head"));
    EXPECT_NEAR(meshOf("LeftHand")->bounds().center.x, 0.03f, 1e-4f);
    EXPECT_NEAR(meshOf("RightHand")->bounds().center.x, -0.03f, 1e-4f) << "mirrored onto the other hand";
    // The Head has no opposite bone, so the mirrored cone joins the first one on the same bone.
    // Centres at about 0.1 and -0.1 average out to 0.
    EXPECT_NEAR(meshOf("Head")->bounds().center.x, 0.f, 1e-4f) << "mirrored across the head";
    // Both cones end up in one mesh, so its triangle count is twice that of a single cone.
    EXPECT_EQ(meshOf("Head")->triangleCount(), 2 * Mesh::Cone(0.5f, 1.f, 14)->triangleCount());
    // The colour "#102030" has red 0x10 = 16 and blue 0x30 = 48. Both must arrive as plain
    // fractions of 255, about 0.063 and 0.188, with no colour space conversion in between.
    const glm::vec4 ink = meshOf("Head")->colors.front();
    EXPECT_NEAR(ink.r, 16.f / 255.f, 1e-6f);
    EXPECT_NEAR(ink.b, 48.f / 255.f, 1e-6f);
    EXPECT_EQ(FindBone(root, "Chest")->GetComponent<MeshFilter>(), nullptr)
        << "bones without parts draw nothing";
}

TEST(SkinFactory, BadSkinFilesNameTheFileAndTheField) {
    const std::string part =
        R"({ "bone": "Head", "shape": "sphere", "size": [0.2, 0.2, 0.2], "color": "#FFFFFF" })";
    // The extra text goes in front of "parts", so any extra field must bring its own trailing
    // comma.
    auto body = [](const std::string& parts, const std::string& extra = "") {
        return R"({ "name": "B", )" + extra + R"( "parts": [)" + parts + "] }";
    };
    // The json is the whole content of Bad.json. The expected text only has to occur somewhere in
    // the message, which leaves room for details such as a parser's own wording.
    struct Case {
        std::string json, expected;
    };
    // Paths count from 0, so a bad second part is parts[1] and the zero in [1, 0, 1] is size[1].
    // The case with colour "#FFF" also asks for a mirror on the middle of the Head, yet only the
    // colour is reported; the next case has a valid colour, and then the mirror is named.
    const Case cases[] = {
        {"{ not json", "Bad.json"},
        {SkinJson("Dragon", body(part)), "Bad.json: skin: unknown skin 'Dragon'"},
        {R"({ "skin": "Hero", "skinManager": )" + body(part) + R"(, "extra": 1 })",
         "Bad.json: extra: unknown field"},
        {R"({ "skin": "Hero" })", "Bad.json: skinManager: missing"},
        {SkinJson("Hero", R"({ "name": "B" })"), "Bad.json: skinManager.parts: missing"},
        {SkinJson("Hero", body("")), "Bad.json: skinManager.parts: expected a non-empty array"},
        {SkinJson("Hero",
                  body(R"({ "bone": "Tail", "shape": "box", "size": [1, 1, 1], "color": "#FFFFFF" })")),
         "Bad.json: skinManager.parts[0].bone: the rig has no bone 'Tail'"},
        {SkinJson("Hero",
                  body(part +
                       R"(, { "bone": "Head", "shape": "pyramid", "size": [1, 1, 1], "color": "#FFFFFF" })")),
         "Bad.json: skinManager.parts[1].shape: unknown shape 'pyramid'"},
        {SkinJson("Hero",
                  body(R"({ "bone": "Head", "shape": "box", "size": [1, 0, 1], "color": "#FFFFFF" })")),
         "Bad.json: skinManager.parts[0].size[1]: must be greater than 0"},
        {SkinJson("Hero", body(R"({ "bone": "Head", "shape": "box", "size": [1, 1], "color": "#FFFFFF" })")),
         "Bad.json: skinManager.parts[0].size: expected an array of 3 numbers"},
        {SkinJson("Hero", body(R"({ "bone": "Head", "shape": "box", "size": [1, 1, 1], "color": "blue" })")),
         "Bad.json: skinManager.parts[0].color: 'blue' is neither a palette name nor a colour"},
        {SkinJson("Hero",
                  body(R"({ "bone": "Head", "shape": "box", "size": [1, 1, 1], "colour": "#FFFFFF" })")),
         "Bad.json: skinManager.parts[0].colour: unknown field"},
        {SkinJson(
             "Hero",
             body(
                 R"({ "bone": "Head", "shape": "box", "size": [1, 1, 1], "color": "#FFF", "mirror": true })")),
         "Bad.json: skinManager.parts[0].color"},
        {SkinJson(
             "Hero",
             body(
                 R"({ "bone": "Head", "shape": "box", "size": [1, 1, 1], "color": "#FFFFFF", "mirror": true })")),
         "Bad.json: skinManager.parts[0].mirror: a part on the middle of 'Head' has nothing to mirror"},
        {SkinJson("Hero", body(part, R"("palette": { "skin": "pink" },)")),
         "Bad.json: skinManager.palette.skin: expected a colour"},
        {SkinJson("Hero", body(part, R"("proportions": { "legs": -1 },)")),
         "Bad.json: skinManager.proportions.legs: must be greater than 0"},
        {SkinJson("Hero", body(part, R"("proportions": { "tail": 2 },)")),
         "Bad.json: skinManager.proportions.tail: unknown field"},
        {SkinJson("Hero", body(part, R"("rotationOnly": "yes",)")),
         "Bad.json: skinManager.rotationOnly: expected true or false"},
        {SkinJson("Hero", body(part, R"("hairs": "hair",)")),
         "Bad.json: skinManager.hairs: the palette has no colour 'hair'"},
        {SkinJson("Hero", body(part, R"("hairsRange": [0.5, 0.5],)")),
         "Bad.json: skinManager.hairsRange: a range runs from a smaller to a larger number"},
        {SkinJson("Hero", body(part, R"("layerSlots": [{ "bone": "Wing" }],)")),
         "Bad.json: skinManager.layerSlots[0].bone: the rig has no bone 'Wing'"},
        {SkinJson("Hero", body(R"({ "bone": "Head", "shape": "box", "size": [1, 1, 1], "color": "h" },
                                  { "bone": "Chest", "shape": "box", "size": [1, 1, 1], "color": "h" })",
                               R"("palette": { "h": "#FFEE00" }, "hairs": "h",)")),
         "Bad.json: skinManager.hairs: the hair parts sit on 'Head' and 'Chest'"},
    };
    for (const Case& c : cases) {
        SkinFiles files;
        // The good skin is listed beside the bad one to show that a fault costs only the skin it
        // is in.
        files.Catalogue(R"({ "skins": ["Good", "Bad"] })");
        files.Skin("Good", SkinJson("Shark", body(part)));
        files.Skin("Bad", c.json);
        SkinsDataSetup data;
        std::vector<std::string> errors;
        // Loading returns false as soon as one skin is bad, although the data still receives the
        // good one. A false result therefore doesn't mean that the data is empty.
        EXPECT_FALSE(files.Load(data, errors)) << c.json;
        ASSERT_EQ(errors.size(), 1u) << Joined(errors);
        EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0] << "\nwanted: " << c.expected;
        ASSERT_EQ(data.skins.size(), 1u) << "the good skin is kept";
        EXPECT_EQ(data.skins[0]->Skin(), ESkin::Shark);
    }
}

TEST(SkinFactory, CatalogueErrorsNameTheCatalogue) {
    // The same Hero skin is written as both A and A2. That clashes only in the case whose
    // catalogue lists both names.
    const std::string good = SkinJson(
        "Hero",
        R"({ "name": "A", "parts": [{ "bone": "Head", "shape": "sphere", "size": [0.2, 0.2, 0.2], "color": "#FFFFFF" }] })");
    struct Case {
        std::string catalogue, expected;
    };
    const Case cases[] = {
        {R"({ "skins": ["A", "Ghost"] })", "Ghost.json"},
        {R"({ "skins": ["A", "A2"] })", "SkinsDataSetup.json: skins[1]: skin Hero is already given by 'A'"},
        {R"({ "skins": "A" })", "SkinsDataSetup.json: skins: expected an array"},
        {R"({ "skins": ["A", 3] })", "SkinsDataSetup.json: skins[1]: expected a string"},
        {R"({ "skin": ["A"] })", "SkinsDataSetup.json: skin: unknown field"},
    };
    for (const Case& c : cases) {
        SkinFiles files;
        files.Catalogue(c.catalogue);
        files.Skin("A", good);
        files.Skin("A2", good);
        SkinsDataSetup data;
        std::vector<std::string> errors;
        EXPECT_FALSE(files.Load(data, errors));
        // The number of errors is left open here, and only the first one is compared.
        ASSERT_FALSE(errors.empty()) << c.catalogue;
        EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0] << "\nwanted: " << c.expected;
    }
    // A name that climbs out of the skins folder (and back in, so the file is there) is refused
    // before any file is opened.
    {
        SkinFiles files;
        files.Skin("A", good);
        // For a directory named "d1" this gives "../d1/A", which leads back to the file just
        // written. The refusal can therefore not be put down to a missing file.
        const std::string escape = "../" + files.dir.Path().filename().string() + "/A";
        files.Catalogue(R"({ "skins": [")" + escape + R"("] })");
        SkinsDataSetup data;
        std::vector<std::string> errors;
        EXPECT_FALSE(files.Load(data, errors));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("SkinsDataSetup.json: skins[0]: '" + escape +
                                 "' is not an asset name (letters, digits, '_' and '-' only)"),
                  std::string::npos)
            << errors[0];
        EXPECT_TRUE(data.skins.empty());
    }
    // Nothing is written to this directory, so the catalogue itself is missing, and that must be
    // reported as a single error naming it.
    SkinFiles none;
    SkinsDataSetup data;
    std::vector<std::string> errors;
    EXPECT_FALSE(none.Load(data, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("SkinsDataSetup.json"), std::string::npos) << errors[0];
}

}  // namespace
