#pragma once
// The two JSON serialisers, both driven by a record's BW_JSON_FIELDS list.
//
// General serialiser (save files): ToJson / FromJson. Fields by name in declaration
// order, Array3D as nested arrays (x outermost), std::vector<uint8_t> as Base64 text,
// enumerations as integers, booleans as true/false, std::optional empty as null.
//
// Plain-record serialiser (bag, validator caches): RecordToJson / RecordFromJson.
// Strings, numbers, booleans, lists (byte lists too, as numbers) and nested records;
// date-time and map fields are not written, and after a read they hold
// time_point::min() and an empty map.
//
// Both write compact text and read any JSON text as it streams past (no document tree):
// members by name in any order (missing ones keep their defaults, unknown ones are
// ignored), and throw JsonError for text that does not parse, has the wrong shape or
// names a member twice.
#include <string>
#include <string_view>

#include "engine/json/Array3DJson.h"
#include "engine/json/JsonError.h"
#include "engine/json/JsonFields.h"
#include "engine/json/JsonValue.h"

namespace engine::json {

struct GeneralPolicy {
    static constexpr bool kBytesAsBase64 = true;
    static constexpr bool kSkipsDatesAndMaps = false;
    static constexpr bool kUsesCodecs = true;
};

struct RecordPolicy {
    static constexpr bool kBytesAsBase64 = false;
    static constexpr bool kSkipsDatesAndMaps = true;
    static constexpr bool kUsesCodecs = false;
};

template <class Policy, class T>
std::string Serialize(const T& value) {
    std::string out;
    Writer writer(out);
    WriteValue<Policy>(writer, value);
    return out;
}

template <class Policy, class T>
T Deserialize(std::string_view text) {
    T value{};
    Reader reader(text);
    ReadValue<Policy>(reader, value, Path());
    reader.Finish();
    return value;
}

template <class T>
std::string ToJson(const T& value) { return Serialize<GeneralPolicy>(value); }

template <class T>
T FromJson(std::string_view text) { return Deserialize<GeneralPolicy, T>(text); }

template <Record T>
std::string RecordToJson(const T& value) { return Serialize<RecordPolicy>(value); }

template <Record T>
T RecordFromJson(std::string_view text) { return Deserialize<RecordPolicy, T>(text); }

}  // namespace engine::json
