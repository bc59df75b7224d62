/*
 * Keyframe curves are evaluated, edited and passed through JSON, and the results are compared with
 * values worked out by hand. A curve keeps its keys sorted by time, evaluates a cubic between
 * neighbouring keys from the left key's out-tangent and the right key's in-tangent, and holds the
 * end values outside its range. Most expected numbers follow from that cubic, so a change to the
 * formula, the tangent scaling or the key order shows up here as a wrong value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/math/AnimationCurve.h"

using engine::AnimationCurve;
using engine::Keyframe;
using Json = nlohmann::ordered_json;

TEST(AnimationCurve, EmptyAndSingleKeyCurves) {
    AnimationCurve empty;
    EXPECT_EQ(empty.length(), 0);
    EXPECT_EQ(empty.Evaluate(0.5f), 0.f);

    // The tangents 3 and -3 are deliberately not zero: with a single key there is no segment to
    // apply them to, so the value stays 7 at any time.
    AnimationCurve one({Keyframe{2.f, 7.f, 3.f, -3.f}});
    for (float t : {-10.f, 2.f, 2.5f, 100.f}) EXPECT_EQ(one.Evaluate(t), 7.f) << t;
}

TEST(AnimationCurve, LinearFollowsTheStraightLineAndClampsOutside) {
    AnimationCurve line = AnimationCurve::Linear(1.f, 2.f, 3.f, 6.f);
    ASSERT_EQ(line.length(), 2);
    struct Case {
        float t, v;
    };
    // The slope is (6 - 2) / (3 - 1) = 2, so t = 2.75 gives 2 + 1.75 * 2 = 5.5. The second row
    // lies outside 1 to 3 and takes the nearer end's value.
    const Case cases[] = {{1.f, 2.f}, {1.5f, 3.f}, {2.f, 4.f},  {2.75f, 5.5f}, {3.f, 6.f},
                          {0.f, 2.f}, {-5.f, 2.f}, {3.5f, 6.f}, {1e6f, 6.f}};
    for (const Case& c : cases) EXPECT_NEAR(line.Evaluate(c.t), c.v, 1e-5f) << c.t;

    // Ends given right to left still make the same line, not an S-curve.
    AnimationCurve reversed = AnimationCurve::Linear(3.f, 6.f, 1.f, 2.f);
    for (const Case& c : cases) EXPECT_NEAR(reversed.Evaluate(c.t), c.v, 1e-5f) << c.t;
}

TEST(AnimationCurve, EaseInOutIsFlatAtTheEndsAndSymmetric) {
    AnimationCurve ease = AnimationCurve::EaseInOut(0.f, 0.f, 1.f, 1.f);
    // With zero tangents the segment is 3t^2 - 2t^3.
    EXPECT_NEAR(ease.Evaluate(0.25f), 0.15625f, 1e-6f);
    EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-6f);
    EXPECT_NEAR(ease.Evaluate(0.75f), 0.84375f, 1e-6f);
    EXPECT_LT(ease.Evaluate(0.01f), 0.001f);
    EXPECT_GT(ease.Evaluate(0.99f), 0.999f);

    AnimationCurve scaled = AnimationCurve::EaseInOut(2.f, 10.f, 6.f, 20.f);
    // Time 3 is a quarter of the way from 2 to 6, so the eased fraction is 0.15625 and the value
    // is 10 + 10 * 0.15625 = 11.5625.
    EXPECT_NEAR(scaled.Evaluate(3.f), 11.5625f, 1e-4f);
    EXPECT_EQ(scaled.Evaluate(1.f), 10.f);
    EXPECT_EQ(scaled.Evaluate(7.f), 20.f);

    AnimationCurve constant = AnimationCurve::Constant(0.f, 1.f, 4.5f);
    for (float t : {-1.f, 0.f, 0.3f, 1.f, 2.f}) EXPECT_EQ(constant.Evaluate(t), 4.5f);
}

TEST(AnimationCurve, TangentsAreScaledBySegmentLength) {
    // A key pair whose tangents describe the line v = 2t over a segment of length 4: only correct
    // if the slopes are multiplied by the segment length.
    AnimationCurve curve({Keyframe{0.f, 0.f, 2.f, 2.f}, Keyframe{4.f, 8.f, 2.f, 2.f}});
    // At t = 1 the fraction is 0.25 and the scaled tangents are 2 * 4 = 8. The values contribute 8
    // * 0.15625 = 1.25 and the tangents 8 * (0.140625 - 0.046875) = 0.75, which together make 2.
    for (float t : {0.5f, 1.f, 2.f, 3.7f}) EXPECT_NEAR(curve.Evaluate(t), 2.f * t, 1e-5f) << t;

    // A positive out-tangent from a flat pair bulges the curve above the endpoints' value.
    AnimationCurve bulge({Keyframe{0.f, 1.f, 0.f, 4.f}, Keyframe{1.f, 1.f, 0.f, 0.f}});
    // Halfway along, the out-tangent's weight is 0.125 - 0.5 + 0.5 = 0.125, so a slope of 4 lifts
    // the value from 1 to 1.5.
    EXPECT_NEAR(bulge.Evaluate(0.5f), 1.f + 4.f * 0.125f, 1e-6f);
}

TEST(AnimationCurve, KeysAreKeptInTimeOrder) {
    AnimationCurve curve({Keyframe{2.f, 20.f}, Keyframe{0.f, 0.f}, Keyframe{1.f, 10.f}});
    ASSERT_EQ(curve.length(), 3);
    EXPECT_EQ(curve.keys()[0].time, 0.f);
    EXPECT_EQ(curve.keys()[2].time, 2.f);
    EXPECT_EQ(curve.Evaluate(1.f), 10.f);

    // AddKey returns the index where the key landed. Time 1.5 goes between 1 and 2 at index 2, -1
    // goes in front of the rest, and 3 then follows five keys at index 5.
    EXPECT_EQ(curve.AddKey(Keyframe{1.5f, 15.f}), 2);
    EXPECT_EQ(curve.AddKey(Keyframe{-1.f, -10.f}), 0);
    EXPECT_EQ(curve.AddKey(Keyframe{3.f, 30.f}), 5);
    EXPECT_EQ(curve.AddKey(Keyframe{1.f, 99.f}), -1);  // one key per time
    // NaN has no place in a time order, so it is refused with the same -1 as a duplicate time, and
    // the length of 6 below confirms that neither was stored.
    EXPECT_EQ(curve.AddKey(Keyframe{std::nanf(""), 1.f}), -1);
    ASSERT_EQ(curve.length(), 6);
    for (int i = 1; i < curve.length(); ++i) EXPECT_LT(curve.keys()[i - 1].time, curve.keys()[i].time);
    EXPECT_EQ(curve.Evaluate(1.f), 10.f);
    EXPECT_EQ(curve.Evaluate(1.5f), 15.f);
    EXPECT_EQ(curve.Evaluate(-2.f), -10.f);
    EXPECT_EQ(curve.Evaluate(5.f), 30.f);
}

TEST(AnimationCurve, InfiniteTangentHoldsAStepAndNaNTimeIsSafe) {
    const float inf = std::numeric_limits<float>::infinity();
    // An infinite slope cannot go through the cubic, where it would yield infinities or NaN. The
    // segment holds the left value of 1 instead, right up to the moment the next key is reached.
    AnimationCurve step({Keyframe{0.f, 1.f, 0.f, inf}, Keyframe{1.f, 5.f, 0.f, 0.f}});
    EXPECT_EQ(step.Evaluate(0.5f), 1.f);
    EXPECT_EQ(step.Evaluate(0.999f), 1.f);
    EXPECT_EQ(step.Evaluate(1.f), 5.f);

    AnimationCurve line = AnimationCurve::Linear(0.f, 3.f, 1.f, 4.f);
    // NaN compares false with any key time, so an ordinary range check would not catch it. The
    // answer is the first key's value.
    EXPECT_EQ(line.Evaluate(std::nanf("")), 3.f);
}

TEST(AnimationCurve, JsonRoundTripWritesNamedObjects) {
    // 0.1, 0.3 and 1/3 have no exact binary form and 7.5e-8 needs an exponent, so text with too
    // few digits would fail the exact comparison below.
    AnimationCurve curve({Keyframe{0.f, 0.1f, 0.f, 1.25f}, Keyframe{0.3f, 1.f / 3.f, -2.f, 7.5e-8f},
                          Keyframe{1.f, 1.f, 0.5f, 0.f}});
    Json j = curve;
    ASSERT_TRUE(j.is_array());
    ASSERT_EQ(j.size(), 3u);
    // Comparing the dumped text also fixes the field order, which ordered_json keeps as inserted.
    EXPECT_EQ(j[0].dump(), R"({"time":0.0,"value":0.1,"inTangent":0.0,"outTangent":1.25})");

    AnimationCurve back = Json::parse(j.dump()).get<AnimationCurve>();
    EXPECT_EQ(back, curve);  // every float reads back bit for bit
    EXPECT_EQ(back.Evaluate(0.2f), curve.Evaluate(0.2f));
}

TEST(AnimationCurve, ReadsArrayAndObjectKeysAlike) {
    // An array key is read as time, value, in-tangent, out-tangent. The keys are listed with time
    // 1 before time 0, so reading has to sort them as well.
    Json j = Json::parse(R"([
        [1, 10, 0, 0.5],
        {"time": 0, "value": 5, "inTangent": 0, "outTangent": 2},
        {"outTangent": 0, "inTangent": -1, "value": 20, "time": 2}
    ])");
    AnimationCurve curve = j.get<AnimationCurve>();
    ASSERT_EQ(curve.length(), 3);
    EXPECT_EQ(curve.keys()[0], (Keyframe{0.f, 5.f, 0.f, 2.f}));
    EXPECT_EQ(curve.keys()[1], (Keyframe{1.f, 10.f, 0.f, 0.5f}));
    EXPECT_EQ(curve.keys()[2], (Keyframe{2.f, 20.f, -1.f, 0.f}));
    EXPECT_EQ(Json::parse("[]").get<AnimationCurve>().length(), 0);
}

TEST(AnimationCurve, BadJsonIsRejectedWithTheFieldNamed) {
    struct Case {
        const char* json;
        const char* mentions;
    };
    // 1e300 is a valid JSON number and fits a double but not a float, so it reaches the range
    // check rather than failing in the parser.
    const Case cases[] = {
        {R"({"time": 0})", "a curve must be an array"},
        {R"([[0, 1, 2]])", "curve key 0: an array key needs 4 numbers"},
        {R"([[0, 1, 0, 0], [1, "x", 0, 0]])", "curve key 1: 'value' must be a number"},
        {R"([{"time": 0, "value": 1, "inTangent": 0}])", "curve key 0: 'outTangent' is missing"},
        {R"([{"time": 1e300, "value": 1, "inTangent": 0, "outTangent": 0}])", "'time' is out of the range"},
        {R"([true])", "curve key 0: a key must be an object or an array"},
    };
    for (const Case& c : cases) {
        try {
            (void)Json::parse(c.json).get<AnimationCurve>();
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const nlohmann::json::exception& e) {
            // The library puts its own prefix in front of the message, so the text is searched for
            // instead of compared whole.
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
    }
}
