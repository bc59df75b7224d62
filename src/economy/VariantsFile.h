#pragma once
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/content/FieldTable.h"
#include "platform/content/JsonReader.h"

// A content file of several variants of one setup side by side, `{"variants": [{...}, ...]}`,
// of which the remote configuration picks the one in force. At least one variant; each is read
// with the setup's own field table, and an error names the file, the variant and the field.
template <class Setup>
class VariantsFile {
public:
    using Variants = std::vector<std::shared_ptr<const Setup>>;

    static bool FromJson(const nlohmann::ordered_json& json, const std::string& file,
                         const engine::FieldTable<Setup>& variant, Variants& out, std::string& error) {
        engine::JsonReader r(file);
        File read;
        const engine::FieldTable<File> table{
            engine::Key("variants", &File::variants)
                .With([&variant](engine::JsonReader& r, const engine::JsonReader::Json& value,
                                 const std::string& at, Variants& list) {
                    if (!r.Array(value, at)) return false;
                    if (value.empty()) return r.Fail(at, "must name at least one variant");
                    Variants all;
                    for (std::size_t i = 0; i < value.size(); ++i) {
                        auto one = std::make_shared<Setup>();
                        if (!variant.Read(r, value[i], engine::JsonReader::Item(at, i), *one)) return false;
                        all.push_back(std::move(one));
                    }
                    list = std::move(all);
                    return true;
                }),
        };
        if (!table.Read(r, json, "", read)) {
            error = r.error();
            return false;
        }
        out = std::move(read.variants);
        return true;
    }

    static bool Load(const std::filesystem::path& file, const engine::FieldTable<Setup>& variant,
                     Variants& out, std::string& error) {
        engine::JsonReader r(file.string());
        const auto json = r.Open(file);
        if (!json) {
            error = r.error();
            return false;
        }
        return FromJson(*json, file.string(), variant, out, error);
    }

private:
    struct File {
        Variants variants;
    };
};
