/*
 * Feeds JSON text straight to the remote config and checks the merged settings, the localized
 * texts and the errors logged. Shipped defaults are loaded first, then a remote text is laid over
 * them. A remote text that is refused leaves the defaults as they were, while refused defaults
 * leave the config empty.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/content/InputLimits.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/sdk/SdkRemoteConfig.h"

namespace {

using engine::SdkRemoteConfig;

const char* kRemoteDefaults =
    R"({"interStartLevel": 2, "elementsRadius": 0.45, "texts": {"hello": "Hello"}})";

// An empty name counts every captured error, since find("") matches at position 0; a line
// repeating the name still counts once.
int ErrorsNaming(const engine::LogCapture& log, const std::string& name) {
    int n = 0;
    for (const auto& line : log.Lines())
        if (line.level == engine::LogLevel::Error && line.text.find(name) != std::string::npos) ++n;
    return n;
}

TEST(SdkRemoteConfigText, DefaultsAndARemoteOverlayReadFromTextAsFromFiles) {
    engine::Engine engine;
    engine::LogCapture log;
    SdkRemoteConfig config;
    config.LoadDefaultsText(kRemoteDefaults, "shipped");
    EXPECT_EQ(config.Settings()["interStartLevel"], 2);
    EXPECT_FALSE(config.Settings().contains(SdkRemoteConfig::kTextsMember));
    EXPECT_EQ(config.Text("hello"), "Hello");

    EXPECT_TRUE(config.ApplyRemoteText(R"({"interStartLevel": 5.0, "texts": {"hello": "Hi"}})", "arrived"));
    // The overlay's 5.0 compares equal to the integer 5; elementsRadius, absent from the overlay,
    // keeps its 0.45.
    EXPECT_EQ(config.Settings()["interStartLevel"], 5);
    EXPECT_EQ(config.Settings()["elementsRadius"], 0.45);
    EXPECT_EQ(config.Text("hello"), "Hi");
    EXPECT_EQ(ErrorsNaming(log, ""), 0);
}

TEST(SdkRemoteConfigText, BadTextIsOneErrorNamingItsSourceAndTheDefaultsStay) {
    engine::Engine engine;
    // Trailing spaces keep the JSON valid, so only its length, over the limit by the size of the
    // defaults, can get it refused.
    const std::string tooLarge =
        std::string(kRemoteDefaults) + std::string(engine::InputLimits::RemoteConfig().fileBytes, ' ');
    const struct {
        std::string text;
        std::string says;
    } cases[] = {
        {"{ \"interStartLevel\": ", "remote config arrived"},
        {"[1, 2]", "the top level must be a JSON object, not an array"},
        {tooLarge, "a file of this kind may be"},
        {R"({"interStartLevel": 1, "interStartLevel": 7})", "given twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        SdkRemoteConfig config;
        config.LoadDefaultsText(kRemoteDefaults, "shipped");
        engine::LogCapture log;
        EXPECT_FALSE(config.ApplyRemoteText(c.text, "arrived"));
        EXPECT_EQ(ErrorsNaming(log, "arrived"), 1);
        EXPECT_EQ(ErrorsNaming(log, c.says), 1);
        EXPECT_EQ(config.Settings()["interStartLevel"], 2);

        // As defaults, the same text leaves no settings at all, and says so once.
        engine::LogCapture defaultsLog;
        // The config still holds the good defaults here, so the empty results show that a failed
        // load drops earlier values.
        config.LoadDefaultsText(c.text, "shipped");
        EXPECT_TRUE(config.Settings().empty());
        EXPECT_TRUE(config.TextKeys().empty());
        EXPECT_EQ(ErrorsNaming(defaultsLog, "remote config defaults shipped"), 1);
    }
}

}  // namespace
