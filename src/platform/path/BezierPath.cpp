#include "platform/path/BezierPath.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <optional>
#include <utility>

#include "platform/content/FieldTable.h"
#include "platform/content/InputLimits.h"
#include "platform/content/JsonReader.h"
#include "platform/math/Mathf.h"
#include "platform/math/Rotation.h"
#include "platform/store/JsonUtil.h"

namespace engine {
namespace {

constexpr glm::vec3 kWorldUp{0.f, 1.f, 0.f};
constexpr float kMinSpacing = 0.001f;
constexpr int kMinStepsPerSegment = 4;
// A segment as long as a whole level at the finest spacing still fits.
constexpr int kMaxStepsPerSegment = 1 << 16;
constexpr float kMaxSmoothness = 4.f;

// Five-point Gauss-Legendre on 0..1: arc length of one table step to float precision.
constexpr double kGaussX[5] = {0.04691007703066800, 0.23076534494715845, 0.5, 0.76923465505284155,
                               0.95308992296933200};
constexpr double kGaussW[5] = {0.11846344252809454, 0.23931433524968324, 0.28444444444444444,
                               0.23931433524968324, 0.11846344252809454};

float SmoothStep(float x) { return x * x * (3.f - 2.f * x); }

// Up with the tangent taken out; `fallback` (already perpendicular, or near it) where the tangent
// runs along up.
glm::vec3 Perpendicular(const glm::vec3& up, const glm::vec3& tangent, const glm::vec3& fallback) {
    glm::vec3 r = up - glm::dot(up, tangent) * tangent;
    float len = glm::length(r);
    if (len > 1e-4f) return r / len;
    r = fallback - glm::dot(fallback, tangent) * tangent;
    len = glm::length(r);
    if (len > 1e-6f) return r / len;
    // Tangent along the fallback too: any perpendicular will do.
    r = std::fabs(tangent.x) < 0.9f ? glm::cross(tangent, glm::vec3(1, 0, 0))
                                    : glm::cross(tangent, glm::vec3(0, 0, 1));
    return glm::normalize(r);
}

// Where a path starts straight up or down there is no world up to start from: lean the frame
// back from the direction of travel instead.
glm::vec3 StartUp(const glm::vec3& tangent) {
    glm::vec3 lean = tangent.y > 0.f ? glm::vec3(0, 0, -1) : glm::vec3(0, 0, 1);
    return Perpendicular(kWorldUp, tangent, lean);
}

// The frame is already square and unit, so the general look-rotation (which normalises and checks
// its input at every step) is not needed; it was most of the cost of a rotation query.
glm::quat FromBasis(const glm::vec3& right, const glm::vec3& up, const glm::vec3& forward) {
    return glm::quat_cast(glm::mat3(right, up, forward));
}

glm::vec3 RotateAbout(const glm::vec3& v, const glm::vec3& axis, float radians) {
    return glm::angleAxis(radians, axis) * v;
}

// --- JSON reading -------------------------------------------------------------------------

using Json = nlohmann::ordered_json;

constexpr float kMaxCoordinate = 1e6f;

// [x, y, z], each within reach: lengths between points further apart overflow a float, and the
// arc-length table built from them would ask for a nonsensical number of steps.
bool ReadCoordinates(JsonReader& r, const Json& j, const std::string& at, glm::vec3& out) {
    if (!j.is_array()) return r.Fail(at, "expected an array of 3 numbers, not " + JsonReader::Kind(j));
    if (j.size() != 3) return r.Fail(at, "expected an array of 3 numbers, not " + std::to_string(j.size()));
    glm::vec3 read;
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string itemAt = JsonReader::Item(at, i);
        float& v = read[static_cast<int>(i)];
        if (!r.Number(j[i], itemAt, v)) return false;
        if (std::fabs(v) > kMaxCoordinate)
            return r.Fail(itemAt, Mathf::FormatFloat(v) + " is too far out (a path stays within +-" +
                                      Mathf::FormatFloat(kMaxCoordinate) + ")");
    }
    out = read;
    return true;
}

// A point written as an object; a handle left out is made from the other, or from the neighbours.
struct PointFields {
    glm::vec3 position{0.f};
    std::optional<glm::vec3> in;
    std::optional<glm::vec3> out;
    float bank = 0.f;
};

const FieldTable<PointFields>& PointTable() {
    static const FieldTable<PointFields> table{
        Key("position", &PointFields::position).With(ReadCoordinates),
        Key("in", &PointFields::in)
            .With([](JsonReader& r, const Json& v, const std::string& at, std::optional<glm::vec3>& out) {
                glm::vec3 read;
                if (!ReadCoordinates(r, v, at, read)) return false;
                out = read;
                return true;
            }),
        Key("out", &PointFields::out)
            .With([](JsonReader& r, const Json& v, const std::string& at, std::optional<glm::vec3>& out) {
                glm::vec3 read;
                if (!ReadCoordinates(r, v, at, read)) return false;
                out = read;
                return true;
            }),
        Key("bank", &PointFields::bank).Optional(),
    };
    return table;
}

bool ReadPoint(JsonReader& r, const Json& j, const std::string& at, BezierAnchor& anchor) {
    if (j.is_array()) return ReadCoordinates(r, j, at, anchor.position);
    if (!j.is_object())
        return r.Fail(at, "expected [x, y, z] or {\"position\": [x, y, z], ...}, not " + JsonReader::Kind(j));
    PointFields point;
    if (!PointTable().Read(r, j, at, point)) return false;
    anchor.position = point.position;
    anchor.bank = point.bank;
    // One handle given: the other mirrors it, so the curve stays smooth through the point.
    if (point.in) anchor.inHandle = *point.in;
    if (point.out) anchor.outHandle = *point.out;
    if (point.in && !point.out) anchor.outHandle = -anchor.inHandle;
    if (point.out && !point.in) anchor.inHandle = -anchor.outHandle;
    anchor.autoHandles = !point.in && !point.out;
    return true;
}

// The path object's fields; the handles wait for the points they belong to.
struct PathFields {
    bool closed = false;
    float smoothness = BezierPath::kDefaultSmoothness;
    float spacing = BezierPath::kDefaultSpacing;
    PathUp up = PathUp::World;
    std::vector<BezierAnchor> anchors;
    const Json* handles = nullptr;
};

const FieldTable<PathFields>& PathTable() {
    static const FieldTable<PathFields> table{
        Key("closed", &PathFields::closed)
            .Optional()
            .With([](JsonReader& r, const Json& v, const std::string& at, bool& out) {
                if (!v.is_boolean()) return r.Fail(at, "expected a boolean, not " + JsonReader::Kind(v));
                out = v.get<bool>();
                return true;
            }),
        // Handles longer than a few times their side only loop the curve back on itself.
        Key("smoothness", &PathFields::smoothness)
            .Optional()
            .Within(0, kMaxSmoothness, "expected 0 to " + Mathf::FormatFloat(kMaxSmoothness)),
        Key("spacing", &PathFields::spacing)
            .Optional()
            .AtLeast(kMinSpacing, "expected " + Mathf::FormatFloat(kMinSpacing) + " or more"),
        Key("up", &PathFields::up)
            .Optional()
            .With([](JsonReader& r, const Json& v, const std::string& at, PathUp& out) {
                const bool minimising = v.is_string() && v.get_ref<const std::string&>() == "minimising";
                const bool world = v.is_string() && v.get_ref<const std::string&>() == "world";
                if (!minimising && !world) return r.Fail(at, "expected \"world\" or \"minimising\"");
                out = world ? PathUp::World : PathUp::Minimising;
                return true;
            }),
        Key("points", &PathFields::anchors)
            .With([](JsonReader& r, const Json& v, const std::string& at, std::vector<BezierAnchor>& out) {
                if (!r.Array(v, at)) return false;
                if (v.size() < 2)
                    return r.Fail(at, "a path needs at least two points, got " + std::to_string(v.size()));
                std::vector<BezierAnchor> anchors(v.size());
                for (std::size_t i = 0; i < v.size(); ++i)
                    if (!ReadPoint(r, v[i], JsonReader::Item(at, i), anchors[i])) return false;
                out = std::move(anchors);
                return true;
            }),
        Key("handles", &PathFields::handles).Optional(),
    };
    return table;
}

// The parallel list of [in, out] handles, one pair per point.
bool ReadHandles(JsonReader& r, const Json& handles, const std::string& at,
                 std::vector<BezierAnchor>& anchors) {
    if (!handles.is_array() || handles.size() != anchors.size())
        return r.Fail(at, "expected one [in, out] per point (" + std::to_string(anchors.size()) + ")");
    for (std::size_t i = 0; i < handles.size(); ++i) {
        const std::string pairAt = JsonReader::Item(at, i);
        const Json& pair = handles[i];
        if (!pair.is_array() || pair.size() != 2) return r.Fail(pairAt, "expected [in, out]");
        BezierAnchor& a = anchors[i];
        if (!a.autoHandles)
            return r.Fail(pairAt, "point " + std::to_string(i) + " already has its own handles");
        if (!ReadCoordinates(r, pair[0], JsonReader::Item(pairAt, 0), a.inHandle) ||
            !ReadCoordinates(r, pair[1], JsonReader::Item(pairAt, 1), a.outHandle))
            return false;
        a.autoHandles = false;
    }
    return true;
}

Json WriteVector(const glm::vec3& v) {
    return Json::array({JsonUtil::FromFloat(v.x), JsonUtil::FromFloat(v.y), JsonUtil::FromFloat(v.z)});
}

}  // namespace

// --- building -----------------------------------------------------------------------------

BezierPath::BezierPath() { Build(); }

BezierPath::BezierPath(const std::vector<glm::vec3>& points, bool closed, float smoothness)
    : _closed(closed), _smoothness(std::max(0.f, smoothness)) {
    _anchors.reserve(points.size());
    for (const glm::vec3& p : points) _anchors.push_back(BezierAnchor{p});
    Build();
}

BezierPath::BezierPath(std::vector<BezierAnchor> anchors, bool closed, float smoothness)
    : _anchors(std::move(anchors)), _closed(closed), _smoothness(std::max(0.f, smoothness)) {
    Build();
}

void BezierPath::SetAnchors(std::vector<BezierAnchor> anchors) {
    _anchors = std::move(anchors);
    Build();
}

void BezierPath::SetClosed(bool closed) {
    _closed = closed;
    Build();
}

void BezierPath::SetSmoothness(float smoothness) {
    _smoothness = std::max(0.f, smoothness);
    Build();
}

void BezierPath::SetSpacing(float spacing) {
    _spacing = std::isfinite(spacing) ? std::max(kMinSpacing, spacing) : kDefaultSpacing;
    Build();
}

void BezierPath::SetUpMode(PathUp mode) {
    _upMode = mode;
    Build();
}

void BezierPath::Build() {
    ResolveHandles();
    BuildSegments();
    BuildTable();
    BuildFrames();
}

void BezierPath::BuildSegments() {
    _segments.clear();
    const std::size_t n = _anchors.size();
    if (n >= 2) {
        const std::size_t count = _closed ? n : n - 1;
        _segments.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            const BezierAnchor& a = _anchors[i];
            const BezierAnchor& b = _anchors[(i + 1) % n];
            _segments.push_back({a.position, a.position + a.outHandle, b.position + b.inHandle, b.position});
        }
    }
}

int BezierPath::StepsOf(const Segment& s) const {
    // The control polygon is never shorter than the curve.
    const float polygon = glm::length(s.p1 - s.p0) + glm::length(s.p2 - s.p1) + glm::length(s.p3 - s.p2);
    const float wanted = std::ceil(polygon / _spacing);
    // Not a number (an overflowed handle) asks for as many as a segment may have, never an int from NaN.
    if (!(wanted < float(kMaxStepsPerSegment))) return kMaxStepsPerSegment;
    return std::max(kMinStepsPerSegment, static_cast<int>(wanted));
}

std::size_t BezierPath::PlannedSamples() const {
    std::size_t total = 0;
    for (const Segment& s : _segments) total += static_cast<std::size_t>(StepsOf(s));
    return total;
}

void BezierPath::ResolveHandles() {
    const std::size_t n = _anchors.size();
    for (std::size_t i = 0; i < n; ++i) {
        BezierAnchor& a = _anchors[i];
        if (!a.autoHandles) continue;
        const bool hasPrev = _closed || i > 0;
        const bool hasNext = _closed || i + 1 < n;
        if (n < 2 || (!hasPrev && !hasNext)) {
            a.inHandle = a.outHandle = glm::vec3(0.f);
            continue;
        }
        const glm::vec3 prev = hasPrev ? _anchors[(i + n - 1) % n].position : a.position;
        const glm::vec3 next = hasNext ? _anchors[(i + 1) % n].position : a.position;
        // Through the neighbours as Catmull-Rom does; each handle scaled by its own side so that
        // a short step next to a long one does not overshoot. An open end aims at its neighbour.
        glm::vec3 dir = next - prev;
        float len = glm::length(dir);
        if (len < 1e-6f) {
            dir = next - a.position;
            len = glm::length(dir);
        }
        dir = len > 1e-6f ? dir / len : glm::vec3(0.f);
        a.outHandle = dir * (_smoothness * glm::length(next - a.position));
        a.inHandle = -dir * (_smoothness * glm::length(a.position - prev));
        if (!hasPrev) a.inHandle = -a.outHandle;
        if (!hasNext) a.outHandle = -a.inHandle;
    }
}

glm::vec3 BezierPath::Point(std::uint32_t segment, float u) const {
    const Segment& s = _segments[segment];
    const float v = 1.f - u;
    return (v * v * v) * s.p0 + (3.f * v * v * u) * s.p1 + (3.f * v * u * u) * s.p2 + (u * u * u) * s.p3;
}

namespace {
glm::vec3 Derivative(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3,
                     float u) {
    const float v = 1.f - u;
    return (3.f * v * v) * (p1 - p0) + (6.f * v * u) * (p2 - p1) + (3.f * u * u) * (p3 - p2);
}
}  // namespace

glm::vec3 BezierPath::Tangent(std::uint32_t segment, float u) const {
    const Segment& s = _segments[segment];
    glm::vec3 d = Derivative(s.p0, s.p1, s.p2, s.p3, u);
    float len = glm::length(d);
    if (len > 1e-6f) return d / len;
    // A handle of zero length stops the curve at its anchor; the direction it leaves in is the
    // one towards the next control point that is somewhere else.
    const glm::vec3 candidates[] = {u < 0.5f ? s.p2 - s.p0 : s.p3 - s.p1, s.p3 - s.p0};
    for (const glm::vec3& c : candidates) {
        len = glm::length(c);
        if (len > 1e-6f) return c / len;
    }
    return glm::vec3(0, 0, 1);
}

void BezierPath::BuildTable() {
    _distances.clear();
    _intervals.clear();
    _points.clear();
    _length = 0.f;
    if (_segments.empty()) return;

    std::vector<int> steps(_segments.size());
    std::size_t total = 0;
    for (std::size_t i = 0; i < _segments.size(); ++i) {
        steps[i] = StepsOf(_segments[i]);
        total += static_cast<std::size_t>(steps[i]);
    }
    _distances.reserve(total + 1);
    _intervals.reserve(total);
    _points.reserve(total + 1);

    double along = 0.0;
    for (std::size_t i = 0; i < _segments.size(); ++i) {
        const Segment& s = _segments[i];
        const auto seg = static_cast<std::uint32_t>(i);
        for (int j = 0; j < steps[i]; ++j) {
            const float u0 = float(j) / float(steps[i]);
            const float u1 = j + 1 == steps[i] ? 1.f : float(j + 1) / float(steps[i]);
            double h = 0.0;
            for (int g = 0; g < 5; ++g) {
                const float u = u0 + float(kGaussX[g]) * (u1 - u0);
                h += kGaussW[g] * glm::length(Derivative(s.p0, s.p1, s.p2, s.p3, u));
            }
            h *= double(u1 - u0);
            // Steps with no length (anchors on top of each other) would only make divisions by zero.
            if (h < 1e-7) continue;
            // u(s) is interpolated with the slopes du/ds at both ends, kept within three times the
            // mean slope so that it never runs backwards (Fritsch-Carlson).
            const float secant = float(double(u1 - u0) / h);
            auto slope = [&](float u) {
                const float speed = glm::length(Derivative(s.p0, s.p1, s.p2, s.p3, u));
                return speed > 1e-6f ? std::min(1.f / speed, 3.f * secant) : secant;
            };
            _distances.push_back(float(along));
            _points.push_back(Point(seg, u0));
            _intervals.push_back({seg, u0, u1, slope(u0), slope(u1)});
            along += h;
        }
    }
    if (_intervals.empty()) return;
    _length = float(along);
    _distances.push_back(_length);
    const Interval& last = _intervals.back();
    _points.push_back(Point(last.segment, last.u1));
}

void BezierPath::BuildFrames() {
    _ups.clear();
    _banks.clear();
    const std::size_t rows = _intervals.size();
    if (rows == 0) return;
    const std::size_t count = rows + 1;
    _ups.resize(count);

    auto rowTangent = [&](std::size_t i) {
        return i < rows ? Tangent(_intervals[i].segment, _intervals[i].u0)
                        : Tangent(_intervals[rows - 1].segment, _intervals[rows - 1].u1);
    };

    glm::vec3 tPrev = rowTangent(0);
    _ups[0] = StartUp(tPrev);
    for (std::size_t i = 1; i < count; ++i) {
        const glm::vec3 t = rowTangent(i);
        if (_upMode == PathUp::World) {
            _ups[i] = Perpendicular(kWorldUp, t, _ups[i - 1]);
        } else {
            // Double reflection (Wang et al. 2008): mirror the frame across the plane
            // between the two points, then across the one that brings the mirrored tangent onto
            // the new tangent. No twist is added beyond what the bend itself needs.
            glm::vec3 r = _ups[i - 1];
            glm::vec3 tl = tPrev;
            const glm::vec3 v1 = _points[i] - _points[i - 1];
            const float c1 = glm::dot(v1, v1);
            if (c1 > 1e-12f) {
                r -= (2.f / c1) * glm::dot(v1, r) * v1;
                tl -= (2.f / c1) * glm::dot(v1, tl) * v1;
            }
            const glm::vec3 v2 = t - tl;
            const float c2 = glm::dot(v2, v2);
            if (c2 > 1e-12f) r -= (2.f / c2) * glm::dot(v2, r) * v2;
            _ups[i] = Perpendicular(r, t, _ups[i - 1]);
        }
        tPrev = t;
    }

    // Round a closed loop the carried frame comes back turned by the loop's twist; spread the
    // correction over the whole length so the seam does not show.
    if (_closed && _upMode == PathUp::Minimising && _length > 0.f) {
        const glm::vec3 t0 = rowTangent(0);
        const glm::vec3 end = Perpendicular(_ups[rows], t0, _ups[0]);
        const float twist = std::atan2(glm::dot(glm::cross(end, _ups[0]), t0), glm::dot(end, _ups[0]));
        for (std::size_t i = 1; i < count; ++i) {
            const glm::vec3 t = rowTangent(i);
            _ups[i] = Perpendicular(RotateAbout(_ups[i], t, twist * (_distances[i] / _length)), t, _ups[i]);
        }
    }

    // Bank eases in and out at the anchors so a banked curve has no kink in its roll.
    const std::size_t n = _anchors.size();
    bool banked = false;
    for (const BezierAnchor& a : _anchors) banked |= a.bank != 0.f;
    if (!banked) return;
    _banks.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const Interval& row = _intervals[std::min(i, rows - 1)];
        const float u = i < rows ? row.u0 : row.u1;
        _banks[i] = Mathf::LerpUnclamped(_anchors[row.segment].bank, _anchors[(row.segment + 1) % n].bank,
                                         SmoothStep(u)) *
                    Mathf::Deg2Rad;
    }
}

// --- queries ------------------------------------------------------------------------------

float BezierPath::ResolveDistance(float distance, EndMode mode) const {
    if (_length <= 0.f || !std::isfinite(distance)) return 0.f;
    if (mode == EndMode::Loop) return Mathf::Repeat(distance, _length);
    return Mathf::Clamp(distance, 0.f, _length);
}

BezierPath::Location BezierPath::Locate(float s) const {
    const std::size_t rows = _intervals.size();
    std::size_t i = rows - 1;
    if (s < _length) {
        auto it = std::upper_bound(_distances.begin(), _distances.end(), s);
        i = std::min<std::size_t>(
            static_cast<std::size_t>(std::max<std::ptrdiff_t>(it - _distances.begin() - 1, 0)), rows - 1);
    }
    const Interval& row = _intervals[i];
    const float h = _distances[i + 1] - _distances[i];
    // A step far shorter than the distance it starts at can round to no width at all.
    const float x = h > 0.f ? Mathf::Clamp01((s - _distances[i]) / h) : 0.f;
    // Cubic Hermite of u over s: exact slopes at both ends, so the error shrinks with the fourth
    // power of the table step.
    const float x2 = x * x, x3 = x2 * x;
    const float u = (2.f * x3 - 3.f * x2 + 1.f) * row.u0 + (x3 - 2.f * x2 + x) * h * row.k0 +
                    (-2.f * x3 + 3.f * x2) * row.u1 + (x3 - x2) * h * row.k1;
    return {row.segment, Mathf::Clamp(u, row.u0, row.u1), i, x};
}

glm::vec3 BezierPath::UpAt(const Location& at, const glm::vec3& tangent) const {
    const glm::vec3 blend = _ups[at.row] + (_ups[at.row + 1] - _ups[at.row]) * at.along;
    // World up is taken from the exact tangent rather than the table, so that the side direction
    // is level to float precision and not only to the table's step.
    glm::vec3 up = _upMode == PathUp::World ? Perpendicular(kWorldUp, tangent, blend)
                                            : Perpendicular(blend, tangent, _ups[at.row]);
    if (!_banks.empty()) {
        const float bank = _banks[at.row] + (_banks[at.row + 1] - _banks[at.row]) * at.along;
        up = RotateAbout(up, tangent, bank);
    }
    return up;
}

PathFrame BezierPath::GetFrameAtDistance(float distance, EndMode mode) const {
    PathFrame f;
    if (_intervals.empty()) {
        if (!_anchors.empty()) f.point = _anchors.front().position;
        return f;
    }
    const Location at = Locate(ResolveDistance(distance, mode));
    f.point = Point(at.segment, at.u);
    f.tangent = Tangent(at.segment, at.u);
    f.up = UpAt(at, f.tangent);
    f.right = glm::cross(f.up, f.tangent);
    f.rotation = FromBasis(f.right, f.up, f.tangent);
    return f;
}

glm::vec3 BezierPath::GetPointAtDistance(float distance, EndMode mode) const {
    if (_intervals.empty()) return _anchors.empty() ? glm::vec3(0.f) : _anchors.front().position;
    const Location at = Locate(ResolveDistance(distance, mode));
    return Point(at.segment, at.u);
}

glm::vec3 BezierPath::GetTangentAtDistance(float distance, EndMode mode) const {
    if (_intervals.empty()) return glm::vec3(0, 0, 1);
    const Location at = Locate(ResolveDistance(distance, mode));
    return Tangent(at.segment, at.u);
}

glm::vec3 BezierPath::GetUpAtDistance(float distance, EndMode mode) const {
    if (_intervals.empty()) return kWorldUp;
    const Location at = Locate(ResolveDistance(distance, mode));
    return UpAt(at, Tangent(at.segment, at.u));
}

glm::vec3 BezierPath::GetRightAtDistance(float distance, EndMode mode) const {
    if (_intervals.empty()) return glm::vec3(1, 0, 0);
    const Location at = Locate(ResolveDistance(distance, mode));
    const glm::vec3 t = Tangent(at.segment, at.u);
    return glm::cross(UpAt(at, t), t);
}

glm::quat BezierPath::GetRotationAtDistance(float distance, EndMode mode) const {
    if (_intervals.empty()) return Rotation::Identity();
    const Location at = Locate(ResolveDistance(distance, mode));
    const glm::vec3 t = Tangent(at.segment, at.u);
    const glm::vec3 up = UpAt(at, t);
    return FromBasis(glm::cross(up, t), up, t);
}

float BezierPath::GetClosestDistance(const glm::vec3& point) const {
    const std::size_t rows = _intervals.size();
    if (rows == 0) return 0.f;
    std::size_t nearest = 0;
    float best = FLT_MAX;
    for (std::size_t i = 0; i <= rows; ++i) {
        const glm::vec3 d = _points[i] - point;
        const float d2 = glm::dot(d, d);
        if (d2 < best) {
            best = d2;
            nearest = i;
        }
    }
    // The nearest table point is next to the answer: try the row on each side of it (on a loop
    // the first and the last row meet), projecting onto the row's chord, then slide along the
    // tangent until the offset is square to the path.
    std::size_t candidates[3] = {nearest > 0 ? nearest - 1 : rows, nearest < rows ? nearest : rows, rows};
    if (_closed && nearest == 0) candidates[2] = rows - 1;
    if (_closed && nearest == rows) candidates[2] = 0;
    float bestDistance = 0.f;
    best = FLT_MAX;
    for (std::size_t r : candidates) {
        if (r >= rows) continue;
        const glm::vec3 a = _points[r], b = _points[r + 1];
        const glm::vec3 ab = b - a;
        const float ab2 = glm::dot(ab, ab);
        const float f = ab2 > 0.f ? Mathf::Clamp01(glm::dot(point - a, ab) / ab2) : 0.f;
        float s = _distances[r] + f * (_distances[r + 1] - _distances[r]);
        const float lo = _distances[r > 0 ? r - 1 : 0];
        const float hi = _distances[std::min(r + 2, rows)];
        for (int k = 0; k < 4; ++k) {
            const Location at = Locate(s);
            const glm::vec3 p = Point(at.segment, at.u);
            const float next = Mathf::Clamp(s + glm::dot(point - p, Tangent(at.segment, at.u)), lo, hi);
            if (std::fabs(next - s) < 1e-6f) break;
            s = next;
        }
        const glm::vec3 off = GetPointAtDistance(s, EndMode::Clamp) - point;
        const float d2 = glm::dot(off, off);
        if (d2 < best) {
            best = d2;
            bestDistance = s;
        }
    }
    if (_closed && bestDistance >= _length) bestDistance -= _length;
    return bestDistance;
}

// --- JSON -----------------------------------------------------------------------------------

bool BezierPath::FromJson(const nlohmann::ordered_json& json, BezierPath& out, std::string& error) {
    if (!json.is_object()) {
        error = "path: expected an object, not " + JsonReader::Kind(json);
        return false;
    }
    JsonReader r;
    if (!Read(r, json, "", out)) {
        error = r.error();
        return false;
    }
    return true;
}

bool BezierPath::Read(JsonReader& r, const nlohmann::ordered_json& json, const std::string& at,
                      BezierPath& out) {
    PathFields fields;
    if (!PathTable().Read(r, json, at, fields)) return false;
    if (fields.handles && !ReadHandles(r, *fields.handles, JsonReader::Field(at, "handles"), fields.anchors))
        return false;
    BezierPath path;
    path._anchors = std::move(fields.anchors);
    path._closed = fields.closed;
    path._smoothness = fields.smoothness;
    path._spacing = fields.spacing;
    path._upMode = fields.up;
    path.ResolveHandles();
    path.BuildSegments();
    // Points far apart at a fine spacing ask for a table nobody could hold: refuse before building it.
    if (const std::size_t samples = path.PlannedSamples(); samples > InputLimits::kPathSamples)
        return r.Fail(JsonReader::Field(at, "spacing"), "the path would need " + std::to_string(samples) +
                                                            " samples, more than the " +
                                                            std::to_string(InputLimits::kPathSamples) +
                                                            " allowed (a coarser spacing or a shorter path)");
    path.BuildTable();
    path.BuildFrames();
    if (path._length <= 0.f)
        return r.Fail(JsonReader::Field(at, "points"), "the path has no length (every point in one place)");
    out = std::move(path);
    return true;
}

nlohmann::ordered_json BezierPath::ToJson() const {
    Json j = Json::object();
    j["closed"] = _closed;
    if (_smoothness != kDefaultSmoothness) j["smoothness"] = JsonUtil::FromFloat(_smoothness);
    if (_spacing != kDefaultSpacing) j["spacing"] = JsonUtil::FromFloat(_spacing);
    if (_upMode == PathUp::Minimising) j["up"] = "minimising";
    Json points = Json::array();
    for (const BezierAnchor& a : _anchors) {
        if (a.autoHandles && a.bank == 0.f) {
            points.push_back(WriteVector(a.position));
            continue;
        }
        Json p = Json::object();
        p["position"] = WriteVector(a.position);
        if (!a.autoHandles) {
            p["in"] = WriteVector(a.inHandle);
            p["out"] = WriteVector(a.outHandle);
        }
        if (a.bank != 0.f) p["bank"] = JsonUtil::FromFloat(a.bank);
        points.push_back(std::move(p));
    }
    j["points"] = std::move(points);
    return j;
}

}  // namespace engine
