/*
 * Reads the hero's upgrade variants from JSON: the curves, the prices, the levels and the advert
 * cool-down, each held to its range. Both entry points share one field table and leave the work to
 * VariantsFile, which builds a complete list before replacing the caller's. A single field out of
 * range therefore fails the load and keeps the earlier list.
 */
#include "economy/Setup_Pumping.h"

#include "economy/VariantsFile.h"
#include "platform/content/FieldTable.h"
#include "platform/content/JsonReader.h"

namespace {

using engine::JsonReader;
using engine::Key;

// More button slots than the three kinds of upgrade make no buttons.
constexpr int kMaxSlots = 3;
// A cool-down longer than a day would keep the advert away for good on a phone left running.
constexpr int kMaxCoolDown = 24 * 60 * 60;

// The error texts spell out 86400 and 3 by hand, so a change to kMaxCoolDown or kMaxSlots needs
// the matching text changed as well. Prices may be 0, but the initial health and damage may not.
// For a price that starts at 100 with up 10, step 5 and upStep 5, SteppedSeries adds 10 for each
// of the first five level-ups and 15 for the sixth, so level 7 costs 100 + 50 + 15 = 165.
const engine::FieldTable<Setup_Pumping>& Setup_PumpingTable() {
    // Curves only grow: a falling price or value would make later levels cheaper or weaker.
    static const engine::FieldTable<Setup_Pumping> kVariant{
        Key("timeStartingReward", &Setup_Pumping::timeStartingReward)
            .Within(0, kMaxCoolDown, "must be from 0 to 86400 (seconds)"),
        Key("showElementsUI", &Setup_Pumping::showElementsUI)
            .Optional()
            .Within(0, kMaxSlots, "must be from 0 to 3"),
        Key("initialHealth", &Setup_Pumping::initialHealth).Above(0, "must be more than 0"),
        Key("initialDamage", &Setup_Pumping::initialDamage).Above(0, "must be more than 0"),
        Key("initialAdrenalinMultiplier", &Setup_Pumping::initialAdrenalinMultiplier)
            .AtLeast(1, "must be at least 1"),
        Key("levelStartDemage", &Setup_Pumping::levelStartDemage).AtLeast(1, "must be at least 1"),
        Key("demageUp", &Setup_Pumping::demageUp).AtLeast(0, "must be at least 0"),
        Key("demageStep", &Setup_Pumping::demageStep).AtLeast(0, "must be at least 0"),
        Key("demageUpStep", &Setup_Pumping::demageUpStep).AtLeast(0, "must be at least 0"),
        Key("priceDemageStart", &Setup_Pumping::priceDemageStart).AtLeast(0, "must be at least 0"),
        Key("priceUpLevelDemage", &Setup_Pumping::priceUpLevelDemage).AtLeast(0, "must be at least 0"),
        Key("priceStepDemage", &Setup_Pumping::priceStepDemage).AtLeast(0, "must be at least 0"),
        Key("priceUpStepDemage", &Setup_Pumping::priceUpStepDemage).AtLeast(0, "must be at least 0"),
        Key("levelStartHealth", &Setup_Pumping::levelStartHealth).AtLeast(1, "must be at least 1"),
        Key("healthUp", &Setup_Pumping::healthUp).AtLeast(0, "must be at least 0"),
        Key("healthStep", &Setup_Pumping::healthStep).AtLeast(0, "must be at least 0"),
        Key("healthUpStep", &Setup_Pumping::healthUpStep).AtLeast(0, "must be at least 0"),
        Key("priceHealthStart", &Setup_Pumping::priceHealthStart).AtLeast(0, "must be at least 0"),
        Key("priceUpLevelHealth", &Setup_Pumping::priceUpLevelHealth).AtLeast(0, "must be at least 0"),
        Key("priceStepHealth", &Setup_Pumping::priceStepHealth).AtLeast(0, "must be at least 0"),
        Key("priceUpStepHealth", &Setup_Pumping::priceUpStepHealth).AtLeast(0, "must be at least 0"),
        Key("setAllButtonReward", &Setup_Pumping::setAllButtonReward).Optional(),
        Key("playReward", &Setup_Pumping::playReward).Optional(),
    };
    // The table is a function-local static, built on the first call, so the reference stays valid
    // for both callers and is not rebuilt for each load.
    return kVariant;
}

}  // namespace

// Takes JSON that is already parsed; `file` serves to name the source in errors.
bool Setup_Pumping::FromJson(const nlohmann::ordered_json& json, const std::string& file, Variants& out,
                             std::string& error) {
    return VariantsFile<Setup_Pumping>::FromJson(json, file, Setup_PumpingTable(), out, error);
}

// Errors from here carry the full path, contentDir joined with kFile, because that path is what
// VariantsFile hands to its reader. Opening or parsing trouble is reported through the same
// `error` and false result as a bad field.
bool Setup_Pumping::Load(const std::filesystem::path& contentDir, Variants& out, std::string& error) {
    return VariantsFile<Setup_Pumping>::Load(contentDir / kFile, Setup_PumpingTable(), out, error);
}
