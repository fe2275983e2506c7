#pragma once
#include "JsonDocument.h"
#include "ModelData.h"
#include "ModelFields.h"
#include <array>
#include <string>
#include <vector>

namespace QuorVizTool {

/// An accepted closed interval of real numbers and what to say about a value outside it.
struct Range {
    double low, high;
    const char* message;
};

/// Model space is limited to +-1e9 in every coordinate and size; sizes and scales start at
/// the kernel's resolution, 1e-6.
extern const Range kCoordinateRange; ///< [-1e9, 1e9]
extern const Range kSizeRange;       ///< [1e-6, 1e9]
extern const Range kLengthRange;     ///< [0, 1e9]
extern const Range kUnitRange;       ///< [0, 1]: colour components, transparency
extern const Range kScaleRange;      ///< [1e-6, 1e6]

/// Typed reads of JSON values; every problem throws InputError "FILE: /pointer: message".
class JsonReader {
public:
    /// `used`, when given, gets every field that a JsonObject of this reader took and found.
    explicit JsonReader(std::string file, FieldsUsed* used = nullptr) : file_(std::move(file)), used_(used) {}
    const std::string& File() const { return file_; }
    FieldsUsed* Used() const { return used_; }

    [[noreturn]] void Fail(const std::string& pointer, const std::string& message) const;

    double Number(const Json& value, const std::string& pointer, const Range& range) const;
    /// An integer token (not 1.0) in [low, high]; a number outside the range is told so
    /// whatever its form.
    long long Integer(const Json& value, const std::string& pointer, long long low, long long high) const;
    bool Boolean(const Json& value, const std::string& pointer) const;
    std::string String(const Json& value, const std::string& pointer) const;
    /// An array of three numbers, each in `range`.
    Vec3 Vector(const Json& value, const std::string& pointer, const Range& range) const;
    /// An array (its elements unchecked) of at least `minCount` elements.
    const Json& Array(const Json& value, const std::string& pointer, std::size_t minCount = 0) const;
    /// An array of at least `minCount` vectors.
    std::vector<Vec3> Vectors(const Json& value, const std::string& pointer, const Range& range,
                              std::size_t minCount) const;

private:
    std::string file_;
    FieldsUsed* used_;
};

/// One JSON object being read: fields are taken one by one, and whatever is left untaken is
/// an unknown field. The object is of a kind that the model format's table names
/// (ModelFields.h), and only fields the table lists for it can be taken: taking another is a
/// fault of the loader (std::logic_error), so the table holds every field the loader reads.
class JsonObject {
public:
    struct Field {
        const Json* value = nullptr;
        std::string pointer;
        explicit operator bool() const { return value != nullptr; }
    };

    /// Throws "expected an object" unless `value` is one; `object` names its kind in the table.
    JsonObject(const JsonReader& reader, const Json& value, std::string pointer, const char* object);

    /// Lets the object take the fields of `object` too (an entity's, once its kind is known).
    void Allow(const char* object);

    const JsonReader& Reader() const { return reader_; }
    const std::string& Pointer() const { return pointer_; }

    /// The field `key` (marked as known), or an empty Field when it is absent.
    Field Take(const std::string& key);
    /// The field `key`; throws 'missing field "key"' at this object when it is absent.
    Field Require(const std::string& key);
    /// Throws "unknown field" (plus `context`, e.g. ' for kind "sphere"') at the first field,
    /// in file order, that was not taken.
    void RejectUnknown(const std::string& context = "") const;

    double Number(const std::string& key, const Range& range);
    std::optional<double> OptionalNumber(const std::string& key, const Range& range);
    Vec3 Vector(const std::string& key, const Range& range);
    std::optional<Vec3> OptionalVector(const std::string& key, const Range& range);
    std::optional<bool> OptionalBoolean(const std::string& key);

private:
    const JsonReader& reader_;
    const Json& value_;
    std::string pointer_;
    /// The table's entries whose fields the object takes: its own and, for an entity, those of
    /// its kind, of bodies and of kinds with topology.
    std::array<const ObjectFields*, 4> allowed_{};
    std::size_t allowedCount_ = 1;
    std::vector<std::string> taken_;
};

} // namespace QuorVizTool
