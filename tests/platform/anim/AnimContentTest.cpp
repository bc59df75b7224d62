/*
 * Checks the animation content at three levels: that the shipped files load and hold what the game
 * asks for by name, that the Character and Preview controllers behave when run frame by frame, and
 * that faulty files are reported by file and field. The running tests build a Stage first and then
 * a Fighter in it, set parameters or call Play, let simulated time pass and read back states,
 * events and bone poses. The error tests write a small valid folder, spoil one part of it and
 * search the messages from Load. Problems come back as a list of strings, so one load can report
 * several.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "AnimTestKit.h"
#include "platform/anim/AnimContent.h"
#include "platform/anim/Rig.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Points into the source tree through a build-time macro, so these tests read the real content
// files, and an edit to those files can fail them.
const fs::path kShipped = fs::path(STORMSTRIDE_SOURCE_CONTENT) / "anim";

// Puts each message on its own line, for failure output and for searching all messages at once.
std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    return all;
}

// ---- the shipped content ----------------------------------------------------------------------

TEST(AnimContent, TheShippedContentLoadsWithoutErrors) {
    std::vector<std::string> errors;
    EXPECT_TRUE(AnimContent::Validate(kShipped, errors));
    EXPECT_TRUE(errors.empty()) << Joined(errors);
}

TEST(AnimContent, TheShippedRigBuildsAStandingHumanoid) {
    AnimContent content;
    std::vector<std::string> errors;
    ASSERT_TRUE(content.Load(kShipped, errors)) << Joined(errors);
    test::World world;
    GameObject& pawn = GameObject::Create("Pawn");
    // Build hangs the bones under the given transform and returns the root bone's object, which is
    // why the paths below start at Root.
    GameObject* root = content.rig().Build(&pawn.transform());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name(), "Root");
    for (const char* bone : {"Hips", "Spine", "Chest", "Neck", "Head", "LeftUpperArm", "LeftLowerArm",
                             "LeftHand", "RightUpperArm", "RightLowerArm", "RightHand", "LeftUpperLeg",
                             "LeftLowerLeg", "LeftFoot", "RightUpperLeg", "RightLowerLeg", "RightFoot"})
        EXPECT_GE(content.rig().IndexOf(bone), 0) << bone;
    // Find takes a slash-separated path of child names from the transform it is called on. The
    // tests below address bones the same way, so renaming or re-parenting a bone breaks them.
    Transform* hips = pawn.transform().Find("Root/Hips");
    ASSERT_NE(hips, nullptr);
    EXPECT_FLOAT_EQ(hips->localPosition().y, 0.95f);
    Transform* leftFoot = hips->Find("LeftUpperLeg/LeftLowerLeg/LeftFoot");
    Transform* head = hips->Find("Spine/Chest/Neck/Head");
    // Both pointers are checked with ASSERT because the lines below dereference them.
    ASSERT_TRUE(leftFoot && head);
    EXPECT_NEAR(leftFoot->position().y, 0.06f, 0.02f);  // feet just above the ground
    EXPECT_LT(leftFoot->position().x, 0.f);             // left is -x
    EXPECT_GT(head->position().y, 1.5f);
}

TEST(AnimContent, TheCharacterControllerHasWhatTheGameDrives) {
    AnimContent content;
    std::vector<std::string> errors;
    ASSERT_TRUE(content.Load(kShipped, errors)) << Joined(errors);
    auto controller = content.controller("Character");
    ASSERT_TRUE(controller);
    using Type = AnimatorControllerParameterType;
    const std::pair<const char*, Type> parameters[] = {{"state", Type::Int},
                                                       {"moveState", Type::Int},
                                                       {"attackSpeed", Type::Float},
                                                       {"zSpeed", Type::Float}};
    for (const auto& [name, type] : parameters) {
        // Parameters and states are looked up by the hash of their name, and a negative index
        // means there is none. The index is therefore asserted before it is used on the array.
        const int i = controller->FindParameter(Animator::StringToHash(name));
        ASSERT_GE(i, 0) << name;
        EXPECT_EQ(controller->parameters()[static_cast<std::size_t>(i)].type, type) << name;
    }
    // The default of 1 makes an attack play at its authored rate when nothing has set attackSpeed.
    EXPECT_EQ(controller
                  ->parameters()[static_cast<std::size_t>(
                      controller->FindParameter(Animator::StringToHash("attackSpeed")))]
                  .defaultFloat,
              1.f);

    ASSERT_EQ(controller->layers().size(), 2u);
    // Layer 0 carries whole-body states such as the attacks; layer 1 carries Hit, which plays over
    // them.
    const auto& base = controller->layers()[0];
    for (int n = 1; n <= 4; ++n) {
        const std::string name = "Attack_0" + std::to_string(n);
        SCOPED_TRACE(name);
        const int s = base.FindState(Animator::StringToHash(name));
        ASSERT_GE(s, 0);
        const AnimatorState& state = base.states[static_cast<std::size_t>(s)];
        EXPECT_TRUE(state.useSpeedParameter);
        EXPECT_EQ(state.speedParameterHash, Animator::StringToHash("attackSpeed"));
        // One second at rate 1, so that a rate of 1/d makes the blow last d seconds.
        ASSERT_TRUE(state.clip);
        // With the clip one second long, the parameter is a plain rate: to make a blow last 0.5
        // seconds the game sets attackSpeed to 1 / 0.5 = 2.
        EXPECT_FLOAT_EQ(state.clip->length(), 1.f);
        const auto& events = state.clip->events();
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0].functionName, "Blow");
        // The number ties the blow to its attack: Attack_03 must carry 2, the left foot. A new
        // attack has to keep this numbering, because
        // AnAttackLandsItsBlowEndsAtItsRateAndReturnsToGuard compares it with the combo index.
        EXPECT_EQ(events[0].intParameter, n - 1);  // the limb: left hand, right hand, left foot, right foot
        EXPECT_GT(events[0].time, 0.f);
        EXPECT_EQ(events[1].functionName, "AttackEnd");
        // The event sits exactly on the clip's end, so it must still fire at the last instant of
        // the clip.
        EXPECT_FLOAT_EQ(events[1].time, 1.f);
    }
    EXPECT_GE(controller->layers()[1].FindState(Animator::StringToHash("Hit")), 0);
    // Every clip is playable by its own name (the inventory preview plays a random clip so).
    for (const auto& clip : controller->animationClips()) {
        bool found = false;
        // A clip may have its state on either layer, so each layer is searched before the clip
        // counts as missing.
        for (const auto& layer : controller->layers())
            found = found || layer.FindState(Animator::StringToHash(clip->name())) >= 0;
        EXPECT_TRUE(found) << clip->name();
    }
    // Win moves its Root bone, and naming that bone here is what lets the step forward carry the
    // whole pawn in the result pose test.
    EXPECT_EQ(content.clip("Win")->rootMotionBone(), "Root");
}

// ---- the Character controller at work ---------------------------------------------------------

// The shipped content in a test world with the animation system running.
struct Stage {
    // The order of these members matters: the system takes world.engine in its constructor, so the
    // world must be declared first, and it is then also destroyed last.
    test::World world;
    AnimationSystem system{world.engine};
    AnimContent content;
    Stage() {
        std::vector<std::string> errors;
        // EXPECT is used because ASSERT returns from the function and cannot be used in a
        // constructor. After a failed load the test body therefore still runs.
        EXPECT_TRUE(content.Load(kShipped, errors)) << Joined(errors);
    }
    // Converts seconds to whole frames. The cast cuts off the fraction, so 0.5 is added to round:
    // a quotient of 29.9999 gives 30 frames and not 29.
    void Seconds(float s) { world.Step(static_cast<int>(s / test::World::kFrame + 0.5f)); }
};

// A pawn of the shipped rig with the Character controller, as the game's scenes make one.
struct Fighter {
    // Created in the current world, so a Stage must already exist when a Fighter is built. The
    // event handlers capture this, so a Fighter must stay where it was built, and no frames may
    // run once it is gone.
    GameObject& pawn = GameObject::Create("Pawn");
    Animator* animator = nullptr;
    std::vector<int> steps, blows;
    int attackEnds = 0;

    explicit Fighter(const AnimContent& content) {
        content.rig().Build(&pawn.transform());
        animator = &pawn.AddComponent<Animator>();
        animator->SetController(content.controller("Character"));
        // Events are delivered by the function name written in the clip, so the names here must
        // match those in the content files exactly.
        animator->Events("FootStep").Add(&pawn, [this](const AnimationEvent& e) {
            steps.push_back(e.intParameter);
        });
        animator->Events("Blow").Add(&pawn,
                                     [this](const AnimationEvent& e) { blows.push_back(e.intParameter); });
        animator->Events("AttackEnd").Add(&pawn, [this](const AnimationEvent&) { ++attackEnds; });
    }
    bool In(const char* state, int layer = 0) const {
        return animator->GetCurrentStateInfo(layer).IsName(state);
    }
    // The path starts below the pawn, at Root, and must name an existing bone, because the result
    // of Find is dereferenced directly.
    Transform& Bone(const char* path) const { return *pawn.transform().Find(path); }
};

TEST(CharacterController, RunningPicksTheClipFromSpeedAndMoveState) {
    Stage stage;
    Fighter p(stage.content);
    struct Step {
        int moveState;
        float zSpeed;
        const char* expected;
    };
    // The rows run in order on one fighter, and the order is part of the test. Speed 4 keeps Run
    // when coming from Run but keeps Walk when coming from Walk, so a speed near the limit does
    // not flicker between the two clips. A moveState of 1 or 2 overrides speed, even at 0. Sorting
    // or removing rows would lose these cases.
    const Step script[] = {
        {0, 0.f, "Idle"},    {0, 2.f, "Walk"}, {0, 10.f, "Run"},   {1, 10.f, "GiantRun"},
        {2, 10.f, "Flight"}, {0, 10.f, "Run"}, {0, 4.f, "Run"},    {0, 3.f, "Walk"},
        {0, 4.f, "Walk"},    {0, 0.f, "Idle"}, {2, 0.f, "Flight"}, {1, 0.f, "GiantRun"},
        {0, 6.f, "Run"},
    };
    for (const Step& s : script) {
        SCOPED_TRACE(s.expected);
        p.animator->SetInteger("moveState", s.moveState);
        p.animator->SetFloat("zSpeed", s.zSpeed);
        // Half a second must be enough for the blend to finish, which the IsInTransition check
        // below confirms.
        stage.Seconds(0.5f);
        EXPECT_TRUE(p.In(s.expected));
        EXPECT_FALSE(p.animator->IsInTransition(0));
    }
}

TEST(CharacterController, TheRunStepsWithAlternateFeet) {
    Stage stage;
    Fighter p(stage.content);
    p.animator->SetFloat("zSpeed", 10.f);
    stage.Seconds(0.5f);
    ASSERT_TRUE(p.In("Run"));
    // Drops steps heard while the run was starting, so the count below covers just the next 1.2
    // seconds: two laps of 0.6 seconds with two steps each, four in all.
    p.steps.clear();
    stage.Seconds(1.2f);  // two laps of the run
    ASSERT_EQ(p.steps.size(), 4u);
    // Neighbouring steps are compared and no starting foot is assumed, because the counting may
    // begin at either point of the lap.
    for (std::size_t i = 1; i < p.steps.size(); ++i) EXPECT_NE(p.steps[i], p.steps[i - 1]);
    for (int foot : p.steps) EXPECT_TRUE(foot == 0 || foot == 1);
}

TEST(CharacterController, AnAttackLandsItsBlowEndsAtItsRateAndReturnsToGuard) {
    Stage stage;
    Fighter p(stage.content);
    // State 1 is the fighting state, whose resting pose is CombatIdle; an attack has to return
    // there and not to Idle.
    p.animator->SetInteger("state", 1);
    stage.Seconds(0.5f);
    ASSERT_TRUE(p.In("CombatIdle"));
    const char* attacks[] = {"Attack_01", "Attack_02", "Attack_03", "Attack_04"};
    for (int combo = 0; combo < 4; ++combo) {
        SCOPED_TRACE(attacks[combo]);
        p.blows.clear();
        p.attackEnds = 0;
        // Set before Play, so the attack runs at double rate from its first frame.
        p.animator->SetFloat("attackSpeed", 2.f);  // a half-second blow
        p.animator->Play(attacks[combo]);
        // At rate 2, 0.45 seconds covers 0.9 of the clip: the blow has landed but AttackEnd, at
        // 1.0, has not fired. The further 0.1 seconds takes it past the end.
        stage.Seconds(0.45f);
        EXPECT_EQ(p.blows, std::vector<int>{combo});
        EXPECT_EQ(p.attackEnds, 0);
        EXPECT_TRUE(p.In(attacks[combo]));
        stage.Seconds(0.1f);
        EXPECT_EQ(p.attackEnds, 1);
        p.animator->SetFloat("attackSpeed", 1.f);  // what the game does on AttackEnd
        stage.Seconds(0.2f);
        EXPECT_TRUE(p.In("CombatIdle"));
        // The blow count is read again after the return to guard, so a blow repeated during the
        // blend would be caught.
        EXPECT_EQ(p.blows.size(), 1u);
    }
}

TEST(CharacterController, AHitFlinchesTheUpperBodyOnlyAndFadesOut) {
    Stage stage;
    // Both fighters get the same state and the same time, and just one is hit. Comparing them
    // cancels the guard pose's own movement, so any difference in a bone comes from the hit layer.
    Fighter hit(stage.content), calm(stage.content);
    hit.animator->SetInteger("state", 1);
    calm.animator->SetInteger("state", 1);
    stage.Seconds(0.5f);
    // Plays Hit on layer 1 starting a tenth of the way in. The check that follows runs before any
    // frame, so the state and its starting point must take effect at once.
    hit.animator->Play("Hit", 1, 0.1f);
    EXPECT_TRUE(hit.In("Hit", 1));
    EXPECT_NEAR(hit.animator->GetCurrentStateInfo(1).normalizedTime, 0.1f, 1e-6f);
    stage.Seconds(0.05f);
    const char* chest = "Root/Hips/Spine/Chest";
    const char* head = "Root/Hips/Spine/Chest/Neck/Head";
    const char* leftKnee = "Root/Hips/LeftUpperLeg/LeftLowerLeg";
    EXPECT_GT(Rotation::Angle(hit.Bone(chest).localRotation(), calm.Bone(chest).localRotation()), 5.f);
    EXPECT_GT(Rotation::Angle(hit.Bone(head).localRotation(), calm.Bone(head).localRotation()), 5.f);
    // The leg must match the calm fighter's while the chest and head differ, which shows that the
    // hit layer leaves the lower body to the base layer.
    EXPECT_NEAR(Rotation::Angle(hit.Bone(leftKnee).localRotation(), calm.Bone(leftKnee).localRotation()), 0.f,
                0.01f);
    // By now the flinch has run out and the layer is back in its Empty state, so the chest must
    // match the calm fighter's again.
    stage.Seconds(0.6f);
    EXPECT_TRUE(hit.In("Empty", 1));
    EXPECT_NEAR(Rotation::Angle(hit.Bone(chest).localRotation(), calm.Bone(chest).localRotation()), 0.f,
                0.01f);
}

TEST(CharacterController, TheResultPoseStepsTheWinnerForwardWithRootMotion) {
    Stage stage;
    Fighter p(stage.content);
    p.animator->SetInteger("state", 1);
    stage.Seconds(0.5f);
    p.pawn.transform().SetPosition(glm::vec3(2.f, 0.f, 30.f));
    p.pawn.transform().SetRotation(Rotation::Euler(0, 180, 0));  // facing -z, towards the camera
    // Switched on before the state changes, so the whole step of the result pose goes to the pawn.
    p.animator->applyRootMotion = true;
    p.animator->SetInteger("state", 2);
    stage.Seconds(3.f);
    EXPECT_TRUE(p.In("Win"));
    const glm::vec3 at = p.pawn.transform().position();
    EXPECT_NEAR(at.x, 2.f, 1e-3f);
    // The pawn faces -z, so a step forward lowers z from 30 to between 29.3 and 29.6. A step
    // applied in world axes, ignoring the rotation, would raise it.
    EXPECT_LT(at.z, 30.f - 0.4f);  // stepped forward, along its own facing
    EXPECT_GT(at.z, 30.f - 0.7f);
    // The motion is taken out of the bone when it is given to the pawn. If it stayed in both, the
    // body would be drawn twice as far forward.
    EXPECT_NEAR(p.Bone("Root").localPosition().z, 0.f, 1e-6f);
}

TEST(CharacterController, TheReviveWaitHoldsUntilCombatResumes) {
    Stage stage;
    Fighter p(stage.content);
    p.animator->SetInteger("state", 1);
    stage.Seconds(0.5f);
    p.animator->SetInteger("state", 3);
    // Long enough to show that the wait does not time out; it ends when state returns to 1.
    stage.Seconds(2.f);
    EXPECT_TRUE(p.In("ReviveWait"));
    // The hips stand at 0.95 in the rig's rest pose, so a height below 0.6 can only come from the
    // kneeling pose.
    EXPECT_LT(p.Bone("Root/Hips").localPosition().y, 0.6f);  // down on its knees
    p.animator->SetInteger("state", 1);
    stage.Seconds(0.5f);
    EXPECT_TRUE(p.In("CombatIdle"));
}

TEST(CharacterController, ThePreviewPlaysAnyOfItsClipsByNameAndThenRests) {
    Stage stage;
    Fighter p(stage.content);
    auto preview = stage.content.controller("Preview");
    ASSERT_TRUE(preview);
    // Replaces the Character controller given by the Fighter constructor, so the names played
    // below are looked up in Preview.
    p.animator->SetController(preview);
    for (const auto& clip : preview->animationClips()) {
        SCOPED_TRACE(clip->name());
        p.animator->Play(clip->name());
        stage.Seconds(0.2f);
        EXPECT_TRUE(p.In(clip->name().c_str()));
        // Allows two more lengths of the clip and 0.4 seconds for the blend. For a one-second clip
        // that is 2.4 seconds, after which the preview must be back in Idle.
        stage.Seconds(2.f * clip->length() + 0.4f);
        EXPECT_TRUE(p.In("Idle"));
    }
}

// ---- bad input --------------------------------------------------------------------------------

const char* kRig =
    R"({"bones": [{"name": "Root"}, {"name": "Hips", "parent": "Root", "position": [0, 1, 0]}]})";
// Fits the small rig above: its curve names the bone Hips, and its event lies inside the length of
// 1.
const char* kClip =
    R"({"length": 1, "loop": true, "curves": {"Hips": {"position": [[0, 0, 1, 0], [1, 0, 1, 0]]}},
                        "events": [{"time": 0.5, "function": "E"}]})";
// State A plays the clip that is stored as clips/A.json, and B has no clip, which is allowed. The
// three texts must stay valid together, because each bad input replaces just one of them.
const char* kController = R"({
  "parameters": [{"name": "go", "type": "int"}, {"name": "f", "type": "float"}],
  "layers": [{"name": "Base", "states": [{"name": "A", "clip": "A"}, {"name": "B"}],
              "transitions": [{"from": "A", "to": "B",
                               "conditions": [{"parameter": "go", "mode": "Equals", "threshold": 1}]}]}]})";

// One spoiled file: text replaces the named file of a valid folder, and expected is a part of the
// message that Load must then give.
struct BadInput {
    const char* file;
    const char* text;
    const char* expected;  // the file and the field, then what is wrong
};

// Misspellings such as lenght, sclae and Hipz are the faults under test and must stay. Indices in
// a key count the time as element 0, so in the scale key [0, 1, 0, 1] the bad y is reported at
// [0][2]. The broken JSON row expects just the file name, leaving the parser's own wording free.
const BadInput kBadInputs[] = {
    {"rig.json", R"({"bones": [{"name": "Root"}, {"name": "Hips", "parent": "Nope"}]})",
     "rig.json: bones[1].parent: no bone 'Nope'"},
    {"rig.json", R"({"bones": [{"name": "Root"}, {"name": "Root", "parent": "Root"}]})",
     "rig.json: bones[1].name: a second bone named 'Root'"},
    {"rig.json", R"({"bones": [{"name": "Root"}, {"name": "Hips", "position": [0, 1]}]})",
     "rig.json: bones[1].position: expected an array of 3 numbers"},
    {"rig.json", R"({"bones": [{"name": "Root"}, {"name": "Hips"}]})", "rig.json: bones[1].parent: missing"},
    {"rig.json", R"({"bones": [)", "rig.json: "},
    {"clips/A.json", R"({"loop": true, "curves": {}})", "clips/A.json: length: missing"},
    {"clips/A.json", R"({"lenght": 1, "curves": {}})", "clips/A.json: lenght: unknown field"},
    {"clips/A.json", R"({"length": "1", "curves": {}})",
     "clips/A.json: length: expected a number, not a string"},
    {"clips/A.json", R"({"length": 0, "curves": {}})", "clips/A.json: length: must be above 0"},
    {"clips/A.json", R"({"length": 1, "curves": {"Hips": {"position": [[0.5, 0, 1, 0], [0.2, 0, 1, 0]]}}})",
     "clips/A.json: curves.Hips.position[1][0]: times must increase"},
    {"clips/A.json", R"({"length": 1, "curves": {"Hipz": {"rotation": [[0, 0, 0, 0]]}}})",
     "clips/A.json: curves.Hipz: no bone of that name in the rig"},
    {"clips/A.json", R"({"length": 1, "curves": {"Hips": {"rotation": [[0, 1, 2]]}}})",
     "clips/A.json: curves.Hips.rotation[0]: expected [time, x, y, z]"},
    {"clips/A.json", R"({"length": 1, "curves": {"Hips": {"position": [[2, 0, 0, 0]]}}})",
     "clips/A.json: curves.Hips.position[0][0]: time outside 0..length"},
    {"clips/A.json", R"({"length": 1, "curves": {"Hips": {"scale": [[0, 1, 0, 1]]}}})",
     "clips/A.json: curves.Hips.scale[0][2]: a scale must lie within 0.01..100"},
    {"clips/A.json", R"({"length": 1, "curves": {"Hips": {"scale": [[0, 1, 1, 1e9]]}}})",
     "clips/A.json: curves.Hips.scale[0][3]: a scale must lie within 0.01..100"},
    {"clips/A.json", R"({"length": 1, "curves": {"Hips": {"sclae": [[0, 1, 1, 1]]}}})",
     "clips/A.json: curves.Hips.sclae: unknown field"},
    {"clips/A.json", R"({"length": 1, "curves": {}, "events": [{"time": 0.5}]})",
     "clips/A.json: events[0].function: missing"},
    {"clips/A.json", R"({"length": 1, "curves": {}, "events": [{"time": 1.5, "function": "E"}]})",
     "clips/A.json: events[0].time: outside 0..length"},
    {"clips/A.json", R"({"length": 1, "curves": {}, "events": [{"time": 0, "function": "E", "int": 1.5}]})",
     "clips/A.json: events[0].int: expected a whole number"},
    {"clips/A.json",
     R"({"length": 1, "rootMotionBone": "Hips", "curves": {"Hips": {"rotation": [[0, 0, 0, 0]]}}})",
     "clips/A.json: rootMotionBone: 'Hips' has no position keys"},
    {"controllers/C.json", R"([1, 2])", "controllers/C.json: expected an object, not an array"},
    {"controllers/C.json", R"({"parameters": [{"name": "go", "type": "double"}], "layers": []})",
     "controllers/C.json: parameters[0].type: 'double' is not float, int, bool or trigger"},
    {"controllers/C.json", R"({"layers": []})", "controllers/C.json: layers: a controller needs a layer"},
    {"controllers/C.json", R"({"layers": [{"name": "Base", "states": [{"name": "A", "clip": "Nope"}]}]})",
     "controllers/C.json: layers[0].states[0].clip: no clip 'Nope'"},
    {"controllers/C.json",
     R"({"parameters": [{"name": "go", "type": "int"}], "layers": [{"name": "Base",
         "states": [{"name": "A", "speedParameter": "go"}]}]})",
     "controllers/C.json: layers[0].states[0].speedParameter: 'go' is not a float parameter"},
    {"controllers/C.json",
     R"({"layers": [{"name": "Base", "states": [{"name": "A"}, {"name": "B"}],
                     "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "nope", "mode": "If"}]}]}]})",
     "controllers/C.json: layers[0].transitions[0].conditions[0].parameter: no parameter 'nope'"},
    {"controllers/C.json",
     R"({"parameters": [{"name": "go", "type": "int"}], "layers": [{"name": "Base", "states": [{"name": "A"}, {"name": "B"}],
         "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "go", "mode": "If"}]}]}]})",
     "controllers/C.json: layers[0].transitions[0].conditions[0].mode: If does not apply to int parameter "
     "'go'"},
    {"controllers/C.json",
     R"({"parameters": [{"name": "go", "type": "int"}], "layers": [{"name": "Base", "states": [{"name": "A"}, {"name": "B"}],
         "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "go", "mode": "Equals", "threshold": 1.5}]}]}]})",
     "controllers/C.json: layers[0].transitions[0].conditions[0].threshold: expected a whole number"},
    {"controllers/C.json",
     R"({"layers": [{"name": "Base", "states": [{"name": "A"}, {"name": "B"}], "transitions": [{"from": "A", "to": "B"}]}]})",
     "controllers/C.json: layers[0].transitions[0]: needs conditions or an exitTime"},
    {"controllers/C.json",
     R"({"layers": [{"name": "Base", "states": [{"name": "A"}], "transitions": [{"from": "A", "to": "Z", "exitTime": 1}]}]})",
     "controllers/C.json: layers[0].transitions[0].to: no state 'Z' in this layer"},
    {"controllers/C.json",
     R"({"layers": [{"name": "Base", "states": [{"name": "A"}], "transitions": [{"from": ["A", "Z"], "to": "A", "exitTime": 1}]}]})",
     "controllers/C.json: layers[0].transitions[0].from[1]: no state 'Z' in this layer"},
    {"controllers/C.json",
     R"({"layers": [{"name": "Base", "states": [{"name": "A"}]}, {"name": "Up", "mask": ["Tail"], "states": [{"name": "A"}]}]})",
     "controllers/C.json: layers[1].mask[0]: no bone 'Tail' in the rig"},
    {"controllers/C.json",
     R"({"layers": [{"name": "Base", "blending": "additive", "states": [{"name": "A"}]}]})",
     "controllers/C.json: layers[0].blending: the base layer has nothing to add to"},
    {"controllers/C.json",
     R"({"layers": [{"name": "Base", "defaultState": "Q", "states": [{"name": "A"}]}]})",
     "controllers/C.json: layers[0].defaultState: no state 'Q' in this layer"},
};

// A fresh content folder with a small valid rig, clip and controller.
struct ContentDir {
    fs::path dir;
    ContentDir() {
        // The process id keeps test programs running side by side apart, and the counter separates
        // folders made within one process, so no two tests share files.
        static std::atomic<int> counter{0};
        dir = fs::temp_directory_path() /
              ("stormstride-anim-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::create_directories(dir / "clips");
        fs::create_directories(dir / "controllers");
        Write("rig.json", kRig);
        Write("clips/A.json", kClip);
        Write("controllers/C.json", kController);
    }
    ~ContentDir() {
        // The error code overload reports failure without throwing, which matters in a destructor;
        // a folder that cannot be removed is left behind.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Replaces the file if it exists. The temporary stream is closed at the end of the statement,
    // so the text is on disk before Load reads it.
    void Write(const char* file, const char* text) const { std::ofstream(dir / file) << text; }
};

// The baseline for the bad inputs: if the untouched folder failed to load, their failures would
// prove nothing. It also shows that clips and controllers are looked up by file name without the
// extension.
TEST(AnimContentErrors, TheSmallFolderIsValidAsItStands) {
    ContentDir content;
    AnimContent loaded;
    std::vector<std::string> errors;
    EXPECT_TRUE(loaded.Load(content.dir, errors)) << Joined(errors);
    EXPECT_TRUE(loaded.controller("C"));
    EXPECT_TRUE(loaded.clip("A"));
}

TEST(AnimContentErrors, EachBadInputNamesItsFileAndField) {
    for (const BadInput& c : kBadInputs) {
        SCOPED_TRACE(c.expected);
        // A new folder for each case keeps the fault of one from reaching the next.
        ContentDir content;
        content.Write(c.file, c.text);
        AnimContent loaded;
        std::vector<std::string> errors;
        EXPECT_FALSE(loaded.Load(content.dir, errors));
        ASSERT_FALSE(errors.empty());
        // Joins folder and message as if the message were a file name, which gives the text Load
        // should print: the folder, a slash, then for example "rig.json: bones[1].parent:
        // missing".
        const std::string path = (content.dir / c.expected).string();
        bool found = false;
        // One matching message is enough, because a single fault may lead to further errors
        // elsewhere.
        for (const auto& e : errors) found = found || e.find(path) != std::string::npos;
        EXPECT_TRUE(found) << Joined(errors);
    }
}

TEST(AnimContentErrors, AMissingFolderOrFileIsNamed) {
    ContentDir content;
    // Two things are removed at once and both must be named below, so loading may not stop at the
    // first problem.
    fs::remove_all(content.dir / "controllers");
    fs::remove(content.dir / "rig.json");
    AnimContent loaded;
    std::vector<std::string> errors;
    EXPECT_FALSE(loaded.Load(content.dir, errors));
    const std::string all = Joined(errors);
    EXPECT_NE(all.find((content.dir / "controllers").string() + ": missing folder"), std::string::npos)
        << all;
    EXPECT_NE(all.find((content.dir / "rig.json").string()), std::string::npos) << all;
    // The clip is kept even though the rig that holds its bone Hips could not be read.
    EXPECT_TRUE(loaded.clip("A"));  // what could be read still was
}

}  // namespace
