#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>

#include "platform/math/Mathf.h"
#include "platform/store/JsonUtil.h"

// How a stored value becomes JSON and text. Floats are written in their shortest exact form so
// they read back to the same float; everything else goes through its to_json/from_json.
template <class T>
struct PrefsJson {
    static nlohmann::ordered_json Write(const T& value) { return nlohmann::ordered_json(value); }
    static T Read(const nlohmann::ordered_json& j) { return j.get<T>(); }
    static std::string Text(const T& value) {
        if constexpr (std::is_same_v<T, bool>) {
            return value ? "True" : "False";
        } else if constexpr (std::is_integral_v<T>) {
            return std::to_string(value);
        } else if constexpr (std::is_enum_v<T>) {
            return std::to_string(static_cast<std::underlying_type_t<T>>(value));
        } else if constexpr (std::is_same_v<T, std::string>) {
            return value;
        } else {
            return Write(value).dump();
        }
    }
};

template <>
struct PrefsJson<float> {
    static nlohmann::ordered_json Write(float v) { return engine::JsonUtil::FromFloat(v); }
    static float Read(const nlohmann::ordered_json& j) {
        if (!j.is_number()) throw nlohmann::json::type_error::create(302, "expected a number", &j);
        return engine::JsonUtil::ToFloat(j);
    }
    static std::string Text(float v) { return engine::Mathf::FormatFloat(v); }
};
