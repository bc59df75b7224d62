/*
 * Reads the readouts' look from JSON through field tables, which tie each key to a member and its
 * limits. The file's table passes the damage text and bar objects on to tables of their own. Load
 * reads into a local value and copies it out only at the end, so a failed load leaves the caller's
 * look as it was.
 */
#include "scenes/CombatHudFile.h"

#include "platform/content/FieldTable.h"
#include "platform/content/JsonReader.h"

namespace {

using engine::Key;
using D = CombatHudFile::DamageText;
using B = CombatHudFile::Bar;

// Text larger than this covers the fight it is meant to read.
constexpr int kMaxFontSize = 400;
// Caps the sizes and the scatter radius alike; it is a little over twice the reference screen's
// height of 1920.
constexpr float kMaxExtent = 4000.f;

// A function-local static is built on first use, so the file's table can take it without depending
// on initialization order.
const engine::FieldTable<D>& DamageTable() {
    static const engine::FieldTable<D> kDamage{
        Key("time", &D::time).Optional().Within(0.05, 30, "must be from 0.05 to 30 seconds"),
        Key("offsetRadius", &D::offsetRadius)
            .Optional()
            .Within(0, kMaxExtent, "must be from 0 to 4000 pixels"),
        Key("fontSize", &D::fontSize).Optional().Within(1, kMaxFontSize, "must be from 1 to 400"),
        Key("size", &D::size).Optional().Within(1, kMaxExtent, "must be from 1 to 4000"),
        Key("color", &D::color).Optional().Within(0, 1, "must be from 0 to 1"),
    };
    return kDamage;
}

// The anchor is not optional: a bar that is present must give its place, while a bar left out
// keeps its default one.
const engine::FieldTable<B>& BarTable() {
    static const engine::FieldTable<B> kBar{
        Key("anchor", &B::anchor).Within(0, 1, "must be from 0 to 1 (a fraction of the screen)"),
        Key("color", &B::color).Optional().Within(0, 1, "must be from 0 to 1"),
    };
    return kBar;
}

const engine::FieldTable<CombatHudFile>& CombatHudFileTable() {
    static const engine::FieldTable<CombatHudFile> kFile{
        Key("damageText", &CombatHudFile::damageText).Optional().With(engine::Through(DamageTable())),
        Key("barSize", &CombatHudFile::barSize).Optional().Within(1, kMaxExtent, "must be from 1 to 4000"),
        Key("barFontSize", &CombatHudFile::barFontSize)
            .Optional()
            .Within(1, kMaxFontSize, "must be from 1 to 400"),
        Key("barBackColor", &CombatHudFile::barBackColor).Optional().Within(0, 1, "must be from 0 to 1"),
        Key("barTextColor", &CombatHudFile::barTextColor).Optional().Within(0, 1, "must be from 0 to 1"),
        Key("player", &CombatHudFile::player).Optional().With(engine::Through(BarTable())),
        Key("enemy", &CombatHudFile::enemy).Optional().With(engine::Through(BarTable())),
    };
    return kFile;
}

}  // namespace

bool CombatHudFile::Load(const std::filesystem::path& contentDir, CombatHudFile& out, std::string& error) {
    const std::filesystem::path file = contentDir / kFile;
    engine::JsonReader r(file.string());
    const auto json = r.Open(file);
    // Starts from the struct's defaults, which stand for the optional keys the file leaves out.
    CombatHudFile read;
    if (!json || !CombatHudFileTable().Read(r, *json, "", read)) {
        error = r.error();
        return false;
    }
    out = read;
    return true;
}
