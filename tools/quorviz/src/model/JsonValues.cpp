/*
 * Turns parsed JSON values into checked numbers, strings, vectors and booleans, throwing an
 * InputError that carries the file name and the JSON pointer of the offending value. JsonReader
 * checks one value at a time, while JsonObject looks fields up by name, passes them to its reader
 * and remembers which names were asked for. Callers construct a JsonObject, allow further field
 * tables if needed, take the fields, and call RejectUnknown last, since it treats whatever has not
 * been taken by then as an error.
 */
#include "JsonValues.h"
#include "InputError.h"
#include <algorithm>
#include <stdexcept>

namespace QuorVizTool {

// Both bounds are accepted. Each message spells out its bounds by hand, so change the two
// together.
const Range kCoordinateRange{-1e9, 1e9, "must be between -1e9 and 1e9"};
// The low bound keeps out zero and negative values, whereas kLengthRange admits zero.
const Range kSizeRange{1e-6, 1e9, "must be between 1e-6 and 1e9"};
const Range kLengthRange{0.0, 1e9, "must be between 0 and 1e9"};
const Range kUnitRange{0.0, 1.0, "must be between 0 and 1"};
const Range kScaleRange{1e-6, 1e6, "must be between 1e-6 and 1e6"};

// Does not return: the checks in this class rely on the throw and go on to use the value without
// testing it again.
void JsonReader::Fail(const std::string& pointer, const std::string& message) const {
    throw InputError::AtPath(file_, pointer, message);
}

double JsonReader::Number(const Json& value, const std::string& pointer, const Range& range) const {
    if (!value.is_number()) Fail(pointer, "expected a number");
    const double v = value.get<double>();
    if (v < range.low || v > range.high) Fail(pointer, range.message);
    return v;
}

long long JsonReader::Integer(const Json& value, const std::string& pointer, long long low, long long high) const {
    if (!value.is_number()) Fail(pointer, "expected an integer");
    bool inRange = false;
    if (value.is_number_float()) {
        // Not an integer token: beyond the range that is what to say (integers too large for
        // 64 bits arrive as floating point), within it the form is wrong.
        const double v = value.get<double>();
        // With a range of 0 to 10, 5.0 is refused here for its form, while 1e30 falls through with
        // inRange still false and gets the range message below.
        if (v >= static_cast<double>(low) && v <= static_cast<double>(high)) Fail(pointer, "expected an integer");
    } else if (value.is_number_unsigned()) {
        const unsigned long long u = value.get<unsigned long long>();
        // The signs of the bounds are tested before the casts, because a negative bound cast to
        // unsigned would become a huge number: a high of -1 would then admit nearly everything.
        inRange = high >= 0 && u <= static_cast<unsigned long long>(high) &&
                  (low <= 0 || u >= static_cast<unsigned long long>(low));
    } else {
        const long long s = value.get<long long>();
        inRange = s >= low && s <= high;
    }
    if (!inRange) Fail(pointer, "must be an integer from " + std::to_string(low) + " to " + std::to_string(high));
    return value.get<long long>();
}

bool JsonReader::Boolean(const Json& value, const std::string& pointer) const {
    if (!value.is_boolean()) Fail(pointer, "expected true or false");
    return value.get<bool>();
}

std::string JsonReader::String(const Json& value, const std::string& pointer) const {
    if (!value.is_string()) Fail(pointer, "expected a string");
    return value.get<std::string>();
}

const Json& JsonReader::Array(const Json& value, const std::string& pointer, std::size_t minCount) const {
    if (!value.is_array()) Fail(pointer, "expected an array");
    if (value.size() < minCount) {
        Fail(pointer, "expected at least " + std::to_string(minCount) + (minCount == 1 ? " element" : " elements"));
    }
    return value;
}

Vec3 JsonReader::Vector(const Json& value, const std::string& pointer, const Range& range) const {
    // The size is checked first because indexing a const array past its end is undefined in the
    // JSON library.
    if (!value.is_array() || value.size() != 3) Fail(pointer, "expected an array of 3 numbers");
    // Braced initialisers are evaluated left to right, so the first bad component is the one
    // reported.
    return Vec3{Number(value[0], JsonPointerChild(pointer, 0), range),
                Number(value[1], JsonPointerChild(pointer, 1), range),
                Number(value[2], JsonPointerChild(pointer, 2), range)};
}

std::vector<Vec3> JsonReader::Vectors(const Json& value, const std::string& pointer, const Range& range,
                                      std::size_t minCount) const {
    const Json& array = Array(value, pointer, minCount);
    std::vector<Vec3> out;
    out.reserve(array.size());
    // Pointers nest: a bad second component in the third vector of "/p" is reported at "/p/2/1".
    for (std::size_t i = 0; i < array.size(); ++i)
        out.push_back(Vector(array[i], JsonPointerChild(pointer, i), range));
    return out;
}

JsonObject::JsonObject(const JsonReader& reader, const Json& value, std::string pointer, const char* object)
    : reader_(reader), value_(value), pointer_(std::move(pointer)), allowed_{&FieldsOf(object)} {
    if (!value_.is_object()) reader_.Fail(pointer_, "expected an object");
}

// Too many tables is a mistake in the calling code, not in the file, hence logic_error and not
// InputError.
void JsonObject::Allow(const char* object) {
    if (allowedCount_ == allowed_.size())
        throw std::logic_error("a model object takes the fields of 4 entries at most");
    allowed_[allowedCount_++] = &FieldsOf(object);
}

// Finds a field and marks its name as taken, giving an empty Field when the object lacks it. The
// first table listing the key, in the order they were allowed, counts as its owner. A key in no
// table throws even if the file does not have it, so a mismatch shows up with any input.
JsonObject::Field JsonObject::Take(const std::string& key) {
    const ObjectFields* owner = nullptr;
    for (std::size_t i = 0; i < allowedCount_ && !owner; ++i) {
        const std::vector<std::string_view>& fields = allowed_[i]->fields;
        if (std::find(fields.begin(), fields.end(), std::string_view(key)) != fields.end()) owner = allowed_[i];
    }
    if (!owner) {
        throw std::logic_error("the loader reads \"" + key + "\" of \"" + allowed_.front()->object +
                               "\", which the model format's table does not list");
    }
    taken_.push_back(key);
    const auto found = value_.find(key);
    if (found == value_.end()) return Field{};
    // Usage is recorded only for fields present in the file, under the owning table's object name.
    if (reader_.Used()) reader_.Used()->emplace(owner->object, key);
    return Field{&*found, JsonPointerChild(pointer_, key)};
}

JsonObject::Field JsonObject::Require(const std::string& key) {
    Field field = Take(key);
    // An absent field has no pointer of its own, so the message points at the enclosing object.
    if (!field) reader_.Fail(pointer_, "missing field \"" + key + "\"");
    return field;
}

// Stops at the first untaken field in file order, as Json keeps fields in order. `context` is
// appended directly to the message, so it must bring its own leading space or punctuation.
void JsonObject::RejectUnknown(const std::string& context) const {
    for (const auto& item : value_.items()) {
        if (std::find(taken_.begin(), taken_.end(), item.key()) == taken_.end()) {
            reader_.Fail(JsonPointerChild(pointer_, item.key()), "unknown field" + context);
        }
    }
}

double JsonObject::Number(const std::string& key, const Range& range) {
    const Field field = Require(key);
    return reader_.Number(*field.value, field.pointer, range);
}

std::optional<double> JsonObject::OptionalNumber(const std::string& key, const Range& range) {
    const Field field = Take(key);
    // Only an absent field gives nullopt; an explicit null is a present field and fails as
    // "expected a number".
    if (!field) return std::nullopt;
    return reader_.Number(*field.value, field.pointer, range);
}

Vec3 JsonObject::Vector(const std::string& key, const Range& range) {
    const Field field = Require(key);
    return reader_.Vector(*field.value, field.pointer, range);
}

std::optional<Vec3> JsonObject::OptionalVector(const std::string& key, const Range& range) {
    const Field field = Take(key);
    if (!field) return std::nullopt;
    return reader_.Vector(*field.value, field.pointer, range);
}

std::optional<bool> JsonObject::OptionalBoolean(const std::string& key) {
    const Field field = Take(key);
    if (!field) return std::nullopt;
    return reader_.Boolean(*field.value, field.pointer);
}

} // namespace QuorVizTool
