/*
 * Pins down how floats and JSON text pass through JsonUtil. The round-trip tests send a float
 * through ThroughText, which writes, dumps, parses and reads it back, and then compare bit
 * patterns. SignificantDigits makes texts in different notations comparable, so the writer can be
 * measured against std::to_chars. The remaining tests cover non-finite and non-numeric values,
 * member order, the position given in parse errors and the file name given in read errors.
 */
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "platform/core/Log.h"
#include "platform/store/JsonUtil.h"
#include "support/StoreTestDir.h"

using engine::JsonUtil;
using json = nlohmann::ordered_json;

namespace {

// What a save does to a float: write it into a record, dump, parse the text, read it back.
float ThroughText(float value, std::string* text = nullptr) {
    std::string dumped = JsonUtil::FromFloat(value).dump();
    if (text) *text = dumped;
    std::string error;
    auto parsed = JsonUtil::Parse(dumped, error);
    EXPECT_TRUE(parsed) << error;
    // The fallback 12345 serves both a failed parse and a value that ToFloat refuses, so the
    // caller's comparison fails as well, unless 12345 was the value sent.
    return parsed ? JsonUtil::ToFloat(*parsed, 12345.f) : 12345.f;
}

// Counts the digits from the first nonzero one to the last, ignoring sign, point and exponent:
// "1.1754944e-38" gives 8 and "10000000000.0" gives 1.
int SignificantDigits(const std::string& text) {
    std::string mantissa = text.substr(0, text.find_first_of("eE"));
    std::string digits;
    for (char c : mantissa)
        if (c >= '0' && c <= '9') digits += c;
    // For a zero, find_first_not_of returns npos and erase then removes everything, so the count
    // is 0.
    digits.erase(0, digits.find_first_not_of('0'));
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    return static_cast<int>(digits.size());
}

}  // namespace

TEST(JsonUtil, AwkwardFloatsRoundTripThroughTextInTheirShortestForm) {
    struct Case {
        float value;
        const char* text;  // what the record holds; null where only the round trip matters
    };
    // 16777217 is 2^24 + 1, which a float cannot hold, so that literal is already 16777216 before
    // the writer sees it.
    const Case cases[] = {
        {0.1f, "0.1"},
        {1.f / 3.f, "0.33333334"},
        {2.5f, "2.5"},
        {1.f, "1.0"},
        {0.f, "0.0"},
        {-0.f, "-0.0"},
        {-4.25f, "-4.25"},
        {16777216.f, "16777216.0"},
        {16777217.f, "16777216.0"},
        {std::nextafter(1.f, 2.f), "1.0000001"},
        {123456.789f, "123456.79"},
        {1e10f, "10000000000.0"},
        {1e-10f, "1e-10"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {-std::numeric_limits<float>::max(), "-3.4028235e+38"},
        {std::numeric_limits<float>::min(), "1.1754944e-38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        // Its shortest text, 7.038531e-26, reads back through a double as the next float up.
        {std::bit_cast<float>(0x15ae43fdu), nullptr},
        {std::bit_cast<float>(0x95ae43fdu), nullptr},
    };
    for (const auto& c : cases) {
        std::string text;
        float back = ThroughText(c.value, &text);
        // Bits are compared because 0 == -0 is true and would hide a lost sign.
        EXPECT_EQ(std::bit_cast<uint32_t>(back), std::bit_cast<uint32_t>(c.value)) << text;
        if (c.text) EXPECT_EQ(text, c.text);
        EXPECT_LE(SignificantDigits(text), 9) << text;
    }
}

TEST(JsonUtil, RandomFloatsRoundTripWithNoMoreDigitsThanNeeded) {
    std::mt19937 rng(20240611);
    int checked = 0, longer = 0;
    while (checked < 50000) {
        float value = std::bit_cast<float>(static_cast<uint32_t>(rng()));
        // Random bits also form NaNs and infinities; these are skipped before the count, so 50000
        // finite values really are checked.
        if (!std::isfinite(value)) continue;
        ++checked;
        std::string text;
        float back = ThroughText(value, &text);
        ASSERT_EQ(std::bit_cast<uint32_t>(back), std::bit_cast<uint32_t>(value)) << text;

        // to_chars writes no terminator, so it is given 31 of the 32 characters and the zero goes
        // where it stopped.
        char shortest[32];
        *std::to_chars(shortest, shortest + 31, value, std::chars_format::scientific).ptr = '\0';
        int digits = SignificantDigits(text), fewest = SignificantDigits(shortest);
        // max_digits10 is 9 for float, enough digits to tell any two floats apart.
        ASSERT_LE(digits, std::numeric_limits<float>::max_digits10) << text << " vs " << shortest;
        if (digits > fewest) {
            // Allowed only where the shortest decimal itself cannot make the trip: it reads back
            // as another float, or the writer prints its double with more digits.
            ++longer;
            // Takes the same route as a parsed record, decimal to double and then to float.
            // Rounding twice can land on a neighbour of the value, which is what excuses the extra
            // digits.
            double viaShortest = std::strtod(shortest, nullptr);
            bool readsBack = static_cast<float>(viaShortest) == value;
            bool printsShort = SignificantDigits(json(viaShortest).dump()) <= fewest;
            EXPECT_FALSE(readsBack && printsShort) << text << " vs " << shortest;
        }
    }
    EXPECT_LT(longer, checked / 100) << "more digits than the shortest must stay the rare exception";
}

TEST(JsonUtil, EverydayFloatsGetExactlyTheirShortestText) {
    for (int k = 0; k < 20000; ++k) {
        // Unlike the random test, this one allows no exceptions: hundredths, thirds, quarters and
        // multiples of 1.1 must all come out at the shortest length.
        for (float value : {k * 0.01f, k / 3.f, -k * 0.25f, k * 1.1f}) {
            char shortest[32];
            *std::to_chars(shortest, shortest + 31, value, std::chars_format::scientific).ptr = '\0';
            std::string text = JsonUtil::FromFloat(value).dump();
            ASSERT_EQ(SignificantDigits(text), SignificantDigits(shortest)) << text << " vs " << shortest;
        }
    }
}

TEST(JsonUtil, NonFiniteFloatsBecomeNullAndReadAsTheFallback) {
    engine::LogCapture log;
    for (float v : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity()}) {
        EXPECT_TRUE(JsonUtil::FromFloat(v).is_null());
    }
    // One line for each of the three values: turning a number into null must not pass silently.
    EXPECT_EQ(log.Count("null"), 3);
    EXPECT_EQ(JsonUtil::ToFloat(json(nullptr), 7.f), 7.f);
}

TEST(JsonUtil, ToFloatReadsNumbersAndFallsBackOnAnythingElse) {
    struct Case {
        json value;
        float expected;
    };
    // 3.4028235e38 is, as a double, slightly above the largest float yet rounds to it, so
    // comparing against the maximum before converting would refuse it wrongly. 1e39 is out of
    // range even after rounding and gives the fallback, -1.
    const Case cases[] = {
        {json(5), 5.f},
        {json(-3), -3.f},
        {json(5u), 5.f},
        {json(0.5), 0.5f},
        {json(3.4028235e38), std::numeric_limits<float>::max()},
        {json(1e39), -1.f},
        {json(-1e300), -1.f},
        {json("2.5"), -1.f},
        {json(true), -1.f},
        {json::array({1}), -1.f},
    };
    for (const auto& c : cases) EXPECT_EQ(JsonUtil::ToFloat(c.value, -1.f), c.expected) << c.value.dump();
}

// "z" stands before "a" in the text, so a parser that sorted its members would fail the
// comparison.
TEST(JsonUtil, ParseKeepsMemberOrder) {
    std::string error;
    auto parsed = JsonUtil::Parse(R"({"m_Version":"1.4","m_Value":{"z":1,"a":[true,null]}})", error);
    ASSERT_TRUE(parsed) << error;
    EXPECT_EQ(parsed->dump(), R"({"m_Version":"1.4","m_Value":{"z":1,"a":[true,null]}})");
    EXPECT_TRUE(error.empty());
}

TEST(JsonUtil, ParseReportsWhereTheTextWentWrongAndNeverThrows) {
    struct Case {
        std::string text;
        const char* where;
    };
    // Text that ends too soon is reported one column past its last character: "[1,2" has four
    // characters and fails at column 5. The 100000 brackets must end in the same kind of report,
    // however deep the nesting.
    const Case cases[] = {
        {"", "line 1, column 1"},
        {"{", "line 1, column 2"},
        {"{\"m_Value\":}", "line 1, column 12"},
        {"[1,2", "line 1, column 5"},
        {"{\"a\":1}\n  x", "line 2, column 3"},
        {"tru", "line 1, column 4"},
        {"\"\xff\"", "line 1, column 2"},
        {std::string(100000, '['), "line 1, column 100001"},
    };
    for (const auto& c : cases) {
        std::string error;
        std::optional<json> parsed;
        EXPECT_NO_THROW(parsed = JsonUtil::Parse(c.text, error));
        EXPECT_FALSE(parsed) << c.text.substr(0, 20);
        EXPECT_NE(error.find(c.where), std::string::npos) << error;
        // The JSON library puts this tag in its own exception messages, and it must not show
        // through.
        EXPECT_EQ(error.find("json.exception"), std::string::npos) << error;
    }
}

TEST(JsonUtil, ReadFileNamesTheFileInEveryError) {
    StoreTestDir dir;
    std::string error;

    auto good = dir.Path() / "good.json";
    WriteBytes(good, "{\"level\": 3}\n");
    auto parsed = JsonUtil::ReadFile(good, error);
    ASSERT_TRUE(parsed) << error;
    EXPECT_EQ((*parsed)["level"], 3);

    auto bad = dir.Path() / "levels" / "bad.json";
    std::filesystem::create_directories(bad.parent_path());
    WriteBytes(bad, "{\n  \"level\": 3,\n  \"money\": ,\n}");
    EXPECT_FALSE(JsonUtil::ReadFile(bad, error));
    EXPECT_TRUE(error.starts_with(bad.string() + ": ")) << error;
    // Two spaces, the seven characters of the quoted name, a colon and a space put the stray comma
    // at column 12.
    EXPECT_NE(error.find("line 3, column 12"), std::string::npos) << error;

    auto missing = dir.Path() / "missing.json";
    EXPECT_FALSE(JsonUtil::ReadFile(missing, error));
    // The same string still held the previous error, so beginning with this path shows that it was
    // replaced and not appended to.
    EXPECT_TRUE(error.starts_with(missing.string() + ": ")) << error;
    EXPECT_NE(error.find("does not exist"), std::string::npos) << error;
}
