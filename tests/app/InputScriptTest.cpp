/*
 * Follows a touch script from text to the engine's input. Parse turns each line into a touch with
 * a frame, a type, a window position and its line number, or refuses the whole script with a
 * message that names the place. Load does the same for a file and uses its path as the name.
 * ScheduleOn then hands the touches to a scripted source, converted to drawable pixels, and the
 * engine delivers them as its frames are stepped.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "app/InputScript.h"
#include "platform/input/ScriptedInputSource.h"
#include "support/World.h"

using Type = engine::PointerEvent::Type;

namespace {

TEST(InputScript, ReadsTouchesByFrameSkippingCommentsAndBlankLines) {
    // Mixes what a hand-written script may contain: leading spaces, tabs, a trailing comment, a
    // Windows line ending and two touches on one frame.
    const char* text =
        "# a click, then a drag to the right\n"
        "\n"
        "  5 down 270 800\n"
        "6 up 270 800   # lifted at once\r\n"
        "30\tdown 100.5 600\n"
        "31 move 200 600\n"
        "31 move 250.25 601\n"
        "40 up 250.25 601";  // no newline at the end
    InputScript script;
    std::string error;
    ASSERT_TRUE(InputScript::Parse(text, "drag.txt", script, error)) << error;
    struct Want {
        int frame;
        Type type;
        float x, y;
        int line;
    };
    const Want want[] = {{5, Type::Down, 270, 800, 3},      {6, Type::Up, 270, 800, 4},
                         {30, Type::Down, 100.5f, 600, 5},  {31, Type::Move, 200, 600, 6},
                         {31, Type::Move, 250.25f, 601, 7}, {40, Type::Up, 250.25f, 601, 8}};
    ASSERT_EQ(script.touches().size(), std::size(want));
    for (std::size_t i = 0; i < std::size(want); ++i) {
        const InputScript::Touch& t = script.touches()[i];
        EXPECT_EQ(t.frame, want[i].frame) << i;
        EXPECT_EQ(t.type, want[i].type) << i;
        // Exact comparison is fine here: 100.5 and 250.25 have exact binary forms.
        EXPECT_EQ(t.window, glm::vec2(want[i].x, want[i].y)) << i;
        EXPECT_EQ(t.line, want[i].line) << i;
    }
}

// A script without touches is valid rather than a mistake.
TEST(InputScript, AnEmptyScriptHasNoTouches) {
    InputScript script;
    std::string error;
    ASSERT_TRUE(InputScript::Parse("# nothing yet\n\n", "empty.txt", script, error)) << error;
    EXPECT_TRUE(script.touches().empty());
}

TEST(InputScript, MistakesAreRefusedNamingTheFileAndLine) {
    struct Case {
        std::string text;
        std::string error;
    };
    std::string tooLong;
    // The bound is inclusive, giving 100001 lines. Down and up alternate and share frame 7, which
    // is legal, so the length is the one thing wrong with this text.
    for (int i = 0; i <= 100000; ++i) tooLong += i % 2 ? "7 up 1 2\n" : "7 down 1 2\n";
    // The rules covered are the shape of a line, each of its fields, frames that do not go
    // backwards, and a finger that alternates between down and up, with moves in between. The
    // words nan and inf are refused although number parsers commonly accept them. The message for
    // too many lines names the file but no line.
    const Case cases[] = {
        // One line past the limit: refused before its touches are kept.
        {tooLong, "taps.txt: more than 100000 lines, more than a script of touches may have"},
        // A huge word is quoted as an excerpt, not whole.
        {"5 " + std::string(100000, 'w') + " 1 2\n",
         "taps.txt:1: the touch must be down, move or up, not '" + std::string(60, 'w') + "\xE2\x80\xA6'"},
        {"5 down 1 2\n6 tap 1 2\n", "taps.txt:2: the touch must be down, move or up, not 'tap'"},
        {"5 DOWN 1 2\n", "taps.txt:1: the touch must be down, move or up, not 'DOWN'"},
        {"# header\n5 down 1\n", "taps.txt:2: expected 'FRAME down|move|up X Y', got '5 down 1'"},
        {"5 down 1 2 3\n", "taps.txt:1: expected 'FRAME down|move|up X Y', got '5 down 1 2 3'"},
        {"0 down 1 2\n", "taps.txt:1: the frame must be a whole number from 1 on, not '0'"},
        {"-3 down 1 2\n", "taps.txt:1: the frame must be a whole number from 1 on, not '-3'"},
        {"5.5 down 1 2\n", "taps.txt:1: the frame must be a whole number from 1 on, not '5.5'"},
        {"99999999999 down 1 2\n",
         "taps.txt:1: the frame must be a whole number from 1 on, not '99999999999'"},
        {"5 down x 2\n", "taps.txt:1: the x position must be a number of pixels, not 'x'"},
        {"5 down 1 2px\n", "taps.txt:1: the y position must be a number of pixels, not '2px'"},
        {"5 down 1 nan\n", "taps.txt:1: the y position must be a number of pixels, not 'nan'"},
        {"5 down 1 inf\n", "taps.txt:1: the y position must be a number of pixels, not 'inf'"},
        {"9 down 1 2\n10 up 1 2\n7 down 1 2\n",
         "taps.txt:3: frame 7 comes after frame 10; touches are listed in frame order"},
        {"5 down 1 2\n6 down 1 2\n",
         "taps.txt:2: 'down' while the finger is already down (lift it with 'up' first)"},
        {"5 move 1 2\n", "taps.txt:1: 'move' while no finger is down (start with 'down')"},
        {"5 down 1 2\n6 up 1 2\n7 up 1 2\n", "taps.txt:3: 'up' while no finger is down (start with 'down')"},
    };
    for (const Case& c : cases) {
        InputScript script;
        std::string error;
        // Labels the failure with the start of the text, as two of the cases are about 100000
        // characters or longer.
        EXPECT_FALSE(InputScript::Parse(c.text, "taps.txt", script, error)) << c.text.substr(0, 80);
        EXPECT_EQ(error, c.error) << c.text.substr(0, 80);
    }
}

TEST(InputScript, LoadNamesAFileThatCannotBeRead) {
    // A random suffix keeps test runs that share the temporary folder apart.
    const auto dir =
        std::filesystem::temp_directory_path() / ("input-script-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    InputScript script;
    std::string error;
    // The checks from here on are EXPECTs, so a failure still reaches the clean-up of the folder
    // at the end.
    EXPECT_FALSE(InputScript::Load(dir / "missing.txt", script, error));
    EXPECT_EQ(error, (dir / "missing.txt").string() + ": cannot be read");

    { std::ofstream(dir / "bad.txt") << "5 down 1 2\n5 hold 1 2\n"; }
    EXPECT_FALSE(InputScript::Load(dir / "bad.txt", script, error));
    // The error variable still held the previous message: this match shows that it is replaced,
    // not appended to.
    EXPECT_EQ(error, (dir / "bad.txt").string() + ":2: the touch must be down, move or up, not 'hold'");
    std::filesystem::remove_all(dir);
}

// Window pixels from the top-left become the drawable pixels from the lower-left that touches use,
// scaled on a high-density screen, and each arrives on its frame.
TEST(InputScript, TouchesArriveOnTheirFramesWhereTheMouseWouldPutThem) {
    struct Case {
        glm::ivec2 window, drawable;
        glm::vec2 at, want;
    };
    // The height is flipped first, then scaled: 1170 - 800 = 370, and on the screen with twice the
    // pixels (270, 370) becomes (540, 740). The top-left corner lands at the full height, 1170.
    const Case cases[] = {
        {{540, 1170}, {540, 1170}, {270, 800}, {270, 370}},
        {{540, 1170}, {1080, 2340}, {270, 800}, {540, 740}},
        {{540, 1170}, {540, 1170}, {0, 0}, {0, 1170}},
    };
    for (const Case& c : cases) {
        test::World world;
        InputScript script;
        std::string error;
        const std::string text =
            "3 down " + std::to_string(c.at.x) + " " + std::to_string(c.at.y) + "\n5 up 0 0\n";
        ASSERT_TRUE(InputScript::Parse(text, "t", script, error)) << error;
        engine::ScriptedInputSource source;
        // Scheduled before the first step, so that the script's frame 3 is the third frame of this
        // fresh world.
        script.ScheduleOn(source, c.window, c.drawable);
        world.engine.input().AddSource(&source);
        // Two frames pass without a touch; the next one is frame 3 and must bring it.
        world.Step(2);
        EXPECT_EQ(engine::Input::touchCount(), 0);
        world.Step();
        ASSERT_EQ(engine::Input::touchCount(), 1);
        EXPECT_EQ(engine::Input::GetTouch(0).phase, engine::TouchPhase::Began);
        EXPECT_EQ(engine::Input::GetTouch(0).position, c.want);
        // Reaches frame 5. A lifted touch can still be read on that frame, in its Ended phase and
        // at the place where it was lifted.
        world.Step(2);
        EXPECT_EQ(engine::Input::GetTouch(0).phase, engine::TouchPhase::Ended);
        EXPECT_EQ(engine::Input::GetTouch(0).position, glm::vec2(0, static_cast<float>(c.drawable.y)));
        // The engine was given a pointer to a local object, so it is taken out before that object
        // goes away.
        world.engine.input().RemoveSource(&source);
    }
}

}  // namespace
