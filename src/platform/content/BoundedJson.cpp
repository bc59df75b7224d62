/*
 * Reads JSON text into a value tree and enforces size, depth and count limits during the parse, so
 * an oversized document is refused before its whole tree exists. ReadFile loads a file and
 * ParseNamed takes text already in memory; both check the byte limit, hand over to Parse and put
 * the source's name before its message. Parse runs nlohmann's event parser over a Builder, whose
 * handlers append each value to the innermost open container and stop the parse by returning
 * false. A refused or malformed document comes back as nullopt with the reason in `error`, which
 * success leaves untouched.
 */
#include "platform/content/BoundedJson.h"

#include <fstream>
#include <iterator>
#include <new>
#include <system_error>
#include <unordered_set>
#include <utility>
#include <vector>

namespace engine {
namespace {

using Json = BoundedJson::Json;

// nlohmann's event interface, building the value as it goes and refusing at the first limit.
class Builder {
public:
    // Keeps a reference, so the limits must outlive the builder.
    explicit Builder(const InputLimits& limits) : _limits(limits) {}

    bool null() { return Put(Json(nullptr)); }
    bool boolean(bool v) { return Put(Json(v)); }
    bool number_integer(Json::number_integer_t v) { return Put(Json(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return Put(Json(v)); }
    bool number_float(Json::number_float_t v, const Json::string_t&) { return Put(Json(v)); }
    bool string(Json::string_t& v) {
        if (v.size() > _limits.stringBytes)
            return Refuse("a text of " + std::to_string(v.size()) + " bytes (\"" + InputLimits::Excerpt(v) +
                          "\") is longer than the " + std::to_string(_limits.stringBytes) + " allowed");
        return Put(Json(std::move(v)));
    }
    bool binary(Json::binary_t&) { return Refuse("binary values are not JSON text"); }

    // The ignored argument is an element count, which JSON text does not announce, so sizes can
    // only be checked as elements arrive.
    bool start_object(std::size_t) { return Open(Json::object()); }
    bool start_array(std::size_t) { return Open(Json::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool key(Json::string_t& k) {
        Frame& top = _open.back();
        // Too long to be a place in a message: the object holding it is named instead.
        if (k.size() > _limits.keyBytes)
            return Refuse("a key of " + std::to_string(k.size()) + " bytes (\"" + InputLimits::Excerpt(k) +
                              "\") is longer than the " + std::to_string(_limits.keyBytes) + " allowed",
                          false);
        // A refusal names the key being read, not the one before it.
        _key = std::move(k);
        // `count` rises when a value is added, so here it holds the finished members: with 2
        // allowed, the third key is refused before its value is read.
        if (top.count >= _limits.members)
            return Refuse("more than " + std::to_string(_limits.members) + " members in one object");
        // The set keeps its own copy because Add later moves `_key` into the object.
        if (!top.keys.insert(_key).second)
            return Refuse("the key \"" + InputLimits::Excerpt(_key) + "\" is given twice");
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        // nlohmann's text quotes the last token read, which can be the whole of a huge one.
        std::string reason = e.what();
        // Drops the library's tag, so "[json.exception.parse_error.101] parse error at..." starts
        // at "parse error".
        if (auto close = reason.find("] ");
            reason.starts_with("[json.exception") && close != std::string::npos)
            reason.erase(0, close + 2);
        _error = InputLimits::Excerpt(reason, 200);
        return false;
    }

    bool failed() const { return !_error.empty(); }
    std::string error() const { return _error; }
    Json Take() { return std::move(_root); }

private:
    struct Frame {
        // Points at `_root` or into the parent's storage. It stays valid because only the
        // innermost container grows, so a parent cannot reallocate while its child is open.
        Json* value = nullptr;
        std::string place;  // the key or [index] the container stands at, for messages
        std::size_t count = 0;
        std::unordered_set<std::string> keys;
    };

    // Where the next value lands, as a message names it.
    std::string Place(bool withNext) const {
        std::string path;
        // Starts at 1 because the outermost container has no place of its own. For the third item
        // in {"a":[5,6,7]} the loop gives ".a", the open array adds "[2]", and dropping the
        // leading dot leaves "a[2]".
        for (std::size_t i = 1; i < _open.size(); ++i) path += _open[i].place;
        if (withNext && !_open.empty()) {
            const Frame& top = _open.back();
            path += top.value->is_object() ? "." + _key : "[" + std::to_string(top.count) + "]";
        }
        if (!path.empty() && path[0] == '.') path.erase(0, 1);
        return InputLimits::Excerpt(path, 120);
    }

    // `withNext`: the place is where the next value would land, else the open container.
    bool Refuse(const std::string& message, bool withNext = true) {
        const std::string place = Place(withNext);
        _error = place.empty() ? message : place + ": " + message;
        return false;
    }

    // Appends `v` to the open container (or makes it the whole document) and answers where it lives.
    Json* Add(Json&& v) {
        if (_open.empty()) {
            _root = std::move(v);
            return &_root;
        }
        Frame& top = _open.back();
        ++top.count;
        if (top.value->is_array()) {
            auto& array = top.value->get_ref<Json::array_t&>();
            array.push_back(std::move(v));
            return &array.back();
        }
        // The key was checked against the others already: appending skips ordered_map's own
        // search, which reads every earlier key each time.
        auto& object = top.value->get_ref<Json::object_t&>();
        // This empties `_key`, so whatever names the current member must read it before Add; the
        // next key event fills it again.
        object.emplace_back(std::move(_key), std::move(v));
        return &object.back().second;
    }

    bool Count() {
        // Containers count as well as scalars, but keys do not: [1,{"a":2}] makes four values.
        if (++_values > _limits.values)
            return Refuse("more than " + std::to_string(_limits.values) + " values in one file");
        // Tested before the item is added: with 3 allowed, the fourth arrives while `count` is 3
        // and is refused. Objects have their own check in key.
        if (!_open.empty() && _open.back().value->is_array() && _open.back().count >= _limits.items)
            return Refuse("more than " + std::to_string(_limits.items) + " items in one array");
        return true;
    }

    bool Put(Json&& v) {
        if (!Count()) return false;
        Add(std::move(v));
        return true;
    }

    bool Open(Json&& container) {
        // With a depth of 2, [[]] passes and a third opening bracket is refused.
        if (_open.size() >= _limits.depth)
            return Refuse("nested deeper than " + std::to_string(_limits.depth) + " arrays and objects");
        if (!Count()) return false;
        std::string place;
        // Must come before Add, which moves `_key` away and raises the count: an array's first
        // child would otherwise be labelled [1] instead of [0].
        if (!_open.empty())
            place =
                _open.back().value->is_object() ? "." + _key : "[" + std::to_string(_open.back().count) + "]";
        Json* at = Add(std::move(container));
        _open.push_back(Frame{at, std::move(place), 0, {}});
        return true;
    }

    bool Close() {
        // The container already sits in its parent, so closing drops only the bookkeeping, its key
        // set included.
        _open.pop_back();
        return true;
    }

    const InputLimits& _limits;
    Json _root;
    std::vector<Frame> _open;
    std::string _key;
    std::size_t _values = 0;
    std::string _error;
};

}  // namespace

std::optional<Json> BoundedJson::Parse(std::string_view text, const InputLimits& limits, std::string& error) {
    try {
        Builder builder(limits);
        // False after a syntax error as well as after a handler's refusal. Text left over after
        // the document's end is also an error.
        const bool parsed = Json::sax_parse(text.begin(), text.end(), &builder);
        if (!parsed || builder.failed()) {
            error = builder.failed() ? builder.error() : "bad JSON";
            return std::nullopt;
        }
        return builder.Take();
    } catch (const std::bad_alloc&) {
        // Caught ahead of std::exception, its base class, which would otherwise take it and hide
        // this message.
        error = "not enough memory to read it";
    } catch (const std::exception& e) {
        error = "cannot be read: " + InputLimits::Excerpt(e.what(), 160);
    }
    return std::nullopt;
}

std::optional<Json> BoundedJson::ParseNamed(std::string_view text, const std::string& name,
                                            const InputLimits& limits, std::string& error) {
    if (text.size() > limits.fileBytes) {
        error = name + ": " + std::to_string(text.size()) + " bytes is larger than the " +
                std::to_string(limits.fileBytes) + " a file of this kind may be";
        return std::nullopt;
    }
    std::string reason;
    auto json = Parse(text, limits, reason);
    if (!json) error = name + ": " + reason;
    return json;
}

std::optional<Json> BoundedJson::ReadFile(const std::filesystem::path& file, const InputLimits& limits,
                                          std::string& error) {
    const std::string name = file.string();
    try {
        std::error_code ec;
        const auto size = std::filesystem::file_size(file, ec);
        // When the size query fails it yields the largest possible number, so `ec` is tested
        // first; the loop below still holds such a file to the limit.
        if (!ec && size > limits.fileBytes) {
            error = name + ": " + std::to_string(size) + " bytes is larger than the " +
                    std::to_string(limits.fileBytes) + " a file of this kind may be";
            return std::nullopt;
        }
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            error = name + ": cannot open file";
            if (!std::filesystem::exists(file, ec)) error += " (it does not exist)";
            return std::nullopt;
        }
        // Read no further than the limit even if the file grew or has no size (a pipe).
        std::string text;
        char buffer[1 << 16];
        // A short last chunk makes read fail but leaves gcount above zero, so it is still
        // appended: 100000 bytes arrive as 65536, then 34464, and an empty read ends the loop.
        while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
            text.append(buffer, static_cast<std::size_t>(in.gcount()));
            if (text.size() > limits.fileBytes) {
                error = name + ": larger than the " + std::to_string(limits.fileBytes) +
                        " bytes a file of this kind may be";
                return std::nullopt;
            }
        }
        // Reaching the end normally sets the eof and fail bits, so only bad marks a real error;
        // without this test a partly read file would go to the parser.
        if (in.bad()) {
            error = name + ": read error";
            return std::nullopt;
        }
        std::string reason;
        auto json = Parse(text, limits, reason);
        if (!json) error = name + ": " + reason;
        return json;
    } catch (const std::bad_alloc&) {
        error = name + ": not enough memory to read it";
    } catch (const std::exception& e) {
        error = name + ": cannot be read: " + InputLimits::Excerpt(e.what(), 160);
    }
    return std::nullopt;
}

}  // namespace engine
