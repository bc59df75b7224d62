#pragma once
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {

class JsonReader;

// What a distance outside 0..length() means.
enum class EndMode {
    Loop,   // wraps to the start (negative distances wrap back from the end); what runners use
    Clamp,  // held at the nearest end
    Stop,   // held at the nearest end, as Clamp; a mover reading it ends its run there
};

// How the up direction is carried along the path.
enum class PathUp {
    // World up with the tangent taken out: the side direction is always level, so a road never
    // rolls unless an anchor banks it. Undefined only where the path runs straight up.
    World,
    // Rotation-minimising frame started from world up: no twist is added where the path turns,
    // so loops and corkscrews stay smooth. A path that climbs while it turns is left rolled
    // (about 19 degrees after rising 6 units through a 90-degree bend), which a road must not be.
    Minimising,
};

// One control point. Handles are offsets from the position; `autoHandles` anchors get theirs
// from their neighbours each time the path is built.
struct BezierAnchor {
    glm::vec3 position{0.f};
    glm::vec3 inHandle{0.f};
    glm::vec3 outHandle{0.f};
    float bank = 0.f;  // degrees about the tangent, the same sense as a rotation's roll
    bool autoHandles = true;
};

// Everything the path knows at one distance. right = up × tangent, so the three are a
// left-handed basis like a transform's right, up and forward.
struct PathFrame {
    glm::vec3 point{0.f};
    glm::vec3 tangent{0.f, 0.f, 1.f};
    glm::vec3 up{0.f, 1.f, 0.f};
    glm::vec3 right{1.f, 0.f, 0.f};
    glm::quat rotation{1.f, 0.f, 0.f, 0.f};
};

// Cubic bezier segments through anchors, measured by arc length. Building fills a table of
// distances along the path; every query is a binary search in it and one segment evaluation,
// with no allocation.
class BezierPath {
public:
    static constexpr float kDefaultSmoothness = 0.35f;
    static constexpr float kDefaultSpacing = 0.5f;

    BezierPath();
    // Smooth handles from the neighbours: along the line through them, each as long as
    // smoothness × the distance to the neighbour on its side.
    explicit BezierPath(const std::vector<glm::vec3>& points, bool closed = false,
                        float smoothness = kDefaultSmoothness);
    explicit BezierPath(std::vector<BezierAnchor> anchors, bool closed = false,
                        float smoothness = kDefaultSmoothness);

    float length() const { return _length; }
    bool closed() const { return _closed; }
    const std::vector<BezierAnchor>& anchors() const { return _anchors; }  // handles resolved
    int segmentCount() const { return static_cast<int>(_segments.size()); }
    float smoothness() const { return _smoothness; }
    float spacing() const { return _spacing; }
    PathUp upMode() const { return _upMode; }

    // Each rebuilds the table.
    void SetAnchors(std::vector<BezierAnchor> anchors);
    void SetClosed(bool closed);
    void SetSmoothness(float smoothness);
    // Table step along the path; smaller is more exact and takes more memory (about 50 bytes a step).
    void SetSpacing(float spacing);
    void SetUpMode(PathUp mode);

    // The distance a query at `distance` actually reads, in 0..length().
    float ResolveDistance(float distance, EndMode mode) const;

    glm::vec3 GetPointAtDistance(float distance, EndMode mode = EndMode::Loop) const;
    glm::vec3 GetTangentAtDistance(float distance, EndMode mode = EndMode::Loop) const;
    glm::vec3 GetUpAtDistance(float distance, EndMode mode = EndMode::Loop) const;
    glm::vec3 GetRightAtDistance(float distance, EndMode mode = EndMode::Loop) const;
    // Forward is the tangent, up the frame's up.
    glm::quat GetRotationAtDistance(float distance, EndMode mode = EndMode::Loop) const;
    PathFrame GetFrameAtDistance(float distance, EndMode mode = EndMode::Loop) const;

    // The distance of the path point nearest to `point` (a scan of the table, then refined: for
    // tools, not per frame).
    float GetClosestDistance(const glm::vec3& point) const;

    // {"closed": bool, "smoothness": n, "spacing": n, "up": "world"|"minimising",
    //  "points": [[x,y,z] | {"position": [..], "in": [..], "out": [..], "bank": deg}, ...],
    //  "handles": [[in, out], ...]}. Handles are offsets from their point. On failure `out` is
    // left as it was and `error` names the field.
    static bool FromJson(const nlohmann::ordered_json& json, BezierPath& out, std::string& error);
    // The same, inside a larger file: the reader keeps the fault, named from `at` ("path.points").
    static bool Read(JsonReader& reader, const nlohmann::ordered_json& json, const std::string& at,
                     BezierPath& out);
    nlohmann::ordered_json ToJson() const;

private:
    struct Segment {
        glm::vec3 p0, p1, p2, p3;
    };
    // Table row i covers distances _distances[i].._distances[i + 1] of one segment, where the
    // segment parameter runs u0..u1 and du/ds at the ends are k0 and k1.
    struct Interval {
        std::uint32_t segment;
        float u0, u1, k0, k1;
    };
    struct Location {
        std::uint32_t segment;
        float u;
        std::size_t row;
        float along;  // 0..1 within the row
    };

    void Build();
    void ResolveHandles();
    void BuildSegments();
    // Arc-length table rows a segment gets at the spacing, and all segments together.
    int StepsOf(const Segment& s) const;
    std::size_t PlannedSamples() const;
    void BuildTable();
    void BuildFrames();
    Location Locate(float resolvedDistance) const;
    glm::vec3 Point(std::uint32_t segment, float u) const;
    glm::vec3 Tangent(std::uint32_t segment, float u) const;
    glm::vec3 UpAt(const Location& at, const glm::vec3& tangent) const;

    std::vector<BezierAnchor> _anchors;
    bool _closed = false;
    float _smoothness = kDefaultSmoothness;
    float _spacing = kDefaultSpacing;
    PathUp _upMode = PathUp::World;

    std::vector<Segment> _segments;
    std::vector<float> _distances;  // one more than _intervals; the last is _length
    std::vector<Interval> _intervals;
    std::vector<glm::vec3> _points;  // at each distance, for the closest-point scan
    std::vector<glm::vec3> _ups;     // frame up at each distance, before bank
    std::vector<float> _banks;       // radians at each distance; empty when nothing banks
    float _length = 0.f;
};

}  // namespace engine
