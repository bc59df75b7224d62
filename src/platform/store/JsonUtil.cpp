#include "platform/store/JsonUtil.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>

#include "platform/core/Log.h"

namespace engine {
namespace {

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Significant digits of a number's text: "16777216.0" has 8, "1e-45" has 1.
int SignificantDigits(std::string_view text) {
    text = text.substr(0, text.find_first_of("eE"));
    auto first = text.find_first_of("123456789");
    if (first == std::string_view::npos) return 1;
    auto last = text.find_last_of("123456789");
    int digits = 0;
    for (size_t i = first; i <= last; ++i) digits += text[i] >= '0' && text[i] <= '9';
    return digits;
}

// A double that reads back (parsed, then narrowed by ToFloat) as `value` and that the JSON
// writer prints with at most `digits` significant digits.
std::optional<double> Candidate(const std::string& text, float value, int digits) {
    double d = std::strtod(text.c_str(), nullptr);
    if (!SameBits(static_cast<float>(d), value)) return std::nullopt;
    if (SignificantDigits(nlohmann::ordered_json(d).dump()) > digits) return std::nullopt;
    return d;
}

// The parser's message starts with its own exception id; the reader needs only what follows.
std::string WithoutExceptionId(const std::string& what) {
    if (!what.empty() && what.front() == '[') {
        auto close = what.find("] ");
        if (close != std::string::npos) return what.substr(close + 2);
    }
    return what;
}

}  // namespace

nlohmann::ordered_json JsonUtil::FromFloat(float value) {
    if (!std::isfinite(value)) {
        Log::Warning("JSON cannot hold the float " + std::to_string(value) + "; writing null");
        return nullptr;
    }
    // The record holds a double that the writer prints in its own shortest form. The float's
    // shortest decimal almost always survives that trip, but not always: read through a double,
    // a few decimals land on the far side of the float's rounding boundary, and for a few doubles
    // the writer's digit generation gives up and prints 17 digits. Then look at the neighbouring
    // decimals of the same length (at most nine of them fit in one float's rounding interval), and
    // only then allow one digit more.
    char text[64];
    *std::to_chars(text, text + sizeof text - 1, value, std::chars_format::scientific).ptr = '\0';
    const int shortest = SignificantDigits(text);
    for (int digits = shortest; digits <= std::numeric_limits<float>::max_digits10; ++digits) {
        *std::to_chars(text, text + sizeof text - 1, value, std::chars_format::scientific, digits - 1).ptr =
            '\0';
        std::string_view scientific(text);
        auto e = scientific.find('e');
        std::string mantissa;
        for (char c : scientific.substr(0, e))
            if (c >= '0' && c <= '9') mantissa += c;
        long long m = std::stoll(mantissa);
        int exponent = std::stoi(std::string(scientific.substr(e + 1))) - (digits - 1);
        const char* sign = std::signbit(value) ? "-" : "";
        for (int step = 0; step <= 18; ++step) {
            long long offset = step % 2 ? (step + 1) / 2 : -(step / 2);
            if (m + offset < 0) continue;
            std::string candidate(sign);
            candidate += std::to_string(m + offset);
            candidate += 'e';
            candidate += std::to_string(exponent);
            if (auto d = Candidate(candidate, value, digits)) return *d;
        }
    }
    return static_cast<double>(value);  // exact, printed with up to 17 digits
}

float JsonUtil::ToFloat(const nlohmann::ordered_json& value, float fallback) {
    if (!value.is_number()) return fallback;
    // Halfway between the largest float and 2^128: from here on a double rounds to infinity.
    constexpr double kFloatOverflow = 0x1.ffffffp+127;
    double d = value.get<double>();
    if (!(std::fabs(d) < kFloatOverflow)) return fallback;
    return static_cast<float>(d);
}

std::optional<nlohmann::ordered_json> JsonUtil::Parse(std::string_view text, std::string& error) {
    try {
        return nlohmann::ordered_json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        error = WithoutExceptionId(e.what());
    } catch (const std::exception& e) {
        error = e.what();
    }
    return std::nullopt;
}

std::optional<nlohmann::ordered_json> JsonUtil::ReadFile(const std::filesystem::path& file,
                                                         std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot open file";
        std::error_code ec;
        if (!std::filesystem::exists(file, ec)) error += " (it does not exist)";
        return std::nullopt;
    }
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) {
        error = file.string() + ": read error";
        return std::nullopt;
    }
    std::string parseError;
    auto json = Parse(content.str(), parseError);
    if (!json) error = file.string() + ": " + parseError;
    return json;
}

}  // namespace engine
