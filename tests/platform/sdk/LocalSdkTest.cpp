/*
 * Takes LocalSdk through start-up, rewarded and interstitial ads, settings and texts merged from
 * JSON files, and analytics. Tests write their input into a temporary folder, install an instance
 * with LocalSdk::Reset and start it with Initialize. Time passes for the SDK only through Tick, so
 * delays and ad lengths are counted in frames and the tests never wait. Reset replaces the current
 * instance, so a reference obtained before it must not be used afterwards. A LogCapture is created
 * ahead of the instance wherever messages from loading or starting are to be checked.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/sdk/LocalSdk.h"

using engine::AdPolicy;
using engine::LocalSdk;
using engine::LogCapture;
using engine::SdkConfig;
using engine::SdkOptions;
using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

namespace {

// The float nearest to 1/60 is slightly larger than 1/60, so 30 of them add up to just over 0.5 s,
// not just under.
constexpr float kFrame = 1.f / 60.f;

// How a number is written sets its type: 2 is an integer, 0.45 and 0.0 are floats. The tests on
// remote values depend on that difference, so keep the decimal points.
const char* kDefaults = R"({"interStartLevel": 2, "bannerStartLevel": 2, "elementsRadius": 0.45,
                            "characterRadius": 0.0, "texts": {"hello": "Hello", "bye": "Bye"}})";

class LocalSdkTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "sdk-test-XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place and creates the folder, so it needs a writable
        // buffer. If it fails, the assertion leaves SetUp before _dir is assigned, and GoogleTest
        // skips the test body.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _dir = pattern;
        Write("defaults.json", kDefaults);
    }
    void TearDown() override {
        // The engine outlives TearDown: its SDK must not keep writing into a folder about to go.
        SdkOptions none;
        none.analyticsInMemoryOnly = true;
        LocalSdk::Reset(none);
        fs::remove_all(_dir);
    }

    // Replaces a file of the same name. Binary mode keeps line ends as given, and the temporary
    // stream closes at the end of its statement, so the text is on disk before the path is
    // returned.
    fs::path Write(const std::string& name, const std::string& text) {
        std::ofstream(_dir / name, std::ios::binary) << text;
        return _dir / name;
    }

    // Leaves remoteConfigFile unset, so a test supplies remote settings simply by writing
    // remote_config.json into the folder.
    SdkOptions Options(AdPolicy policy = AdPolicy::Watch) const {
        SdkOptions options;
        options.adPolicy = policy;
        options.defaultsFile = _dir / "defaults.json";
        options.dataDir = _dir;
        return options;
    }

    // A started SDK, its init delay already over.
    LocalSdk& Started(SdkOptions options) {
        options.initDelaySeconds = 0;
        LocalSdk::Reset(std::move(options));
        LocalSdk::Current().Initialize(SdkConfig{});
        return LocalSdk::Current();
    }

    static void Frames(LocalSdk& sdk, int n) {
        for (int i = 0; i < n; ++i) sdk.Tick(kFrame);
    }

    // Built with the fixture, before SetUp runs, so each test gets its own engine. Tests do not
    // refer to it by name.
    engine::Engine _engine;
    fs::path _dir;
};

TEST_F(LocalSdkTest, BecomesReadyOnlyWhenTheDelayHasPassedThroughTick) {
    LogCapture log;
    LocalSdk::Reset(Options());
    LocalSdk& sdk = LocalSdk::Current();
    Frames(sdk, 120);  // time before Initialize does not count
    int updates = 0;
    SdkConfig config;
    config.remoteConfigUpdated = [&] { ++updates; };
    sdk.Initialize(config);
    EXPECT_FALSE(sdk.IsInitialized());
    // 29 frames are about 0.483 s, just short of the delay.
    Frames(sdk, 29);
    EXPECT_FALSE(sdk.IsInitialized());
    EXPECT_EQ(updates, 0);
    // Before start-up is over the answer is unknown, which is kept apart from a plain no.
    EXPECT_EQ(sdk.IsGdprApplicable(), std::nullopt);
    sdk.Tick(kFrame);  // 30 frames = 0.5 s
    EXPECT_TRUE(sdk.IsInitialized());
    Frames(sdk, 60);
    // Still one after a further second of ticks: the update callback belongs to the moment of
    // becoming ready, not to every frame.
    EXPECT_EQ(updates, 1);

    // Without a delay the service is up as soon as it is asked to start.
    EXPECT_TRUE(Started(Options()).IsInitialized());
}

TEST_F(LocalSdkTest, RewardedCallsBackOnceWithThePolicysOutcomeAndTiming) {
    struct Case {
        AdPolicy policy;
        bool earned;
        int closeFrame;  // frames after Show when the callback runs; 0 = inside Show
    };
    // At 60 frames a second a watched video closes after 2 s and a cancelled one after 0.5 s. An
    // unavailable one answers false before ShowRewarded returns.
    const Case cases[] = {
        {AdPolicy::Watch, true, 120}, {AdPolicy::Cancel, false, 30}, {AdPolicy::Unavailable, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(SdkOptions::AdPolicyName(c.policy)));
        LogCapture log;
        LocalSdk& sdk = Started(Options(c.policy));
        EXPECT_EQ(sdk.IsRewardedAvailable("ad_rewarded_revive"), c.policy != AdPolicy::Unavailable);
        std::vector<bool> calls;
        int calledAt = -1;
        // Stays 0 until the loop below starts, so a callback that runs inside ShowRewarded records
        // frame 0.
        int frame = 0;
        sdk.ShowRewarded("ad_rewarded_revive", [&](bool earned) {
            calls.push_back(earned);
            calledAt = frame;
        });
        if (c.closeFrame > 0) EXPECT_EQ(sdk.RewardedOnScreen(), "ad_rewarded_revive");
        // Ten seconds, far past the longest case, so that a second callback would have time to
        // show up.
        for (frame = 1; frame <= 600; ++frame) sdk.Tick(kFrame);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0], c.earned);
        EXPECT_EQ(calledAt, c.closeFrame);
        EXPECT_EQ(sdk.RewardedOnScreen(), std::nullopt);
    }
}

TEST_F(LocalSdkTest, InterstitialIsShownUnlessUnavailableAndClosesOnce) {
    struct Case {
        AdPolicy policy;
        bool shown;
        int closeFrame;
    };
    // A watched interstitial lasts 1 s, half as long as a rewarded video. The -1 is the untouched
    // starting value of calledAt: an interstitial that is not shown never runs its close callback,
    // whereas a refused rewarded video still reports false.
    const Case cases[] = {
        {AdPolicy::Watch, true, 60}, {AdPolicy::Cancel, true, 30}, {AdPolicy::Unavailable, false, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(SdkOptions::AdPolicyName(c.policy)));
        LogCapture log;
        LocalSdk& sdk = Started(Options(c.policy));
        int calls = 0;
        int calledAt = -1;
        int frame = 0;
        EXPECT_EQ(sdk.ShowInterstitial("ad_interstitial_levelfail", [&] { ++calls, calledAt = frame; }),
                  c.shown);
        EXPECT_EQ(sdk.InterstitialOnScreen().has_value(), c.shown);
        for (frame = 1; frame <= 300; ++frame) sdk.Tick(kFrame);
        EXPECT_EQ(calls, c.shown ? 1 : 0);
        EXPECT_EQ(calledAt, c.closeFrame);
    }
    // The game may ask for an interstitial without caring when it closes.
    LocalSdk& sdk = Started(Options());
    EXPECT_TRUE(sdk.ShowInterstitial("ad_interstitial_levelrestart", nullptr));
    Frames(sdk, 120);
    EXPECT_EQ(sdk.InterstitialOnScreen(), std::nullopt);
}

TEST_F(LocalSdkTest, RefusesAnAdWhileAnotherIsOnScreenOrBeforeStart) {
    LogCapture log;
    LocalSdk::Reset(Options());
    LocalSdk& early = LocalSdk::Current();
    // Starts as true so that the expected false can only have come from the callback.
    bool earlyResult = true;
    EXPECT_FALSE(early.ShowRewarded("ad_rewarded_revive", [&](bool earned) { earlyResult = earned; }));
    EXPECT_FALSE(earlyResult);
    EXPECT_FALSE(early.ShowInterstitial("ad_interstitial_levelfail", [] { FAIL() << "refused ad closed"; }));

    LocalSdk& sdk = Started(Options());
    std::vector<bool> first, second;
    ASSERT_TRUE(sdk.ShowRewarded("ad_rewarded_revive", [&](bool earned) { first.push_back(earned); }));
    EXPECT_FALSE(sdk.IsRewardedAvailable("ad_rewarded_addskin"));
    EXPECT_FALSE(sdk.IsInterstitialAvailable("ad_interstitial_levelfail"));
    EXPECT_FALSE(sdk.ShowRewarded("ad_rewarded_addskin", [&](bool earned) { second.push_back(earned); }));
    // The refusal is delivered at once, with no Tick in between.
    EXPECT_EQ(second, std::vector<bool>{false});
    int interstitialCalls = 0;
    EXPECT_FALSE(sdk.ShowInterstitial("ad_interstitial_levelfail", [&] { ++interstitialCalls; }));
    EXPECT_EQ(sdk.RewardedOnScreen(), "ad_rewarded_revive");
    // Long enough for the first video to finish its 2 s. It must still pay out, and neither
    // refused request may be answered later.
    Frames(sdk, 300);
    EXPECT_EQ(first, std::vector<bool>{true});
    EXPECT_EQ(second.size(), 1u);
    EXPECT_EQ(interstitialCalls, 0);
    EXPECT_TRUE(sdk.IsRewardedAvailable("ad_rewarded_addskin"));
}

TEST_F(LocalSdkTest, ClosingARewardedVideoEarlyPaysNothingWhateverTheCallerSays) {
    LogCapture log;
    LocalSdk& sdk = Started(Options());
    for (bool claim : {false, true}) {
        std::vector<bool> calls;
        sdk.ShowRewarded("ad_rewarded_multiplymoney", [&](bool earned) { calls.push_back(earned); });
        // Half of the 120 frames a watched video needs, so the close comes early and even a claim
        // of true has to give false.
        Frames(sdk, 60);
        sdk.CloseRewarded(claim);
        sdk.CloseRewarded(true);  // nothing left to close
        Frames(sdk, 200);
        EXPECT_EQ(calls, std::vector<bool>{false}) << "claimed watched to end: " << claim;
    }
    int closed = 0;
    sdk.ShowInterstitial("ad_interstitial_levelfail", [&] { ++closed; });
    sdk.CloseInterstitial();
    sdk.CloseRewarded(true);  // wrong kind: the interstitial is long gone, nothing happens
    // More than the 60 frames the interstitial would have lasted, so a leftover timer would raise
    // closed to 2.
    Frames(sdk, 100);
    EXPECT_EQ(closed, 1);
}

TEST_F(LocalSdkTest, ACloseCallbackMayShowTheNextAdOrReplaceTheSdk) {
    LogCapture log;
    LocalSdk& sdk = Started(Options());
    std::vector<bool> results;
    // The first video must be off the screen before its callback runs; otherwise the request made
    // inside it would be refused because an ad is showing.
    sdk.ShowRewarded("ad_rewarded_revive", [&](bool earned) {
        results.push_back(earned);
        LocalSdk::Current().ShowRewarded("ad_rewarded_addskin",
                                         [&](bool again) { results.push_back(again); });
    });
    // The first video ends on the last of these frames and the second opens within that same Tick,
    // so the second needs 120 frames of its own.
    Frames(sdk, 120);
    EXPECT_EQ(LocalSdk::Current().RewardedOnScreen(), "ad_rewarded_addskin");
    Frames(sdk, 120);
    EXPECT_EQ(results, (std::vector<bool>{true, true}));

    // Replacing the instance from inside its own callback must not touch the old one afterwards.
    bool called = false;
    sdk.ShowInterstitial("ad_interstitial_levelfail", [&] {
        called = true;
        LocalSdk::Reset(Options());
    });
    // The close falls on frame 60, the last one here. A larger count would go on ticking sdk after
    // its callback had replaced it.
    Frames(sdk, 60);
    EXPECT_TRUE(called);
    // The replacement was only installed by Reset, never initialized, so a true here would mean
    // state had carried over from the old instance.
    EXPECT_FALSE(LocalSdk::Current().IsInitialized());
}

TEST_F(LocalSdkTest, RemoteSettingsOverlayTheDefaultsOnceTheServiceIsUp) {
    LogCapture log;
    // Each key is a case of its own: a plain override, an integer for a float setting, an unknown
    // key, a text for an integer setting, and a float for a float.
    Write("remote_config.json", R"({"interStartLevel": 5, "elementsRadius": 1, "newSetting": [1, 2],
                                    "bannerStartLevel": "three", "characterRadius": 0.25})");
    LocalSdk::Reset(Options());
    LocalSdk& sdk = LocalSdk::Current();
    // Until the service is up only the defaults count, although the remote file is already there.
    // The texts are kept out of the settings from the start.
    EXPECT_EQ(sdk.GameSettings(), Json::parse(R"({"interStartLevel": 2, "bannerStartLevel": 2,
                                                  "elementsRadius": 0.45, "characterRadius": 0.0})"));
    sdk.Initialize(SdkConfig{});
    Frames(sdk, 30);
    const Json& settings = sdk.GameSettings();
    EXPECT_EQ(settings["interStartLevel"], 5);
    EXPECT_TRUE(settings["elementsRadius"].is_number_float());  // read back as a float field
    EXPECT_EQ(settings["elementsRadius"].get<float>(), 1.f);
    EXPECT_EQ(settings["characterRadius"].get<float>(), 0.25f);
    EXPECT_EQ(settings["bannerStartLevel"], 2);  // the remote value could not be read as an integer
    EXPECT_EQ(settings["newSetting"], Json::parse("[1, 2]"));
    EXPECT_FALSE(settings.contains("texts"));
    // A refused value is reported once, and the message count goes by the setting's name.
    EXPECT_EQ(log.Count("bannerStartLevel"), 1);
    EXPECT_TRUE(log.Contains((_dir / "remote_config.json").string()));
}

TEST_F(LocalSdkTest, RemoteValuesMustFitTheDefaultsType) {
    struct Case {
        const char* value;
        Json expected;  // the setting afterwards
        bool error;
    };
    // The default is the integer 2. 7.0 is whole and becomes 7, while 7.5 is refused. 3000000000
    // is above the 32-bit maximum of 2147483647 and is refused; -2147483648 is the 32-bit minimum
    // and still fits. A refused value leaves 2 in place and logs one message.
    const Case cases[] = {
        {"7", 7, false},   {"7.0", 7, false}, {"7.5", 2, true},        {"\"7\"", 2, true},
        {"true", 2, true}, {"null", 2, true}, {"3000000000", 2, true}, {"-2147483648", -2147483648LL, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        LogCapture log;
        // The value is pasted in as raw JSON, which is why the quoted "7" carries its own
        // quotation marks.
        Write("remote.json", std::string(R"({"interStartLevel": )") + c.value + "}");
        SdkOptions options = Options();
        options.remoteConfigFile = _dir / "remote.json";
        const Json& settings = Started(options).GameSettings();
        EXPECT_EQ(settings["interStartLevel"], c.expected);
        // Needed besides the comparison above, since the JSON library treats 7 and 7.0 as equal.
        EXPECT_TRUE(settings["interStartLevel"].is_number_integer());
        EXPECT_EQ(log.Count("interStartLevel"), c.error ? 1 : 0);
    }
}

TEST_F(LocalSdkTest, ABadRemoteFileIsOneErrorNamingItAndTheDefaultsStay) {
    struct Case {
        std::string name;
        std::optional<std::string> text;  // none: the file is not there
        std::string where;
    };
    // Far more keys than there are settings: refused by its size before any key is read.
    std::string manyKeys = "{";
    // Comes to over a million bytes, far beyond the limit of 65536. Only the first key goes
    // without a leading comma.
    for (int i = 0; i < 100000; ++i) manyKeys += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":1";
    manyKeys += "}";
    // The last field is a piece of the message that must appear. The deep files have 60000
    // brackets plus a short key, so they stay below 65536 bytes and reach the depth check. The
    // root object is level 1 and the key's own array level 2, so fifteen [0] steps lead to level
    // 17, the first beyond 16.
    const Case cases[] = {
        {"broken.json", "{\n  \"interStartLevel\": 5,\n  oops\n}", "line 3"},
        {"array.json", "[1, 2, 3]", "JSON object"},
        {"missing.json", std::nullopt, "not found"},
        // Tens of thousands deep, just under the size limit: copying or printing that recursively
        // overflows the stack.
        {"deep.json", "{\"interStartLevel\": " + std::string(30000, '[') + std::string(30000, ']') + "}",
         "interStartLevel[0][0][0][0][0][0][0][0][0][0][0][0][0][0][0]: nested deeper than 16 arrays and "
         "objects"},
        {"deep-unknown.json", "{\"newer\": " + std::string(30000, '[') + std::string(30000, ']') + "}",
         "newer[0][0][0][0][0][0][0][0][0][0][0][0][0][0][0]: nested deeper than 16"},
        {"twice.json", R"({"interStartLevel": 5, "interStartLevel": 6})",
         "interStartLevel: the key \"interStartLevel\" is given twice"},
        {"keys.json", manyKeys, "bytes is larger than the 65536 a file of this kind may be"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // A case without text writes nothing, which is how missing.json comes to be missing.
        if (c.text) Write(c.name, *c.text);
        SdkOptions options = Options();
        options.remoteConfigFile = _dir / c.name;
        LocalSdk& sdk = Started(options);
        std::vector<std::string> errors;
        for (const auto& line : log.Lines())
            if (line.level == engine::LogLevel::Error) errors.push_back(line.text);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find((_dir / c.name).string()), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.where), std::string::npos) << errors[0];
        // A rejected file must not be applied in part: twice.json offers 5 and 6 for this key, yet
        // the default of 2 has to remain.
        EXPECT_EQ(sdk.GameSettings()["interStartLevel"], 2);
        EXPECT_EQ(sdk.GetLocalizedString("hello"), "Hello");
    }
    // No remote_config.json in the data dir is the normal case, not an error.
    LogCapture log;
    Started(Options());
    for (const auto& line : log.Lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

TEST_F(LocalSdkTest, RemoteConfigOptionBeatsTheDataDirFile) {
    LogCapture log;
    Write("remote_config.json", R"({"interStartLevel": 5, "bannerStartLevel": 6})");
    Write("given.json", R"({"interStartLevel": 9})");
    SdkOptions options = Options();
    // bannerStartLevel appears only in the data-dir file, so merging the two files would show up
    // as a 6.
    options.remoteConfigFile = _dir / "given.json";
    const Json& settings = Started(options).GameSettings();
    EXPECT_EQ(settings["interStartLevel"], 9);
    EXPECT_EQ(settings["bannerStartLevel"], 2);  // the data-dir file was not read at all
}

TEST_F(LocalSdkTest, ABadDefaultsFileLeavesAnEmptyObjectAndNamesTheFile) {
    // The null entry stands for a file that does not exist. It needs the cast because the elements
    // of the braced list must share one type.
    for (const char* text : {"{ not json", "\"just a string\"", static_cast<const char*>(nullptr)}) {
        LogCapture log;
        // Clears away what SetUp or the previous round wrote, so the null case really finds no
        // file.
        fs::remove(_dir / "defaults.json");
        if (text) Write("defaults.json", text);
        LocalSdk& sdk = Started(Options());
        EXPECT_TRUE(sdk.GameSettings().is_object());
        EXPECT_TRUE(sdk.GameSettings().empty());
        EXPECT_EQ(log.Count((_dir / "defaults.json").string()), 1);
    }
}

TEST_F(LocalSdkTest, AnalyticsAreJsonLinesOnDiskAndInMemory) {
    LogCapture log;
    LocalSdk::Reset(Options());
    LocalSdk& sdk = LocalSdk::Current();
    sdk.Initialize(SdkConfig{});
    Frames(sdk, 30);
    sdk.TrackLevelStarted(3);
    // Half a second between the first event and the rest, so that the time field can be seen to
    // follow Tick.
    sdk.Tick(0.5f);
    sdk.TrackLevelCompleted(3, 150);
    sdk.TrackLevelFailed(4, 20);
    sdk.TrackSoftIncome(50, 100);
    sdk.TrackSoftOutcome(30, 150);
    sdk.TrackEvent("rewarded_cancelled", std::string("ad_rewarded_revive"));
    sdk.TrackEvent("plain");
    sdk.TrackEvent("one", 7);
    sdk.TrackEvent("two", 1, 2);
    sdk.TrackItem("sword");
    // \xff is not valid UTF-8 and a raw newline would split the record, so this one text tests
    // both repairing and escaping.
    sdk.TrackEvent("odd", std::string("bad \xff byte\nand a newline"));

    const char* expected[] = {R"({"event":"level_started","level":3})",
                              R"({"event":"level_completed","level":3,"score":150})",
                              R"({"event":"level_failed","level":4,"score":20})",
                              R"({"event":"soft_income","amount":50,"total":100})",
                              R"({"event":"soft_outcome","amount":30,"total":150})",
                              R"({"event":"rewarded_cancelled","param":"ad_rewarded_revive"})",
                              R"({"event":"plain"})",
                              R"({"event":"one","param":7})",
                              R"({"event":"two","param1":1,"param2":2})",
                              R"({"event":"item","name":"sword"})"};
    // Read while the SDK is still running, so each event must already have reached the file when
    // its Track call returned.
    std::ifstream in(_dir / "analytics.jsonl");
    std::vector<Json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));  // throws if not JSON
    // One more than the table holds: the event with the bad byte is checked on its own further
    // down.
    ASSERT_EQ(lines.size(), std::size(expected) + 1);
    ASSERT_EQ(sdk.AnalyticsEvents().size(), lines.size());
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        Json want = Json::parse(expected[i]);
        Json got = lines[i];
        ASSERT_TRUE(got.contains("time"));
        // The first event is stamped after 30 frames, about 0.5 s, and the later ones at about 1.0
        // s. The sum is formed in double from the float frame length, because 0.5 itself would
        // differ by more than this comparison allows.
        EXPECT_DOUBLE_EQ(got["time"].get<double>(), i == 0 ? 30 * double(kFrame) : 30 * double(kFrame) + 0.5);
        got.erase("time");
        EXPECT_EQ(got.dump(), want.dump());  // member order too
        EXPECT_EQ(sdk.AnalyticsEvents()[i], lines[i]);
    }
    EXPECT_EQ(lines.back()["param"], "bad \uFFFD byte\nand a newline");
    EXPECT_EQ(sdk.AnalyticsEvents().back()["param"], lines.back()["param"]);
    // By default dump throws on invalid UTF-8, so this shows that the in-memory copy was repaired
    // as well, not just the line on disk.
    EXPECT_NO_THROW(sdk.AnalyticsEvents().back().dump());

    // A second run appends; nothing earlier is lost.
    LocalSdk::Reset(Options());
    // Recorded although Initialize was never called on this instance.
    LocalSdk::Current().TrackEvent("next_run");
    std::ifstream again(_dir / "analytics.jsonl");
    int count = 0;
    for (std::string line; std::getline(again, line);) ++count;
    EXPECT_EQ(count, static_cast<int>(lines.size()) + 1);
}

TEST_F(LocalSdkTest, AnalyticsCanStayInMemoryAndStopWhenConsentIsRevoked) {
    LogCapture log;
    SdkOptions options = Options();
    options.analyticsInMemoryOnly = true;
    options.gdprApplicable = true;
    LocalSdk& sdk = Started(options);
    EXPECT_EQ(sdk.IsGdprApplicable(), true);
    sdk.TrackLevelStarted(1);
    EXPECT_FALSE(fs::exists(_dir / "analytics.jsonl"));
    // Stops recording from here on but keeps what was already collected: level 1 stays and level 2
    // is dropped.
    sdk.RevokeGdprConsent();
    sdk.TrackLevelStarted(2);
    ASSERT_EQ(sdk.AnalyticsEvents().size(), 1u);
    EXPECT_EQ(sdk.AnalyticsEvents()[0]["level"], 1);

    LocalSdk& onDisk = Started(Options());
    // The new instance records again, so the earlier revocation did not carry over. After its own
    // revocation the file must hold a single line.
    onDisk.TrackLevelStarted(1);
    onDisk.RevokeGdprConsent();
    onDisk.TrackLevelStarted(2);
    std::ifstream in(_dir / "analytics.jsonl");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 1);
}

TEST_F(LocalSdkTest, RemoteTextsComeFromTheTextsMember) {
    LogCapture log;
    Write("remote_config.json", R"({"texts": {"bye": "See you", "new": "Fresh", "count": 3}})");
    LocalSdk::Reset(Options());
    LocalSdk& sdk = LocalSdk::Current();
    // The remote text waits for the service to come up, just as remote settings do.
    EXPECT_EQ(sdk.GetLocalizedString("bye"), "Bye");
    sdk.Initialize(SdkConfig{});
    Frames(sdk, 30);
    EXPECT_EQ(sdk.GetLocalizedString("bye"), "See you");
    EXPECT_EQ(sdk.GetLocalizedString("hello"), "Hello");
    EXPECT_TRUE(sdk.HasLocalizedString("new"));
    EXPECT_FALSE(sdk.HasLocalizedString("count"));  // not a text: reported, not kept
    EXPECT_EQ(log.Count("\"count\""), 1);
    EXPECT_FALSE(sdk.HasLocalizedString("missing"));
    EXPECT_EQ(sdk.GetLocalizedString("missing"), "");
    // Defaults come first in file order and new remote keys follow. An overridden text such as bye
    // keeps its place.
    EXPECT_EQ(sdk.GetLocalizeKeys(), (std::vector<std::string>{"hello", "bye", "new"}));
    EXPECT_FALSE(sdk.GameSettings().contains("texts"));
}

TEST_F(LocalSdkTest, KeysNeverReachTheLogInTheClear) {
    LogCapture log;
    SdkConfig config;
    config.appKey = "qwxzjkv";
    config.attributionKey = "Q7ZX9K2M4W8P1J6V3N5B0C7X9Z2K4M6W";
    config.rewardedAdUnitId = "zq8-XJ4-kw92-vb71";
    LocalSdk::Reset(Options());
    LocalSdk::Current().Initialize(config);
    // With an empty log the loops below would pass without checking anything.
    ASSERT_FALSE(log.Lines().empty());
    for (const auto& line : log.Lines()) {
        // Looks for every run of four characters, so a shortened key in a message fails too; a key
        // of 7 characters gives 4 such runs. Writing the bound as i + 4 avoids the unsigned
        // wrap-around that size() - 4 would give for a shorter key.
        for (const auto& key : {config.appKey, config.attributionKey, config.rewardedAdUnitId})
            for (std::size_t i = 0; i + 4 <= key.size(); ++i)
                EXPECT_EQ(line.text.find(key.substr(i, 4)), std::string::npos) << line.text;
    }
    EXPECT_EQ(LocalSdk::Current().Config().appKey, "qwxzjkv");  // still handed over intact
}

TEST_F(LocalSdkTest, ShippedDefaultsGiveTheGameSettingsTable) {
    LogCapture log;
    SdkOptions options;
    options.defaultsFile = fs::path(STORMSTRIDE_SOURCE_CONTENT) / "remote_config.defaults.json";
    // Built directly, without Reset or Initialize, so the settings seen below are the defaults as
    // loaded by the constructor.
    LocalSdk sdk(options);
    EXPECT_EQ(log.Lines().size(), 0u);
    const Json expected = Json::parse(R"({"interStartLevel": 2, "playerPumpingVariant": 1,
        "enemyPumpingVariant": 1, "isHideHealthText": 0, "rateStartLevel": 1, "bannerStartLevel": 2,
        "elementRewardStartFrom": 4, "startLevelInventoryButton": 2, "startLevelSkinsButton": 1,
        "isCancelElementEnabled": 0, "isUseElementsHud": 0, "characterRadius": 0.0, "elementsRadius": 0.45,
        "enemiesListVariant": 0})");
    // Comparing the printed text also checks member order and number type: 0.0 and 0 compare equal
    // as values but print differently. A change to the shipped defaults has to be repeated in the
    // table above.
    EXPECT_EQ(sdk.GameSettings().dump(), expected.dump());
    EXPECT_TRUE(sdk.GetLocalizeKeys().empty());
}

}  // namespace
