/*
 * Maps C++ values to JSON and back, choosing the form by type at compile time. WriteValue and
 * ReadValue take one branch of a constexpr chain and call themselves for enums, optionals and
 * vector elements, while WriteRecord and ReadRecord visit a record's fields through
 * BwJsonVisitFields and hand them back to that pair. The Policy goes down unchanged and switches
 * codecs, Base64 bytes and the skipping of dates and maps. Reading follows text order, so a branch
 * has to consume exactly its own value, and the Path gains a member name or index on the way down
 * for error messages.
 */
#pragma once
// Writing and reading one value of any supported type; the two serialisers differ only
// in the Policy they pass (see Json.h).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/json/Base64.h"
#include "engine/json/JsonFields.h"
#include "engine/json/JsonRead.h"
#include "engine/json/JsonWriter.h"

namespace engine::json {

// Customisation point of the general serialiser: specialise with
//   template <class Policy> static void Write(Writer&, const T&);
//   template <class Policy> static void Read(Reader&, T&, const Path&);
// to give a field type its own form or a faster path.
template <class T>
struct Codec {};

namespace detail {

template <class T> inline constexpr bool kIsOptional = false;
template <class T> inline constexpr bool kIsOptional<std::optional<T>> = true;
template <class T> inline constexpr bool kIsVector = false;
template <class T, class A> inline constexpr bool kIsVector<std::vector<T, A>> = true;
template <class T> inline constexpr bool kIsTimePoint = false;
template <class C, class D> inline constexpr bool kIsTimePoint<std::chrono::time_point<C, D>> = true;
template <class T> inline constexpr bool kIsMap = false;
template <class... A> inline constexpr bool kIsMap<std::map<A...>> = true;
template <class... A> inline constexpr bool kIsMap<std::unordered_map<A...>> = true;
// Depends on T so that the static_assert naming it fires only when a type reaches that last
// branch, not when the template is merely parsed.
template <class T> inline constexpr bool kUnsupported = false;

// Only Write is probed, with void as the policy. A Codec that has Read alone is therefore passed
// over, and one that has Write must offer Read too, or reading its type does not compile.
template <class T>
concept HasCodec = requires(Writer& writer, const T& value) { Codec<T>::template Write<void>(writer, value); };

// Fields the plain-record serialiser neither writes nor reads.
template <class T>
concept SkippedByRecords = kIsTimePoint<T> || kIsMap<T>;

// After a plain-record read these hold "never" and "absent".
template <class T>
void ResetSkipped(T& field) {
    // T::min() stands for "never", so code that compares times sees it as earlier than any other
    // value.
    if constexpr (kIsTimePoint<T>) field = T::min();
    else field.clear();
}

// Takes any JSON number whose value is whole and fits Int. std::in_range compares by value across
// signedness, so -1 fails for an unsigned Int and 300 fails for std::uint8_t, where the cast alone
// would give 44.
template <class Int>
void ReadInteger(Reader& reader, Int& out, const Path& path) {
    if (reader.Peek() != Reader::Kind::Number) FailShape(reader, path, "an integer");
    Number n = reader.ReadNumber();
    // Integral reals such as 3.0 are accepted; only those a double holds exactly.
    constexpr double kExact = 9007199254740992.0;  // 2^53
    bool inRange = false;
    if (n.type == Number::Type::Unsigned) {
        inRange = std::in_range<Int>(n.unsignedValue);
        out = static_cast<Int>(n.unsignedValue);
    } else if (n.type == Number::Type::Signed) {
        inRange = std::in_range<Int>(n.signedValue);
        out = static_cast<Int>(n.signedValue);
    } else {
        double d = n.realValue;
        // Has to stand before the cast to int64, which is undefined for a double beyond that
        // type's range. 2.5 fails since trunc gives 2; the bound is exclusive, so
        // 9007199254740991.0 passes and 9007199254740992.0 does not.
        if (d != std::trunc(d) || std::fabs(d) >= kExact) Fail(path, "expected an integer, found " + n.ToString());
        auto v = static_cast<std::int64_t>(d);
        inRange = std::in_range<Int>(v);
        out = static_cast<Int>(v);
    }
    if (!inRange) Fail(path, n.ToString() + " is out of range");
}

// Besides numbers, accepts the three strings Writer puts out for values JSON cannot express, so
// NaN and the infinities survive a round trip.
template <class Real>
void ReadReal(Reader& reader, Real& out, const Path& path) {
    Reader::Kind kind = reader.Peek();
    if (kind == Reader::Kind::String) {
        std::string s = reader.ReadString();
        if (s == "NaN") out = std::numeric_limits<Real>::quiet_NaN();
        else if (s == "Infinity") out = std::numeric_limits<Real>::infinity();
        else if (s == "-Infinity") out = -std::numeric_limits<Real>::infinity();
        else FailShape(path, "a number", kind);
        return;
    }
    if (kind != Reader::Kind::Number) FailShape(reader, path, "a number");
    Number n = reader.ReadNumber();
    double d = n.AsDouble();
    if constexpr (std::is_same_v<Real, float>) {
        // Half a unit above the largest float: from here on the value would round to infinity.
        constexpr double kRoundsToInfinity = 0x1.ffffffp127;
        // Tested on the double, before narrowing: 1e39 is refused, while a value less than half a
        // unit above the largest float still rounds down to it.
        if (std::fabs(d) >= kRoundsToInfinity) Fail(path, n.ToString() + " is out of range");
    }
    out = static_cast<Real>(d);
}

}  // namespace detail

// Declared ahead because records and values call each other, as deeply as the types nest.
template <class Policy, class T>
void WriteValue(Writer& writer, const T& value);
template <class Policy, class T>
void ReadValue(Reader& reader, T& out, const Path& path);

template <class Policy, class T>
void WriteRecord(Writer& writer, const T& record) {
    writer.BeginObject();
    T::BwJsonVisitFields(record, [&writer](const char* name, const auto& field) {
        using Field = std::remove_cvref_t<decltype(field)>;
        // Being constexpr, this keeps WriteValue from being instantiated for skipped fields; a map
        // or time point without a codec would otherwise end in its static_assert.
        if constexpr (!(Policy::kSkipsDatesAndMaps && detail::SkippedByRecords<Field>)) {
            writer.Key(name);
            WriteValue<Policy>(writer, field);
        }
    });
    writer.EndObject();
}

// Members are matched by name; missing ones keep their value, unknown ones are ignored.
// A member that stands twice makes the record unreadable: which of the two was meant cannot be
// told, and reading either would silently drop the other (a second "map" would drop the world).
template <class Policy, class T>
void ReadRecord(Reader& reader, T& record, const Path& path) {
    if (reader.Peek() != Reader::Kind::Object) FailShape(reader, path, "an object");
    // Indexed by a field's place in the visiting order and grown on demand: a first match on the
    // third field makes the size 3, with the two before it still false.
    std::vector<bool> fieldSeen;
    std::vector<std::string> unknownSeen;
    std::string key;
    for (std::size_t i = 0; reader.NextMember(i, key); ++i) {
        std::size_t index = 0;
        bool matched = false;
        // The field list can only be visited as a whole, so each member name in the text costs one
        // pass over it. Once a field has matched, the rest of the pass only counts on and touches
        // nothing.
        T::BwJsonVisitFields(record, [&](const char* name, auto& field) {
            using Field = std::remove_cvref_t<decltype(field)>;
            if (matched || key != name) {
                ++index;
                return;
            }
            matched = true;
            if (index >= fieldSeen.size()) fieldSeen.resize(index + 1);
            if (fieldSeen[index]) Fail(Path(path, name), "the member stands twice");
            fieldSeen[index] = true;
            // A skipped field's value must still be consumed, since NextMember expects the cursor
            // to stand behind it.
            if constexpr (Policy::kSkipsDatesAndMaps && detail::SkippedByRecords<Field>) reader.Skip();
            else ReadValue<Policy>(reader, field, Path(path, name));
        });
        if (matched) continue;
        if (std::find(unknownSeen.begin(), unknownSeen.end(), key) != unknownSeen.end())
            Fail(Path(path, key.c_str()), "the member stands twice");
        // Names are remembered even though their values are dropped, so a repeated unknown member
        // fails just like a repeated known one.
        unknownSeen.push_back(key);
        reader.Skip();
    }
    // Runs whether or not the text had these members, so unlike other missing fields they do not
    // keep what the record held before.
    if constexpr (Policy::kSkipsDatesAndMaps) {
        T::BwJsonVisitFields(record, [](const char*, auto& field) {
            if constexpr (detail::SkippedByRecords<std::remove_cvref_t<decltype(field)>>) detail::ResetSkipped(field);
        });
    }
}

// The order of the branches matters: a codec overrides every built-in form, bool must come before
// the integers because it is an integral type too, and the Base64 case must come before the
// general vector, which would write bytes as an array of numbers.
template <class Policy, class T>
void WriteValue(Writer& writer, const T& value) {
    if constexpr (Policy::kUsesCodecs && detail::HasCodec<T>) {
        Codec<T>::template Write<Policy>(writer, value);
    } else if constexpr (std::is_same_v<T, bool>) {
        writer.Bool(value);
    } else if constexpr (std::is_enum_v<T>) {
        WriteValue<Policy>(writer, static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        writer.Int(value);
    } else if constexpr (std::is_integral_v<T>) {
        writer.Uint(value);
    } else if constexpr (std::is_same_v<T, float>) {
        writer.Float(value);
    } else if constexpr (std::is_same_v<T, double>) {
        writer.Double(value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        writer.String(value);
    } else if constexpr (detail::kIsOptional<T>) {
        if (value) WriteValue<Policy>(writer, *value);
        else writer.Null();
    } else if constexpr (Policy::kBytesAsBase64 && std::is_same_v<T, std::vector<std::uint8_t>>) {
        writer.String(Base64Encode(value));
    } else if constexpr (detail::kIsVector<T>) {
        writer.BeginArray();
        // The cast fixes T to the element type even where iteration yields a proxy, as
        // std::vector<bool> can.
        for (const auto& item : value) WriteValue<Policy>(writer, static_cast<const typename T::value_type&>(item));
        writer.EndArray();
    } else if constexpr (Record<T>) {
        WriteRecord<Policy>(writer, value);
    } else {
        static_assert(detail::kUnsupported<T>, "this type has no JSON form in this serialiser");
    }
}

// Mirrors the branch order of WriteValue, so both directions agree on the form of a type.
// Optionals, bytes and vectors are built aside and moved in at the end, so a failure inside them
// leaves out as it was; a record is filled in place and may be left partly read.
template <class Policy, class T>
void ReadValue(Reader& reader, T& out, const Path& path) {
    using Kind = Reader::Kind;
    if constexpr (Policy::kUsesCodecs && detail::HasCodec<T>) {
        Codec<T>::template Read<Policy>(reader, out, path);
    } else if constexpr (std::is_same_v<T, bool>) {
        if (reader.Peek() != Kind::Boolean) FailShape(reader, path, "true or false");
        out = reader.ReadBool();
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> number{};
        ReadValue<Policy>(reader, number, path);
        // Only the range of the underlying type is checked: 7 is accepted for an enum whose
        // enumerators stop at 2.
        out = static_cast<T>(number);
    } else if constexpr (std::is_integral_v<T>) {
        detail::ReadInteger(reader, out, path);
    } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
        detail::ReadReal(reader, out, path);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (reader.Peek() != Kind::String) FailShape(reader, path, "a string");
        reader.ReadString(out);
    } else if constexpr (detail::kIsOptional<T>) {
        if (reader.Peek() == Kind::Null) {
            reader.ReadNull();
            return out.reset();
        }
        // Starts from a fresh value, not the one out may hold, so members missing from the text
        // get their defaults instead of old contents.
        typename T::value_type inner{};
        ReadValue<Policy>(reader, inner, path);
        out = std::move(inner);
    } else if constexpr (Policy::kBytesAsBase64 && std::is_same_v<T, std::vector<std::uint8_t>>) {
        if (reader.Peek() != Kind::String) FailShape(reader, path, "Base64 text");
        auto bytes = Base64Decode(reader.ReadString());
        if (!bytes) Fail(path, "the text is not valid Base64");
        out = std::move(*bytes);
    } else if constexpr (detail::kIsVector<T>) {
        if (reader.Peek() != Kind::Array) FailShape(reader, path, "an array");
        T items;
        for (std::size_t i = 0; reader.NextItem(i); ++i) {
            // A new item each round keeps one element's members from leaking into the next when
            // the text leaves some out.
            typename T::value_type item{};
            ReadValue<Policy>(reader, item, Path(path, i));
            items.push_back(std::move(item));
        }
        // Replaces the old contents instead of adding to them; reading [] leaves an empty vector.
        out = std::move(items);
    } else if constexpr (Record<T>) {
        ReadRecord<Policy>(reader, out, path);
    } else {
        static_assert(detail::kUnsupported<T>, "this type has no JSON form in this serialiser");
    }
}

}  // namespace engine::json
