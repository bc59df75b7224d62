#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "ads/OstrelConfig.h"
#include "platform/core/Log.h"
#include "support/AdsTestSdk.h"

using adstest::StartSdk;

namespace {

// Sets an environment variable for one test and puts the old value back afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : _name(name) {
        if (const char* old = std::getenv(name)) _old = old;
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
    const std::string builtInApp = [] {
        ScopedEnv none(OstrelConfig::AppKeyVariable, nullptr);
        return OstrelConfig::SdkAppKey();
    }();
    struct Case {
        const char* value;
        std::string expected;  // empty: the built-in key
    };
    const Case cases[] = {
        {"QWZXPLM", ""}, {"qwzxplmk", ""}, {"qwz plm", ""}, {"qwzxpl1", ""}, {"  qwzxplm\n", "qwzxplm"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ScopedEnv app(OstrelConfig::AppKeyVariable, c.value);
        engine::LogCapture log;
        const std::string key = OstrelConfig::SdkAppKey();
        EXPECT_EQ(key, c.expected.empty() ? builtInApp : c.expected);
        EXPECT_EQ(log.Count(OstrelConfig::AppKeyVariable), c.expected.empty() ? 1 : 0);
        EXPECT_FALSE(LogMentions(log, c.value));
    }
    ScopedEnv attribution(OstrelConfig::AttributionKeyVariable, "z9y8x7w6v5u4t3s2r1q0ponmlkjihgfe");
    engine::LogCapture log;
    EXPECT_EQ(OstrelConfig().attributionKey.size(), 32u);
    EXPECT_EQ(log.Count(OstrelConfig::AttributionKeyVariable), 1);
    EXPECT_FALSE(LogMentions(log, "z9y8x7w6v5u4t3s2r1q0ponmlkjihgfe"));
}

TEST_F(OstrelConfigTest, TheRecordMapsOntoTheSdksConfigFieldForField) {
    OstrelConfig config;
    config.appKey = "abcdefg";
    config.bannerAdUnitId = "banner";
    config.interstitialAdUnitId = "inter";
    config.rewardedAdUnitId = "rewarded";
    config.attributionKey = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
    config.inAppPurchaseServerCheck = true;
    config.attributionConfigUpdate = true;
    int updates = 0;
    config.remoteConfigUpdated = [&] { ++updates; };
    config.overrideSystemLanguage = "German";
    config.overrideAnalyticSegment = 3;
    config.customNotificationRequest = true;
    const engine::SdkConfig sdk = config.ToSdkConfig();
    EXPECT_EQ(sdk.appKey, "abcdefg");
    EXPECT_EQ(sdk.bannerAdUnitId, "banner");
    EXPECT_EQ(sdk.interstitialAdUnitId, "inter");
    EXPECT_EQ(sdk.rewardedAdUnitId, "rewarded");
    EXPECT_EQ(sdk.attributionKey, "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
    EXPECT_TRUE(sdk.inAppPurchaseServerCheck);
    EXPECT_TRUE(sdk.attributionConfigUpdate);
    EXPECT_EQ(sdk.overrideSystemLanguage, "German");
    EXPECT_EQ(sdk.overrideAnalyticSegment, 3);
    EXPECT_TRUE(sdk.customNotificationRequest);
    ASSERT_TRUE(sdk.remoteConfigUpdated);
    sdk.remoteConfigUpdated();
    EXPECT_EQ(updates, 1);
}

TEST_F(OstrelConfigTest, StartingTwiceStartsTheSdkOnce) {
    engine::SdkOptions slow = adstest::Options();
    slow.initDelaySeconds = 0.5f;
    auto& sdk = StartSdk(slow);
    EXPECT_FALSE(OstrelWrapper::IsInitialized());
    engine::LogCapture log;
    OstrelApp::init();
    EXPECT_TRUE(log.Contains("ignored"));
    adstest::Frames(30);
    EXPECT_TRUE(sdk.IsInitialized());
    EXPECT_TRUE(OstrelWrapper::IsInitialized());
}

}  // namespace
