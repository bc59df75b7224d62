#include <gtest/gtest.h>

#include <string>

#include "ads/OstrelGameConfig.h"
#include "platform/core/Log.h"
#include "support/AdsTestSdk.h"

using adstest::Options;
using adstest::StartSdk;
using Json = nlohmann::ordered_json;

namespace {

class OstrelGameConfigTest : public adstest::AdsTest {};

std::vector<std::string> Errors(const engine::LogCapture& log) {
    std::vector<std::string> errors;
    for (const auto& line : log.Lines())
        if (line.level == engine::LogLevel::Error) errors.push_back(line.text);
    return errors;
}

TEST_F(OstrelGameConfigTest, TheShippedDefaultsAreTheRecordsDefaults) {
    engine::LogCapture log;
    // Before the SDK is up and after: no remote file means the defaults, with nothing to complain of.
    engine::SdkOptions slow = Options();
    slow.initDelaySeconds = 1.f;
    StartSdk(slow);
    EXPECT_EQ(OstrelGameConfig::Current(), OstrelGameConfig{});
    StartSdk();
    EXPECT_EQ(OstrelGameConfig::Current(), OstrelGameConfig{});
    EXPECT_EQ(OstrelGameConfig::FromJson(Json::object()), OstrelGameConfig{});
    EXPECT_EQ(Errors(log), std::vector<std::string>{});
}

TEST_F(OstrelGameConfigTest, RemoteValuesOverrideTheDefaultsAndAreReadAfresh) {
    engine::LogCapture log;
    adstest::TempDir dir;
    engine::SdkOptions options = Options();
    options.remoteConfigFile = dir.Write("remote.json", R"({
        "interStartLevel": 5, "playerPumpingVariant": 0, "enemyPumpingVariant": 2, "isHideHealthText": 1,
        "rateStartLevel": 3, "bannerStartLevel": 4.0, "elementRewardStartFrom": 6,
        "startLevelInventoryButton": 7, "startLevelSkinsButton": 8, "isCancelElementEnabled": 1,
        "isUseElementsHud": 1, "characterRadius": 0.25, "elementsRadius": 1, "enemiesListVariant": 5,
        "someFutureSetting": "kept by the SDK, ignored here"})");
    StartSdk(options);
    const OstrelGameConfig config = OstrelGameConfig::Current();
    EXPECT_EQ(config.interStartLevel, 5);
    EXPECT_EQ(config.playerPumpingVariant, 0);
    EXPECT_EQ(config.enemyPumpingVariant, 2);
    EXPECT_EQ(config.isHideHealthText, 1);
    EXPECT_EQ(config.rateStartLevel, 3);
    EXPECT_EQ(config.bannerStartLevel, 4);
    EXPECT_EQ(config.elementRewardStartFrom, 6);
    EXPECT_EQ(config.startLevelInventoryButton, 7);
    EXPECT_EQ(config.startLevelSkinsButton, 8);
    EXPECT_EQ(config.isCancelElementEnabled, 1);
    EXPECT_EQ(config.isUseElementsHud, 1);
    EXPECT_FLOAT_EQ(config.characterRadius, 0.25f);
    EXPECT_FLOAT_EQ(config.elementsRadius, 1.f);
    EXPECT_EQ(config.enemiesListVariant, 5);
    EXPECT_EQ(Errors(log), std::vector<std::string>{});

    // New remote data is seen by the next read; nothing keeps the old record.
    options.remoteConfigFile = dir.Write("later.json", R"({"interStartLevel": 9})");
    StartSdk(options);
    EXPECT_EQ(OstrelGameConfig::Current().interStartLevel, 9);
    EXPECT_EQ(OstrelGameConfig::Current().enemiesListVariant, 0);
}

TEST_F(OstrelGameConfigTest, AValueOfTheWrongTypeKeepsItsDefaultWithAnErrorNamingIt) {
    struct Case {
        const char* field;
        const char* value;
        const char* shown;  // how the bad value appears in the message
    };
    const Case cases[] = {
        {"bannerStartLevel", R"("three")", R"("three")"},
        {"interStartLevel", "2.5", "2.5"},
        {"isUseElementsHud", "true", "true"},
        {"enemiesListVariant", "3000000000", "3000000000"},
        {"elementRewardStartFrom", "[4]", "[4]"},
        {"elementsRadius", R"("wide")", R"("wide")"},
        {"characterRadius", "null", "null"},
        {"characterRadius", "1e300", "1e+300"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.value);
        engine::LogCapture log;
        // A good neighbour in the same record still applies.
        const Json settings =
            Json::parse(std::string(R"({"rateStartLevel": 6, ")") + c.field + "\": " + c.value + "}");
        const OstrelGameConfig config = OstrelGameConfig::FromJson(settings);
        OstrelGameConfig expected;
        expected.rateStartLevel = 6;
        EXPECT_EQ(config, expected);
        const auto errors = Errors(log);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(std::string("\"") + c.field + "\""), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.shown), std::string::npos) << errors[0];
    }
}

TEST_F(OstrelGameConfigTest, AWrongValueFromTheSdkIsReportedOnceNotOnEveryRead) {
    // The SDK checks remote values against its defaults file; a setting missing from that file is
    // passed on as sent, so the game must check it itself.
    adstest::TempDir dir;
    engine::SdkOptions options = Options();
    options.defaultsFile = dir.Write("defaults.json", R"({"interStartLevel": 2})");
    options.remoteConfigFile =
        dir.Write("remote.json", R"({"bannerStartLevel": "three", "interStartLevel": 4})");
    const engine::SdkOptions ownDefaults = options;
    engine::LogCapture log;
    StartSdk(options);
    log.Clear();
    for (int read = 0; read < 5; ++read) {
        const OstrelGameConfig config = OstrelGameConfig::Current();
        EXPECT_EQ(config.bannerStartLevel, 2);
        EXPECT_EQ(config.interStartLevel, 4);
    }
    const auto errors = Errors(log);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("bannerStartLevel"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("three"), std::string::npos) << errors[0];

    // With the shipped defaults the SDK itself turns the value away; still one line in all.
    options = Options();
    options.remoteConfigFile = dir.Path() / "remote.json";
    log.Clear();
    StartSdk(options);
    for (int read = 0; read < 5; ++read) EXPECT_EQ(OstrelGameConfig::Current().bannerStartLevel, 2);
    EXPECT_EQ(OstrelGameConfig::Current().interStartLevel, 4);
    ASSERT_EQ(Errors(log).size(), 1u);
    EXPECT_NE(Errors(log)[0].find("bannerStartLevel"), std::string::npos) << Errors(log)[0];

    // Back to the file that lets the value through, under another engine: that engine has not
    // reported it yet, so it does, once.
    StartSdk(ownDefaults);
    OstrelGameConfig::Current();
    log.Clear();
    {
        engine::Engine next;
        StartSdk(ownDefaults);
        for (int read = 0; read < 3; ++read) OstrelGameConfig::Current();
    }
    EXPECT_EQ(Errors(log).size(), 1u);
}

}  // namespace
