#include <gtest/gtest.h>

#include "app/WindowSize.h"

namespace {

TEST(WindowSize, FitsThePortraitShapeIntoTheDesktop) {
    struct Case {
        int usableWidth, usableHeight;
        int width, height;
    };
    const Case cases[] = {
        {1280, 720 - 32, 318, 688},    // a laptop with a panel: as tall as the room left
        {1920, 1080 - 48, 476, 1032},  // a full-HD desktop
        {540, 1170, 540, 1170},        // the design screen itself
        {2560, 1440, 665, 1440},       // taller displays get a bigger window, same shape
        {400, 2160, 400, 867},         // a display on its side is too narrow: fit the width
        {0, 0, 540, 1170},             // SDL could not tell: the design size
    };
    for (const Case& c : cases) {
        const WindowSize size = WindowSize::FitPortrait(c.usableWidth, c.usableHeight);
        EXPECT_EQ(size.width, c.width) << c.usableWidth << "x" << c.usableHeight;
        EXPECT_EQ(size.height, c.height) << c.usableWidth << "x" << c.usableHeight;
    }
}

TEST(WindowSize, ParsesWidthByHeightAndRefusesTheRest) {
    std::string error;
    const auto size = WindowSize::Parse("720x1560", error);
    ASSERT_TRUE(size) << error;
    EXPECT_EQ(size->width, 720);
    EXPECT_EQ(size->height, 1560);

    const char* malformed[] = {"",
                               "x",
                               "540",
                               "540x",
                               "x1170",
                               "540x1170x2",
                               "-540x1170",
                               "540x+1170",
                               "540 x 1170",
                               "540.5x1170",
                               "99999999999999999999x1170"};
    for (const char* text : malformed) {
        EXPECT_FALSE(WindowSize::Parse(text, error)) << text;
        EXPECT_NE(error.find("--window needs WIDTHxHEIGHT"), std::string::npos) << text << ": " << error;
    }
    for (const char* text : {"0x1170", "540x0", "119x1170", "540x16385"}) {
        EXPECT_FALSE(WindowSize::Parse(text, error)) << text;
        EXPECT_NE(error.find("each side must be from 120 to 16384 pixels"), std::string::npos)
            << text << ": " << error;
    }
}

}  // namespace
