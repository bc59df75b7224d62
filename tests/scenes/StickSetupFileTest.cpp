/*
 * Checks how stick settings load from a content folder: once from the shipped content, then from
 * small JSON files written to a temporary folder. Every refused load must return false and put the
 * file's name in the error. The JSON cases also look for the field at fault and check that the
 * caller's struct keeps its old value.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "scenes/StickSetupFile.h"
#include "support/StoreTestDir.h"

namespace {

TEST(StickSetupFile, TheShippedStickIsThumbSizedAndShown) {
    StickSetupFile stick;
    std::string error;
    ASSERT_TRUE(StickSetupFile::Load(STORMSTRIDE_SOURCE_CONTENT, stick, error)) << error;
    EXPECT_TRUE(stick.isStickEnable);
    EXPECT_LE(stick.virtualStickSize, StickSetupFile::kMaxSize);
    EXPECT_LT(stick.ringColor.a, 0.5f) << "the ring must let the road show through";
}

TEST(StickSetupFile, RefusesAStickThatWouldHideTheRoadAndNamesTheField) {
    struct Case {
        const char* json;
        const char* error;  // after "<file>: "
    };
    const Case cases[] = {
        {R"({"virtualStickSize": 2})", "virtualStickSize: must be at most 0.2"},
        {R"({"virtualStickSize": 0})", "virtualStickSize: must be more than 0"},
        {R"({})", "virtualStickSize"},
        {R"({"virtualStickSize": 0.1, "movingThreshold": 3})", "movingThreshold: must be from 0 to 1"},
        {R"({"virtualStickSize": 0.1, "ringColor": [1, 1, 1, 2]})", "ringColor[3]: must be from 0 to 1"},
        {R"({"virtualStickSize": 0.1, "knobColour": [1, 1, 1, 1]})", "knobColour"},
        {R"([0.1])", ""},
    };
    for (const Case& c : cases) {
        StoreTestDir dir;
        // The stream below creates a file but no folders, so the folder has to exist first.
        std::filesystem::create_directories(dir.Path() / "input");
        std::ofstream(dir.Path() / StickSetupFile::kFile) << c.json;
        StickSetupFile stick;
        // No case contains 0.05, so a loader that wrote into the struct before refusing would show
        // up below.
        stick.virtualStickSize = 0.05f;
        std::string error;
        EXPECT_FALSE(StickSetupFile::Load(dir.Path(), stick, error)) << c.json;
        EXPECT_NE(error.find("stick.json"), std::string::npos) << c.json << ": " << error;
        // The array case has an empty expected text, which matches any error; there only the file
        // name above counts.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.json << ": " << error;
        EXPECT_EQ(stick.virtualStickSize, 0.05f) << "a refused file changes nothing";
    }
    StoreTestDir missing;
    StickSetupFile stick;
    std::string error;
    EXPECT_FALSE(StickSetupFile::Load(missing.Path(), stick, error));
    EXPECT_NE(error.find("stick.json"), std::string::npos) << error;
}

}  // namespace
