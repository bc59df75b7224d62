#pragma once
#include <cstddef>
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/content/JsonReader.h"

namespace engine {

// A record's fields as a content file writes them, each named once: the table both reads the
// fields and refuses any key it does not list. A loader writes one table per record,
//
//   const FieldTable<Piece> kPiece{
//       Key("prefab", &Piece::prefab),
//       Key("width", &Piece::width).Above(0, "must be more than 0"),
//       Key("offset", &Piece::offset).Optional(),
//       Embed(&Piece::at, kPlacement),  // the placement's keys sit in the piece's own object
//   };
//
// and reads with kPiece.Read(reader, json, "road[2]", piece). Fields are read in table order;
// the first fault stops the read with the reader's message naming the field. An optional field
// left out keeps the member as it was, so a record's defaults are its members' initialisers.
template <class R>
struct ContentField {
    using Json = JsonReader::Json;
    using Reader = std::function<bool(JsonReader& r, const Json& value, const std::string& at, R& out)>;

    std::string_view key;
    JsonReader::Need need = JsonReader::Required;
    Reader read;
};

template <class R>
class FieldTable;

namespace content_detail {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

// The plain reads of a value by the type of the member it lands in.
inline bool ReadValue(JsonReader& r, const JsonReader::Json& v, const std::string& at, float& out) {
    return r.Number(v, at, out);
}
inline bool ReadValue(JsonReader& r, const JsonReader::Json& v, const std::string& at, int& out) {
    return r.Integer(v, at, out);
}
inline bool ReadValue(JsonReader& r, const JsonReader::Json& v, const std::string& at, bool& out) {
    return r.Bool(v, at, out);
}
inline bool ReadValue(JsonReader& r, const JsonReader::Json& v, const std::string& at, std::string& out) {
    return r.Text(v, at, out);
}
template <int N>
bool ReadValue(JsonReader& r, const JsonReader::Json& v, const std::string& at, glm::vec<N, float>& out) {
    float read[N];
    if (!r.Numbers(v, at, read)) return false;
    for (int i = 0; i < N; ++i) out[i] = read[i];
    return true;
}
// The value as it stands, for a field whose reading waits on others (its kind set by another
// field); valid while the document is.
inline bool ReadValue(JsonReader&, const JsonReader::Json& v, const std::string&,
                      const JsonReader::Json*& out) {
    out = &v;
    return true;
}
template <class T>
requires requires(JsonReader& r, const JsonReader::Json& v, const std::string& at, T& t) {
    ReadValue(r, v, at, t);
}
bool ReadValue(JsonReader& r, const JsonReader::Json& v, const std::string& at, std::optional<T>& out) {
    T read{};
    if (!ReadValue(r, v, at, read)) return false;
    out = std::move(read);
    return true;
}

// A bound on a number, or on every element of a vector (the message then names the element).
inline bool InRange(double v, double bound, int sense) {
    return sense > 0 ? v > bound : sense < 0 ? v < bound : true;
}
template <class T>
bool CheckEach(JsonReader& r, const std::string& at, const T& value, const std::function<bool(double)>& ok,
               const std::string& message) {
    if constexpr (IsOptional<T>::value) {
        return !value || CheckEach(r, at, *value, ok, message);
    } else if constexpr (std::is_arithmetic_v<T>) {
        return ok(static_cast<double>(value)) || r.Fail(at, message);
    } else {
        for (int i = 0; i < T::length(); ++i)
            if (!ok(static_cast<double>(value[i])))
                return r.Fail(JsonReader::Item(at, std::size_t(i)), message);
        return true;
    }
}

}  // namespace content_detail

// One field being described: its key, the member it reads into, and what its value must be.
// Built with Key(...) and turned into a table entry where the table is written.
template <class R, class T>
class FieldSpec {
public:
    using Json = JsonReader::Json;
    // Reads the value into the member; true on success, else the fault is with the reader.
    using ValueReader = std::function<bool(JsonReader& r, const Json& value, const std::string& at, T& out)>;
    // Looks at the member once read, with the record so far (the fields before it are read).
    using Check = std::function<bool(JsonReader& r, const std::string& at, const T& value, const R& record)>;

    FieldSpec(std::string_view key, T R::*member) : _key(key), _member(member) {
        if constexpr (content_detail::IsOptional<T>::value) _need = JsonReader::Optional;
    }

    FieldSpec&& Optional() && {
        _need = JsonReader::Optional;
        return std::move(*this);
    }
    // Reads the value some other way than its type's plain read (an enumeration, a name to look up).
    FieldSpec&& With(ValueReader read) && {
        _read = std::move(read);
        return std::move(*this);
    }
    // Reads the value with the whole record at hand, for a field that depends on the ones before
    // it; the reader fills the member itself.
    FieldSpec&& WithRecord(
        std::function<bool(JsonReader& r, const Json& value, const std::string& at, R& out)> read) && {
        _recordRead = std::move(read);
        return std::move(*this);
    }
    // Numbers, and each number of a vector, must be above / at least / below / at most `bound`.
    FieldSpec&& Above(double bound, std::string message) && { return Bound(bound, 1, false, message); }
    FieldSpec&& AtLeast(double bound, std::string message) && { return Bound(bound, 1, true, message); }
    FieldSpec&& Below(double bound, std::string message) && { return Bound(bound, -1, false, message); }
    FieldSpec&& AtMost(double bound, std::string message) && { return Bound(bound, -1, true, message); }
    // From `low` to `high`, both included.
    FieldSpec&& Within(double low, double high, std::string message) && {
        return Test([low, high](double v) { return v >= low && v <= high; }, std::move(message));
    }
    // Any other rule; the check reports its own fault and answers false.
    FieldSpec&& Then(Check check) && {
        _checks.push_back(std::move(check));
        return std::move(*this);
    }

    operator ContentField<R>() const {
        if (_recordRead) {
            return {_key, _need,
                    [member = _member, read = _recordRead, checks = _checks](JsonReader& r, const Json& value,
                                                                             const std::string& at, R& out) {
                        if (!read(r, value, at, out)) return false;
                        for (const Check& check : checks)
                            if (!check(r, at, out.*member, out)) return false;
                        return true;
                    }};
        }
        auto read = _read;
        if (!read)
            read = [](JsonReader& r, const Json& v, const std::string& at, T& out) {
                if constexpr (requires { content_detail::ReadValue(r, v, at, out); })
                    return content_detail::ReadValue(r, v, at, out);
                else
                    return r.Fail(
                        at, "the table gives this field no reader");  // a slip in the table: With() is needed
            };
        return {_key, _need,
                [member = _member, read = std::move(read), checks = _checks](JsonReader& r, const Json& value,
                                                                             const std::string& at, R& out) {
                    T& slot = out.*member;
                    if (!read(r, value, at, slot)) return false;
                    for (const Check& check : checks)
                        if (!check(r, at, slot, out)) return false;
                    return true;
                }};
    }

private:
    FieldSpec&& Bound(double bound, int sense, bool inclusive, std::string message) {
        return Test(
            [bound, sense, inclusive](double v) {
                return (inclusive && v == bound) || content_detail::InRange(v, bound, sense);
            },
            std::move(message));
    }
    FieldSpec&& Test(std::function<bool(double)> ok, std::string message) {
        static_assert(
            std::is_arithmetic_v<T> || content_detail::IsOptional<T>::value || requires { T::length(); },
            "bounds apply to numbers and vectors of numbers");
        _checks.push_back([ok = std::move(ok), message = std::move(message)](
                              JsonReader& r, const std::string& at, const T& value, const R&) {
            return content_detail::CheckEach(r, at, value, ok, message);
        });
        return std::move(*this);
    }

    std::string_view _key;
    T R::*_member;
    JsonReader::Need _need = JsonReader::Required;
    ValueReader _read;
    std::function<bool(JsonReader&, const Json&, const std::string&, R&)> _recordRead;
    std::vector<Check> _checks;
};

// The field `key`, read into `member`: a number, whole number, boolean, non-empty text, a vector
// of numbers, or any of those left out (std::optional). A std::optional member is optional. A
// `const Json*` member keeps the value itself, for the loader to read once the rest is known.
template <class R, class T>
FieldSpec<R, T> Key(std::string_view key, T R::*member) {
    return {key, member};
}

// A group of table entries: one field, or the fields of another record embedded in this one.
template <class R>
class FieldGroup {
public:
    FieldGroup(ContentField<R> field) { _fields.push_back(std::move(field)); }
    template <class T>
    FieldGroup(FieldSpec<R, T> field) : FieldGroup(ContentField<R>(field)) {}
    explicit FieldGroup(std::vector<ContentField<R>> fields) : _fields(std::move(fields)) {}
    const std::vector<ContentField<R>>& fields() const { return _fields; }

private:
    std::vector<ContentField<R>> _fields;
};

template <class R>
class FieldTable {
public:
    using Json = JsonReader::Json;

    FieldTable(std::initializer_list<FieldGroup<R>> groups) {
        for (const FieldGroup<R>& group : groups)
            for (const ContentField<R>& field : group.fields()) _fields.push_back(field);
    }

    // `value` must be an object whose every key is in the table; then each field is read in
    // table order, a required one that is left out being a fault.
    bool Read(JsonReader& r, const Json& value, const std::string& at, R& out) const {
        return r.Object(value, at) && Known(r, value, at) && ReadFields(r, value, at, out);
    }
    // Reads the fields only: for an object whose unknown keys are reported elsewhere.
    bool ReadFields(JsonReader& r, const Json& object, const std::string& at, R& out) const {
        for (const ContentField<R>& field : _fields) {
            const Json* value = r.Get(object, at, field.key, field.need);
            if (!value) {
                if (field.need == JsonReader::Required) return false;
                continue;
            }
            if (!field.read(r, *value, JsonReader::Field(at, field.key), out)) return false;
        }
        return true;
    }
    // The first key of `object` the table does not list is a fault.
    bool Known(JsonReader& r, const Json& object, const std::string& at) const {
        if (!object.is_object()) return true;
        for (auto it = object.begin(); it != object.end(); ++it)
            if (!Has(it.key())) return r.Fail(JsonReader::Field(at, it.key()), "unknown field");
        return true;
    }
    bool Has(std::string_view key) const {
        for (const ContentField<R>& field : _fields)
            if (field.key == key) return true;
        return false;
    }
    const std::vector<ContentField<R>>& fields() const { return _fields; }

private:
    std::vector<ContentField<R>> _fields;
};

// The fields of `table` written in the parent's own object and read into its `member`
// ({"distance": 3, "offset": 1} of a placement inside a pickup's object).
template <class R, class S>
FieldGroup<R> Embed(S R::*member, const FieldTable<S>& table) {
    std::vector<ContentField<R>> fields;
    for (const ContentField<S>& field : table.fields())
        fields.push_back(
            {field.key, field.need,
             [member, read = field.read](JsonReader& r, const JsonReader::Json& value, const std::string& at,
                                         R& out) { return read(r, value, at, out.*member); }});
    return FieldGroup<R>(std::move(fields));
}

// A nested object whose fields belong to the record itself ({"pawn": {"isUseRagdoll": true}}
// filling the asset's own isUseRagdoll), optional unless told.
template <class R>
ContentField<R> Section(std::string_view key, const FieldTable<R>& table,
                        JsonReader::Need need = JsonReader::Optional) {
    return {key, need, [&table](JsonReader& r, const JsonReader::Json& value, const std::string& at, R& out) {
                return table.Read(r, value, at, out);
            }};
}

// Reads a nested object through its own table.
template <class S>
auto Through(const FieldTable<S>& table) {
    return [&table](JsonReader& r, const JsonReader::Json& value, const std::string& at, S& out) {
        return table.Read(r, value, at, out);
    };
}

// Reads an array of objects, each through `table`, appended to the list in order; a fault names
// the item ("lods[1].distance").
template <class S>
auto EachThrough(const FieldTable<S>& table) {
    return
        [&table](JsonReader& r, const JsonReader::Json& value, const std::string& at, std::vector<S>& out) {
            if (!r.Array(value, at)) return false;
            std::vector<S> items;
            for (std::size_t i = 0; i < value.size(); ++i) {
                S item{};
                if (!table.Read(r, value[i], JsonReader::Item(at, i), item)) return false;
                items.push_back(std::move(item));
            }
            out = std::move(items);
            return true;
        };
}

}  // namespace engine
