#include "economy/Setup_Pumping.h"

#include "platform/content/FieldTable.h"
#include "platform/content/JsonReader.h"

namespace {

using engine::JsonReader;
using engine::Key;
using S = Setup_Pumping;

// More button slots than the three kinds of upgrade make no buttons.
constexpr int kMaxSlots = 3;
// A cool-down longer than a day would keep the advert away for good on a phone left running.
constexpr int kMaxCoolDown = 24 * 60 * 60;

const engine::FieldTable<S>& Table() {
    // Curves only grow: a falling price or value would make later levels cheaper or weaker.
    static const engine::FieldTable<S> kVariant{
        Key("timeStartingReward", &S::timeStartingReward)
            .Within(0, kMaxCoolDown, "must be from 0 to 86400 (seconds)"),
        Key("showElementsUI", &S::showElementsUI).Optional().Within(0, kMaxSlots, "must be from 0 to 3"),
        Key("initialHealth", &S::initialHealth).Above(0, "must be more than 0"),
        Key("initialDamage", &S::initialDamage).Above(0, "must be more than 0"),
        Key("initialAdrenalinMultiplier", &S::initialAdrenalinMultiplier).AtLeast(1, "must be at least 1"),
        Key("levelStartDemage", &S::levelStartDemage).AtLeast(1, "must be at least 1"),
        Key("demageUp", &S::demageUp).AtLeast(0, "must be at least 0"),
        Key("demageStep", &S::demageStep).AtLeast(0, "must be at least 0"),
        Key("demageUpStep", &S::demageUpStep).AtLeast(0, "must be at least 0"),
        Key("priceDemageStart", &S::priceDemageStart).AtLeast(0, "must be at least 0"),
        Key("priceUpLevelDemage", &S::priceUpLevelDemage).AtLeast(0, "must be at least 0"),
        Key("priceStepDemage", &S::priceStepDemage).AtLeast(0, "must be at least 0"),
        Key("priceUpStepDemage", &S::priceUpStepDemage).AtLeast(0, "must be at least 0"),
        Key("levelStartHealth", &S::levelStartHealth).AtLeast(1, "must be at least 1"),
        Key("healthUp", &S::healthUp).AtLeast(0, "must be at least 0"),
        Key("healthStep", &S::healthStep).AtLeast(0, "must be at least 0"),
        Key("healthUpStep", &S::healthUpStep).AtLeast(0, "must be at least 0"),
        Key("priceHealthStart", &S::priceHealthStart).AtLeast(0, "must be at least 0"),
        Key("priceUpLevelHealth", &S::priceUpLevelHealth).AtLeast(0, "must be at least 0"),
        Key("priceStepHealth", &S::priceStepHealth).AtLeast(0, "must be at least 0"),
        Key("priceUpStepHealth", &S::priceUpStepHealth).AtLeast(0, "must be at least 0"),
        Key("setAllButtonReward", &S::setAllButtonReward).Optional(),
        Key("playReward", &S::playReward).Optional(),
    };
    return kVariant;
}

struct File {
    S::Variants variants;
};

const engine::FieldTable<File>& FileTable() {
    static const engine::FieldTable<File> kFile{
        Key("variants", &File::variants)
            .With([](JsonReader& r, const JsonReader::Json& value, const std::string& at, S::Variants& out) {
                if (!r.Array(value, at)) return false;
                if (value.empty()) return r.Fail(at, "must name at least one variant");
                S::Variants read;
                for (std::size_t i = 0; i < value.size(); ++i) {
                    auto variant = std::make_shared<S>();
                    if (!Table().Read(r, value[i], JsonReader::Item(at, i), *variant)) return false;
                    read.push_back(std::move(variant));
                }
                out = std::move(read);
                return true;
            }),
    };
    return kFile;
}

}  // namespace

bool Setup_Pumping::FromJson(const nlohmann::ordered_json& json, const std::string& file, Variants& out,
                             std::string& error) {
    JsonReader r(file);
    File read;
    if (!FileTable().Read(r, json, "", read)) {
        error = r.error();
        return false;
    }
    out = std::move(read.variants);
    return true;
}

bool Setup_Pumping::Load(const std::filesystem::path& contentDir, Variants& out, std::string& error) {
    const std::filesystem::path file = contentDir / kFile;
    JsonReader r(file.string());
    const auto json = r.Open(file);
    if (!json) {
        error = r.error();
        return false;
    }
    return FromJson(*json, file.string(), out, error);
}
