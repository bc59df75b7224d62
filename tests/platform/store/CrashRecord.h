#pragma once
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

// The values the crash child saves: which step and key wrote them, padding of varying length so
// that the records move between pages, and a checksum so that a torn value cannot pass.
namespace crash_record {

constexpr int kKeys = 8;

inline std::string Key(int k) { return "k" + std::to_string(k); }

inline uint32_t Checksum(const std::string& text) {
    uint32_t hash = 2166136261u;  // FNV-1a
    for (unsigned char c : text) hash = (hash ^ c) * 16777619u;
    return hash;
}

inline std::string Encode(long step, int k) {
    std::string body =
        "step=" + std::to_string(step) + ";key=" + Key(k) + ";pad=" +
        std::string(static_cast<size_t>((step * 31 + k * 17) % 700), static_cast<char>('a' + step % 26));
    char sum[16];
    std::snprintf(sum, sizeof sum, "%08x", Checksum(body));
    return body + ";sum=" + sum;
}

// The step that wrote `value` under key k, or nothing if it is not exactly such a record.
inline std::optional<long> Decode(const std::string& value, int k) {
    auto at = value.rfind(";sum=");
    if (at == std::string::npos || value.compare(0, 5, "step=") != 0) return std::nullopt;
    long step = std::strtol(value.c_str() + 5, nullptr, 10);
    if (step <= 0 || value != Encode(step, k)) return std::nullopt;
    return step;
}

}  // namespace crash_record
