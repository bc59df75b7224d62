#pragma once
#include <filesystem>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The interface's look and layout as a designer writes them: content/ui/palette.json names the
// colours, and content/ui/<name>.json is a tree of named nodes, each a rectangle with, at will, an
// image, a text, a button and the node's children. Colours are palette names, so one edit of the
// palette recolours every screen. Every file is checked as it is read: sizes and counts bounded,
// unknown fields refused, names unique, texts at a size a phone shows readably; a fault is named
// with the file and the field.
struct UiPalette {
    static constexpr const char* kFile = "ui/palette.json";
    static constexpr std::size_t kMaxColors = 128;

    std::vector<std::pair<std::string, glm::vec4>> colors;

    std::optional<glm::vec4> Find(const std::string& name) const;
    // Reads <contentDir>/ui/palette.json; false with the file and field named.
    static bool Load(const std::filesystem::path& contentDir, UiPalette& out, std::string& error);
    // "#rrggbb" or "#rrggbbaa", hex digits of either case.
    static std::optional<glm::vec4> ParseHex(const std::string& text);
};

enum class UiTextAlign {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class UiFill { None, Horizontal, Vertical, Radial };

struct UiImageDesc {
    glm::vec4 color{1.f};
    float cornerRadius = 0.f;
    std::string icon;  // an element or skin name; empty for plain colour
    bool preserveAspect = false;
    bool raycastTarget = true;
    UiFill fill = UiFill::None;
    float fillAmount = 1.f;
    int fillOrigin = 0;
};

struct UiTextDesc {
    std::string text;
    int size = 48;
    glm::vec4 color{1.f};
    UiTextAlign align = UiTextAlign::MiddleCenter;
    bool bold = false;
    bool wrap = true;
};

struct UiButtonDesc {
    glm::vec4 pressedTint{0.78f, 0.78f, 0.78f, 1.f};
    float pressedScale = 0.94f;
};

struct UiNodeDesc {
    std::string name;
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 position{0.f, 0.f};
    glm::vec2 size{100.f, 100.f};
    bool active = true;
    std::optional<UiImageDesc> image;
    std::optional<UiTextDesc> text;
    std::optional<UiButtonDesc> button;
    std::vector<UiNodeDesc> children;
};

struct UiLayoutFile {
    static constexpr const char* kFolder = "ui";
    static constexpr std::size_t kMaxNodes = 256;
    static constexpr std::size_t kMaxDepth = 12;
    static constexpr std::size_t kMaxTextBytes = 200;
    static constexpr float kMaxCoordinate = 10000.f;
    // Canvas units at the 1080 × 1920 design size: on the narrowest phone the game is laid out for
    // (540 pixels across) this is 14 pixels, the least that still reads at arm's length.
    static constexpr int kMinTextSize = 28;
    static constexpr int kMaxTextSize = 400;

    std::string name;
    UiNodeDesc root;

    // Reads <contentDir>/ui/<name>.json with the palette's colours; false with the file and field
    // named. `name` must be a plain asset name.
    static bool Load(const std::filesystem::path& contentDir, const std::string& name,
                     const UiPalette& palette, UiLayoutFile& out, std::string& error);
    // The layouts under <contentDir>/ui (every .json but the palette), sorted by name.
    static std::vector<std::string> LayoutNames(const std::filesystem::path& contentDir);
    // Reads the palette and every layout, adding one message per bad file to `errors`.
    static void Validate(const std::filesystem::path& contentDir, std::vector<std::string>& errors);
};
