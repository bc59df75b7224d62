/*
 * Checks how the game's settings and the two deployment keys travel into the SDK's record. The key
 * tests set environment variables through ScopedEnv, start the SDK or read a key, and search the
 * captured log to see that the key's text is absent. The mapping test compares records field by
 * field through Differences. The last two tests give the SDK a start delay and step frames, to see
 * when the callback fires and that a second start is ignored.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "ads/OstrelConfig.h"
#include "platform/core/Log.h"
#include "support/AdsTestSdk.h"

using adstest::StartSdk;

namespace {

// Sets an environment variable for one test and puts the old value back afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : _name(name) {
        // The old value is copied into a string because the pointer getenv returns may stop being
        // valid once the variable is changed.
        if (const char* old = std::getenv(name)) _old = old;
        // Null removes the variable, while an empty string leaves it defined but empty; the tests
        // need both.
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (_old)
            setenv(_name, _old->c_str(), 1);
        else
            unsetenv(_name);
    }

private:
    const char* _name;
    // No value means the variable was not set, which differs from set to an empty string and is
    // restored by unsetting it.
    std::optional<std::string> _old;
};

class OstrelConfigTest : public adstest::AdsTest {};

bool LogMentions(const engine::LogCapture& log, const std::string& secret) {
    for (const auto& line : log.Lines())
        if (line.text.find(secret) != std::string::npos) return true;
    return false;
}

TEST_F(OstrelConfigTest, TheDeploymentsKeysReachTheSdkAndNeverTheLog) {
    const char* appKey = "qwzxplm";
    const char* attributionKey = "Z9Y8X7W6V5U4T3S2R1Q0PONMLKJIHGFE";
    ScopedEnv app(OstrelConfig::AppKeyVariable, appKey);
    ScopedEnv attribution(OstrelConfig::AttributionKeyVariable, attributionKey);
    // Must exist before StartSdk, or the lines written during the start would escape the checks
    // below.
    engine::LogCapture log;
    auto& sdk = StartSdk();
    EXPECT_TRUE(sdk.IsInitialized());
    EXPECT_EQ(sdk.Config().appKey, appKey);
    EXPECT_EQ(sdk.Config().attributionKey, attributionKey);
    EXPECT_FALSE(log.Lines().empty());  // the SDK did describe its start
    EXPECT_FALSE(LogMentions(log, appKey));
    EXPECT_FALSE(LogMentions(log, attributionKey));
    // Nothing but appKey is set by the game; the rest keep the record's defaults.
    EXPECT_EQ(sdk.Config().bannerAdUnitId, "");
    EXPECT_EQ(sdk.Config().overrideSystemLanguage, "English");
    EXPECT_EQ(sdk.Config().overrideAnalyticSegment, -1);
    EXPECT_FALSE(sdk.Config().inAppPurchaseServerCheck);
}

TEST_F(OstrelConfigTest, WithoutDeploymentKeysTheBuiltInOnesAreUsedAndNotLogged) {
    // Unset and empty must behave alike. The cast gives both entries one type, which the loop's
    // list needs.
    for (const char* unset : {static_cast<const char*>(nullptr), ""}) {
        ScopedEnv app(OstrelConfig::AppKeyVariable, unset);
        ScopedEnv attribution(OstrelConfig::AttributionKeyVariable, unset);
        engine::LogCapture log;
        auto& sdk = StartSdk();
        const std::string appKey = sdk.Config().appKey;
        const std::string attributionKey = sdk.Config().attributionKey;
        EXPECT_EQ(appKey, OstrelConfig::SdkAppKey());
        EXPECT_EQ(attributionKey, OstrelConfig().attributionKey);
        EXPECT_EQ(appKey.size(), 7u);
        EXPECT_EQ(attributionKey.size(), 32u);
        EXPECT_FALSE(LogMentions(log, appKey));
        EXPECT_FALSE(LogMentions(log, attributionKey));
        for (const auto& line : log.Lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
    }
}

TEST_F(OstrelConfigTest, AKeyOfTheWrongShapeIsReportedByNameAndReplaced) {
    // Read with the variable unset, so a key in the machine's own environment can't be taken for
    // the built-in one. The ScopedEnv ends with the lambda, before the cases set theirs.
    const std::string builtInApp = [] {
        ScopedEnv none(OstrelConfig::AppKeyVariable, nullptr);
        return OstrelConfig::SdkAppKey();
    }();
    struct Case {
        const char* value;
        std::string expected;  // empty: the built-in key
    };
    // In order: upper case, eight letters, a space inside, a digit, and a good key with white
    // space around it, which is trimmed and accepted.
    const Case cases[] = {
        {"QWZXPLM", ""}, {"qwzxplmk", ""}, {"qwz plm", ""}, {"qwzxpl1", ""}, {"  qwzxplm\n", "qwzxplm"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ScopedEnv app(OstrelConfig::AppKeyVariable, c.value);
        engine::LogCapture log;
        const std::string key = OstrelConfig::SdkAppKey();
        EXPECT_EQ(key, c.expected.empty() ? builtInApp : c.expected);
        // A refused key is reported once under its variable's name; an accepted one leaves no such
        // line.
        EXPECT_EQ(log.Count(OstrelConfig::AppKeyVariable), c.expected.empty() ? 1 : 0);
        EXPECT_FALSE(LogMentions(log, c.value));
    }
    // The length of 32 is right but the letters are lower case; the report expected below shows
    // that length alone is not enough.
    ScopedEnv attribution(OstrelConfig::AttributionKeyVariable, "z9y8x7w6v5u4t3s2r1q0ponmlkjihgfe");
    engine::LogCapture log;
    EXPECT_EQ(OstrelConfig().attributionKey.size(), 32u);
    EXPECT_EQ(log.Count(OstrelConfig::AttributionKeyVariable), 1);
    EXPECT_FALSE(LogMentions(log, "z9y8x7w6v5u4t3s2r1q0ponmlkjihgfe"));
}

// The names of the SDK record's fields that differ between two records.
std::vector<std::string> Differences(const engine::SdkConfig& a, const engine::SdkConfig& b) {
    // A field added to the SDK record needs a note call here, or a change to it would go
    // unnoticed.
    std::vector<std::string> names;
    auto note = [&](const char* name, bool same) {
        if (!same) names.emplace_back(name);
    };
    note("appKey", a.appKey == b.appKey);
    note("bannerAdUnitId", a.bannerAdUnitId == b.bannerAdUnitId);
    note("interstitialAdUnitId", a.interstitialAdUnitId == b.interstitialAdUnitId);
    note("rewardedAdUnitId", a.rewardedAdUnitId == b.rewardedAdUnitId);
    note("attributionKey", a.attributionKey == b.attributionKey);
    note("inAppPurchaseServerCheck", a.inAppPurchaseServerCheck == b.inAppPurchaseServerCheck);
    note("attributionConfigUpdate", a.attributionConfigUpdate == b.attributionConfigUpdate);
    // Compares whether a callback is set, not which one, so two different callbacks count as the
    // same.
    note("remoteConfigUpdated",
         static_cast<bool>(a.remoteConfigUpdated) == static_cast<bool>(b.remoteConfigUpdated));
    note("overrideSystemLanguage", a.overrideSystemLanguage == b.overrideSystemLanguage);
    note("overrideAnalyticSegment", a.overrideAnalyticSegment == b.overrideAnalyticSegment);
    note("customNotificationRequest", a.customNotificationRequest == b.customNotificationRequest);
    return names;
}

TEST_F(OstrelConfigTest, EachSettingReachesItsOwnFieldOfTheSdkAndNoOther) {
    // Left alone, the game's record asks for nothing the SDK's own defaults do not, except the
    // deployment's attribution key.
    EXPECT_EQ(Differences(OstrelConfig().ToSdkConfig(), engine::SdkConfig{}),
              std::vector<std::string>{"attributionKey"});

    struct Case {
        const char* field;
        void (*change)(OstrelConfig&);
    };
    const Case cases[] = {
        {"appKey", [](OstrelConfig& c) { c.appKey = "abcdefg"; }},
        {"bannerAdUnitId", [](OstrelConfig& c) { c.bannerAdUnitId = "unit"; }},
        {"interstitialAdUnitId", [](OstrelConfig& c) { c.interstitialAdUnitId = "unit"; }},
        {"rewardedAdUnitId", [](OstrelConfig& c) { c.rewardedAdUnitId = "unit"; }},
        {"attributionKey", [](OstrelConfig& c) { c.attributionKey = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"; }},
        {"inAppPurchaseServerCheck", [](OstrelConfig& c) { c.inAppPurchaseServerCheck = true; }},
        {"attributionConfigUpdate", [](OstrelConfig& c) { c.attributionConfigUpdate = true; }},
        {"remoteConfigUpdated", [](OstrelConfig& c) { c.remoteConfigUpdated = [] {}; }},
        {"overrideSystemLanguage", [](OstrelConfig& c) { c.overrideSystemLanguage = "German"; }},
        {"overrideAnalyticSegment", [](OstrelConfig& c) { c.overrideAnalyticSegment = 3; }},
        {"customNotificationRequest", [](OstrelConfig& c) { c.customNotificationRequest = true; }},
    };
    const engine::SdkConfig plain = OstrelConfig().ToSdkConfig();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        OstrelConfig changed;
        c.change(changed);
        // The exact list catches two kinds of mistake: a setting that doesn't arrive gives an
        // empty list, and one that spills into another compared field gives two names.
        EXPECT_EQ(Differences(changed.ToSdkConfig(), plain), std::vector<std::string>{c.field});
    }
}

TEST_F(OstrelConfigTest, TheGamesRemoteConfigCallbackRunsOnceWhenTheSettingsArrive) {
    adstest::TempDir dir;
    engine::SdkOptions options = adstest::Options();
    // Leaves time between starting the SDK and its settings arriving: after 20 frames the delay is
    // still running, by 40 it is over.
    options.initDelaySeconds = 0.5f;
    options.remoteConfigFile = dir.Write("remote.json", R"({"interStartLevel": 4})");
    engine::LocalSdk::Reset(options);
    int updates = 0;
    int levelSeen = 0;
    OstrelConfig config;
    config.remoteConfigUpdated = [&] {
        ++updates;
        // Read inside the callback, since a read made later would not show whether the value was
        // there in time.
        levelSeen = engine::LocalSdk::Current().GameSettings().value("interStartLevel", 0);
    };
    engine::LocalSdk::Current().Initialize(config.ToSdkConfig());
    adstest::Frames(20);
    EXPECT_EQ(updates, 0);
    adstest::Frames(20);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(levelSeen, 4);  // the remote value is already in place when the game hears of it
    adstest::Frames(60);
    EXPECT_EQ(updates, 1);
}

TEST_F(OstrelConfigTest, StartingTwiceStartsTheSdkOnce) {
    // The delay keeps the first start pending, so the second init arrives before the SDK is ready.
    engine::SdkOptions slow = adstest::Options();
    slow.initDelaySeconds = 0.5f;
    auto& sdk = StartSdk(slow);
    EXPECT_FALSE(OstrelWrapper::IsInitialized());
    // Opened after the first start, so the message looked for below can't come from that one.
    engine::LogCapture log;
    OstrelApp::init();
    EXPECT_TRUE(log.Contains("ignored"));
    adstest::Frames(30);
    EXPECT_TRUE(sdk.IsInitialized());
    EXPECT_TRUE(OstrelWrapper::IsInitialized());
}

}  // namespace
