/*
 * Reads the content files of the characters and builds the game objects for the hero, the boss and
 * the path enemies. Load comes first: it fills the shared rig, the animator controller and the
 * setups, and the three prefab methods copy these into lambdas that build a new object on each
 * run. All of them use BuildBody for the rig, pawn, ragdoll and effects, and AddVisuals for the
 * visible body. BuildFighter adds movement and a Character on top, while a path enemy gets an
 * Enemy and a trigger box instead.
 */
#include "scenes/CharacterFactory.h"

#include <optional>

#include "character/AnimNotify.h"
#include "character/CharEnemySetup.h"
#include "character/CharMovement.h"
#include "character/CharPlayerSetup.h"
#include "character/Character.h"
#include "character/Pawn.h"
#include "combat/Enemy.h"
#include "combat/EnemySetup.h"
#include "platform/anim/AnimContent.h"
#include "platform/anim/Animator.h"
#include "platform/content/FieldTable.h"
#include "platform/content/InputLimits.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "scenes/SkinFactory.h"
#include "visuals/CharCombatVfx.h"
#include "visuals/CharStepsVfx.h"
#include "visuals/CharVisualManager.h"
#include "visuals/VfxTemplates.h"

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Transform;

namespace {

enum class Shape { Box, Capsule };

// The look of the small enemies on the path.
constexpr ESkin kPathEnemySkin = ESkin::Brute;

// One ragdoll bone. Limbs hang along -y from their bone, so capsules run along y below it.
struct RagdollPart {
    // Must equal the name of the object in the rig; AddRagdoll leaves out a part whose bone it
    // does not find.
    const char* bone;
    // Rows stand parent before child: AddRagdoll looks up the parent's Rigidbody while it adds the
    // child, so a child listed first would find no body to connect to.
    const char* parent;  // the bone whose body this one hangs from; null for the pelvis
    Shape shape;
    glm::vec3 center;
    glm::vec3 size;  // box size, or (radius, height, -) for a capsule
    float mass;
    // Handed unchanged to the joint's limits. The range need not be even about zero: a lower arm
    // goes from -10 to 130, a lower leg from -120 to 0. The pelvis gets no joint, so its zeros are
    // not read.
    float lowTwist, highTwist, swing1, swing2;
};

// One part a row, so the table reads as one.
// clang-format off
constexpr RagdollPart kRagdoll[] = {
    {"Hips", nullptr, Shape::Box, {0.f, 0.05f, 0.f}, {0.32f, 0.22f, 0.2f}, 3.f, 0, 0, 0, 0},
    {"Chest", "Hips", Shape::Box, {0.f, 0.1f, 0.f}, {0.34f, 0.3f, 0.2f}, 3.f, -20, 20, 30, 20},
    {"Head", "Chest", Shape::Capsule, {0.f, 0.1f, 0.f}, {0.11f, 0.3f, 0.f}, 1.f, -40, 40, 40, 30},
    {"LeftUpperArm", "Chest", Shape::Capsule, {0.f, -0.14f, 0.f}, {0.05f, 0.34f, 0.f}, 1.f, -30, 30, 80, 60},
    {"LeftLowerArm", "LeftUpperArm", Shape::Capsule, {0.f, -0.16f, 0.f}, {0.045f, 0.4f, 0.f}, 0.75f, -10, 130, 10, 10},
    {"RightUpperArm", "Chest", Shape::Capsule, {0.f, -0.14f, 0.f}, {0.05f, 0.34f, 0.f}, 1.f, -30, 30, 80, 60},
    {"RightLowerArm", "RightUpperArm", Shape::Capsule, {0.f, -0.16f, 0.f}, {0.045f, 0.4f, 0.f}, 0.75f, -10, 130, 10, 10},
    {"LeftUpperLeg", "Hips", Shape::Capsule, {0.f, -0.21f, 0.f}, {0.07f, 0.48f, 0.f}, 1.5f, -20, 70, 30, 20},
    {"LeftLowerLeg", "LeftUpperLeg", Shape::Capsule, {0.f, -0.24f, 0.f}, {0.06f, 0.52f, 0.f}, 1.f, -120, 0, 10, 10},
    {"RightUpperLeg", "Hips", Shape::Capsule, {0.f, -0.21f, 0.f}, {0.07f, 0.48f, 0.f}, 1.5f, -20, 70, 30, 20},
    {"RightLowerLeg", "RightUpperLeg", Shape::Capsule, {0.f, -0.24f, 0.f}, {0.06f, 0.52f, 0.f}, 1.f, -120, 0, 10, 10},
};
// clang-format on

Transform* FindBone(Transform& root, const std::string& name) {
    // Searches depth first, the root included, and the first match wins, so a name used twice in a
    // rig gives the earlier bone. Null when there is none.
    if (root.gameObject().name() == name) return &root;
    for (Transform* child : root.children())
        if (Transform* found = FindBone(*child, name)) return found;
    return nullptr;
}

// Reaches the children that exist at the time of the call, so the builders call it after the rig
// is in place.
void SetLayerRecursively(GameObject& go, int layer) {
    go.SetLayer(layer);
    for (Transform* child : go.transform().children()) SetLayerRecursively(child->gameObject(), layer);
}

// Bodies start kinematic and touch nothing, so the animated bones pass through the world until
// the pawn switches the ragdoll on.
void AddRagdoll(Transform& rigRoot) {
    for (const RagdollPart& part : kRagdoll) {
        Transform* bone = FindBone(rigRoot, part.bone);
        if (!bone) continue;
        GameObject& go = bone->gameObject();
        auto& body = go.AddComponent<engine::Rigidbody>();
        body.SetMass(part.mass);
        body.SetIsKinematic(true);
        body.SetDetectCollisions(false);
        if (part.shape == Shape::Box) {
            auto& box = go.AddComponent<engine::BoxCollider>();
            box.SetCenter(part.center);
            box.SetSize(part.size);
        } else {
            auto& capsule = go.AddComponent<engine::CapsuleCollider>();
            capsule.SetCenter(part.center);
            capsule.SetRadius(part.size.x);
            capsule.SetHeight(part.size.y);
            capsule.SetDirection(1);
        }
        // The pelvis is the root of the ragdoll: it has a body and a collider but hangs from
        // nothing.
        if (!part.parent) continue;
        // Climbs past bones that are not the named parent, so the rig may have extra bones between
        // two parts, until it finds that parent with a body. Stays null when the climb reaches the
        // top without one.
        engine::Rigidbody* parentBody = nullptr;
        for (Transform* above = bone->parent(); above && !parentBody; above = above->parent())
            if (above->gameObject().name() == part.parent)
                parentBody = above->gameObject().GetComponent<engine::Rigidbody>();
        auto& joint = go.AddComponent<engine::CharacterJoint>();
        joint.SetConnectedBody(parentBody);
        joint.SetAxis({0.f, 1.f, 0.f});
        joint.SetSwingAxis({1.f, 0.f, 0.f});
        joint.SetLowTwistLimit(part.lowTwist);
        joint.SetHighTwistLimit(part.highTwist);
        joint.SetSwing1Limit(part.swing1);
        joint.SetSwing2Limit(part.swing2);
    }
}

// Plain pointers for wiring the parts together while a character is built; they own nothing.
// rigRoot is null when the rig built no object.
struct BodyParts {
    Pawn* pawn;
    AnimNotify* notify;
    Transform* rigRoot;
};

// The animated body under `owner`: the rig, its animator and the pawn that drives it.
BodyParts BuildBody(GameObject& owner, const engine::Rig& rig,
                    const std::shared_ptr<const engine::AnimatorController>& controller, bool ragdoll,
                    bool ragdollOnStart, int tiltFrames) {
    // The animated parts go on a child, so tilt or root motion applied to it leaves the owner's
    // own transform alone.
    GameObject& body = GameObject::Create("Pawn");
    body.transform().SetParent(&owner.transform(), false);
    // May be null; the checks below then skip the ragdoll and the effects, and the pawn is still
    // built.
    GameObject* rigRoot = rig.Build(&body.transform());
    if (rigRoot && ragdoll) AddRagdoll(rigRoot->transform());
    auto& animator = body.AddComponent<engine::Animator>();
    animator.SetController(controller);
    auto& notify = body.AddComponent<AnimNotify>();
    auto& pawn = body.AddComponent<Pawn>();
    pawn.animator.Reset(&animator);
    pawn.root.Reset(&body.transform());
    pawn.isUseRagdoll = ragdoll;
    pawn.isUseRagdollOnStart = ragdollOnStart;
    pawn.tintFramesForMediate = tiltFrames;
    if (rigRoot) {
        Transform& bones = rigRoot->transform();
        // The effects find hands and feet by bone name, so renaming one of these bones in the rig
        // hands a null here without any error.
        auto& hits = body.AddComponent<CharCombatVfx>();
        hits.leftHand.Reset(FindBone(bones, "LeftHand"));
        hits.rightHand.Reset(FindBone(bones, "RightHand"));
        hits.leftFoot.Reset(FindBone(bones, "LeftFoot"));
        hits.rightFoot.Reset(FindBone(bones, "RightFoot"));
        hits.effectTemplate = VfxTemplates::HitSparks();
        pawn.combatVfx.Reset(&hits);
        auto& steps = body.AddComponent<CharStepsVfx>();
        steps.leftFoot.Reset(FindBone(bones, "LeftFoot"));
        steps.rightFoot.Reset(FindBone(bones, "RightFoot"));
        steps.effectTemplate = VfxTemplates::StepPuff();
    }
    return {&pawn, &notify, rigRoot ? &rigRoot->transform() : nullptr};
}

// The visible body follows the pawn's bones; the pawn object itself carries the running tilt and
// the winner's root motion, so the body's root follows that object.
CharVisualManager& AddVisuals(GameObject& owner, const BodyParts& parts, ESkin skin) {
    auto& visuals = owner.AddComponent<CharVisualManager>();
    visuals.pawnRoot.Reset(parts.rigRoot);
    visuals.isUseRootMotion = true;
    visuals.rootMotionTransform.Reset(&parts.pawn->transform());
    visuals.defaultSkin = skin;
    return visuals;
}

GameObject& BuildFighter(const std::string& name, const CharacterAsset& asset, const engine::Rig& rig,
                         const std::shared_ptr<const engine::AnimatorController>& controller) {
    // The body is built first because the visuals and the Character need its pawn, rig root and
    // notify. The Character comes after the movement and the visuals for the same reason.
    GameObject& root = GameObject::Create(name);
    const BodyParts parts = BuildBody(root, rig, controller, asset.isUseRagdoll, asset.isUseRagdollOnStart,
                                      asset.tintFramesForMediate);
    auto& movement = root.AddComponent<CharMovement>();
    movement.transform.Reset(&root.transform());
    // A layer mask, not a layer number, hence LayerBit.
    movement.raycastLayer = engine::Physics::LayerBit(CharacterFactory::kGroundLayer);
    CharVisualManager& visuals = AddVisuals(root, parts, asset.skin);
    auto& character = root.AddComponent<Character>();
    character.pawn.Reset(parts.pawn);
    character.movement.Reset(&movement);
    character.charVisualManager.Reset(&visuals);
    character.animNotify.Reset(parts.notify);
    // Hands over the pointer, not a copy of the setup: fighters built from one asset share one
    // setup object, so changing it through one of them changes it for the others.
    character.characterSetup = asset.setup;
    character.deathDamageVelocity = asset.deathDamageVelocity;
    character.deathUpVelocity = asset.deathUpVelocity;
    character.hasRevive = asset.hasRevive;
    // Done last so that the bones with their ragdoll colliders get the layer as well as the root.
    SetLayerRecursively(root, CharacterFactory::kCharacterLayer);
    return root;
}

using engine::JsonReader;
using engine::Key;
using Json = nlohmann::ordered_json;

// The fighter's setup, read into the kind of setup already in place (the player's or an enemy's).
bool ReadSetup(JsonReader& r, const Json& v, const std::string& at, std::shared_ptr<CharSetup>& setup) {
    if (!r.Object(v, at)) return false;
    std::string problem;
    // setup must already point at an object of the right kind, which LoadCharacterAsset makes
    // before reading. FromJson is given the place in the file for its message, so Fail gets an
    // empty one.
    return CharSetup::FromJson(v, *setup, problem, at) || r.Fail("", problem);
}

const engine::FieldTable<CharacterAsset>& AssetTable() {
    using A = CharacterAsset;
    // The tables are built once, on the first call. The two section tables are static as well and
    // stand before kAsset, which is made from them. An Optional key missing from the file leaves
    // the field at its CharacterAsset default; setup is not marked Optional.
    static const engine::FieldTable<A> kCharacter{
        Key("deathDamageVelocity", &A::deathDamageVelocity).Optional(),
        Key("deathUpVelocity", &A::deathUpVelocity).Optional(),
        Key("hasRevive", &A::hasRevive).Optional(),
        Key("skin", &A::skin)
            .Optional()
            .With([](JsonReader& r, const Json& v, const std::string& at, ESkin& out) {
                std::string name;
                if (!r.Text(v, at, name)) return false;
                // The file gives the skin as a word. A name ParseSkin does not know fails the
                // read, and the message lists the accepted ones, so a new skin has to be added to
                // that text too.
                return SkinFactory::ParseSkin(name, out) ||
                       r.Fail(at, "unknown skin '" + engine::InputLimits::Excerpt(name) +
                                      "' (Hero, Shark, Brute, Pig, IronHand or Clown)");
            }),
    };
    static const engine::FieldTable<A> kPawn{
        Key("isUseRagdoll", &A::isUseRagdoll).Optional(),
        Key("isUseRagdollOnStart", &A::isUseRagdollOnStart).Optional(),
        Key("tintFramesForMediate", &A::tintFramesForMediate).Optional().AtLeast(1, "expected 1 or more"),
    };
    static const engine::FieldTable<A> kAsset{
        Key("setup", &A::setup).With(ReadSetup),
        engine::Section("character", kCharacter),
        engine::Section("pawn", kPawn),
    };
    return kAsset;
}

// A path enemy's file holds its setup only.
struct EnemyFile {
    EnemySetup setup;
};

const engine::FieldTable<EnemyFile>& EnemyFileTable() {
    // The setup is read straight into a plain member here, so unlike a fighter's it needs no
    // object made beforehand.
    static const engine::FieldTable<EnemyFile> kFile{
        Key("setup", &EnemyFile::setup)
            .With([](JsonReader& r, const Json& v, const std::string& at, EnemySetup& out) {
                if (!r.Object(v, at)) return false;
                std::string problem;
                return EnemySetup::FromJson(v, out, problem, at) || r.Fail("", problem);
            }),
    };
    return kFile;
}

}  // namespace

// Reads into a local asset and moves it to out at the end, so a failure leaves out as it was and
// puts the reason in error. The player flag picks the kind of setup object, which must exist
// before the table runs because ReadSetup fills the one it finds.
bool CharacterFactory::LoadCharacterAsset(const fs::path& file, bool player, CharacterAsset& out,
                                          std::string& error) {
    JsonReader r(file.string());
    const auto json = r.Open(file);
    CharacterAsset asset;
    if (player)
        asset.setup = std::make_shared<CharPlayerSetup>();
    else
        asset.setup = std::make_shared<CharEnemySetup>();
    // Testing json first keeps a file that could not be opened from being dereferenced; in both
    // cases the message comes from the reader.
    if (!json || !AssetTable().Read(r, *json, "", asset)) {
        error = r.error();
        return false;
    }
    out = std::move(asset);
    return true;
}

bool CharacterFactory::LoadEnemySetup(const fs::path& file, EnemySetup& out, std::string& error) {
    JsonReader r(file.string());
    const auto json = r.Open(file);
    // Read into a local for the same reason as a fighter's asset: out changes after the whole file
    // has been accepted.
    EnemyFile read;
    if (!json || !EnemyFileTable().Read(r, *json, "", read)) {
        error = r.error();
        return false;
    }
    out = read.setup;
    return true;
}

// Goes on after a failure, so one run can report problems in several files. Success means that
// errors did not grow, so older entries do not count: with 2 on entry and one bad file the list
// ends at 3 and the result is false.
bool CharacterFactory::Load(const fs::path& contentDir, std::vector<std::string>& errors) {
    const std::size_t before = errors.size();
    engine::AnimContent anim;
    anim.Load(contentDir / "anim", errors);
    // A copy, because anim is gone at the end of this method while the prefabs go on using the
    // rig. It is set even when the loading reported errors, so it may be empty, which is checked
    // below.
    _rig = std::make_shared<engine::Rig>(anim.rig());
    _controller = anim.controller(kControllerName);
    if (!_controller)
        errors.push_back(
            (contentDir / "anim" / "controllers" / (std::string(kControllerName) + ".json")).string() +
            ": the controller every fighter uses is missing");
    if (_rig->empty())
        errors.push_back((contentDir / "anim" / "rig.json").string() + ": the rig has no bones");

    std::string error;
    if (!LoadCharacterAsset(contentDir / kHeroFile, true, _hero, error)) errors.push_back(error);
    error.clear();
    if (!LoadCharacterAsset(contentDir / kBossFile, false, _boss, error)) errors.push_back(error);
    error.clear();
    // Read into a fresh object that takes its place on success; after a failure _pathEnemy keeps
    // what it had. Prefabs made earlier hold on to the old object, so loading again does not
    // change them.
    auto pathEnemy = std::make_shared<EnemySetup>();
    if (LoadEnemySetup(contentDir / kPathEnemyFile, *pathEnemy, error))
        _pathEnemy = std::move(pathEnemy);
    else
        errors.push_back(error);
    return errors.size() == before;
}

bool CharacterFactory::Validate(const fs::path& contentDir, std::vector<std::string>& errors) {
    // A throwaway factory runs the full Load, so the content gets the same checks as in the game
    // and no factory in use is changed.
    CharacterFactory factory;
    return factory.Load(contentDir, errors);
}

engine::Prefab CharacterFactory::HeroPrefab() const {
    // The lambda keeps its own copies of the two shared pointers and of the asset, so the prefab
    // can outlive the factory and does not follow a later Load. Take the prefab after Load, since
    // the rig pointer is dereferenced when the hero is built.
    return {"Hero", [rig = _rig, controller = _controller, asset = _hero]() -> GameObject& {
                GameObject& hero = BuildFighter("Hero", asset, *rig, controller);
                hero.SetTag("Player");
                // Pickups and path enemies are static triggers: they see the hero through a body.
                auto& body = hero.AddComponent<engine::Rigidbody>();
                // Kinematic and without gravity, so the simulation does not push the hero about or
                // let it fall.
                body.SetIsKinematic(true);
                body.SetUseGravity(false);
                auto& pickupVolume = hero.AddComponent<engine::CapsuleCollider>();
                pickupVolume.SetIsTrigger(true);
                pickupVolume.SetRadius(0.4f);
                pickupVolume.SetHeight(1.8f);
                // Half of the height 1.8, which stands the capsule on the root's origin instead of
                // centring it there.
                pickupVolume.SetCenter({0.f, 0.9f, 0.f});
                return hero;
            }};
}

engine::Prefab CharacterFactory::BossPrefab() const {
    return {"Boss", [rig = _rig, controller = _controller, asset = _boss]() -> GameObject& {
                // The shared build is enough here: the tag, the body on the root and the pickup
                // volume belong to the hero alone.
                return BuildFighter("Boss", asset, *rig, controller);
            }};
}

engine::Prefab CharacterFactory::PathEnemyPrefab() const {
    return {"PathEnemy", [rig = _rig, controller = _controller, setup = _pathEnemy]() -> GameObject& {
                GameObject& root = GameObject::Create("PathEnemy");
                // Ragdoll built but not switched on at the start, and 7 for the pawn's
                // tintFramesForMediate. Fighters take these three from their asset file; for path
                // enemies they are fixed here.
                const BodyParts parts = BuildBody(root, *rig, controller, true, false, 7);
                auto& volume = root.AddComponent<engine::BoxCollider>();
                volume.SetIsTrigger(true);
                volume.SetSize({1.f, 1.8f, 0.6f});
                // With a height of 1.8 and its centre at 0.9 the box covers y from 0 to 1.8 above
                // the root.
                volume.SetCenter({0.f, 0.9f, 0.f});
                CharVisualManager& visuals = AddVisuals(root, parts, kPathEnemySkin);
                auto& enemy = root.AddComponent<Enemy>();
                enemy.pawn.Reset(parts.pawn);
                enemy.visualManager.Reset(&visuals);
                // The same setup object goes to each enemy this prefab builds, so treat it as
                // shared data and keep the state of a single enemy elsewhere.
                enemy.setup = setup;
                SetLayerRecursively(root, CharacterFactory::kCharacterLayer);
                return root;
            }};
}
