#pragma once
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace QuorVizTool {

/// One kind of JSON object in a model file and every field it takes, named as the format's
/// reference (quorviz-model(5)) names its subsections.
struct ObjectFields {
    const char* object;
    std::vector<std::string_view> fields;
};

/// The model format's objects: the file ("model"); the fields of every entity ("entity"),
/// of bodies ("body") and of kinds with topology ("topology"); one entry per kind with its own
/// fields; the nested objects ("style", "transform", "rotate", "circle", "mesh face"); the
/// field of every edit operation ("operation") and one entry per operation. The loader takes
/// fields only through this table, and the reference lists the same, so that neither can
/// drift from the other unnoticed (a test compares them).
const std::vector<ObjectFields>& ModelFormatObjects();

/// Fields of a model file as (object, field) pairs, the object named as in the table.
using FieldsUsed = std::set<std::pair<std::string, std::string>>;

/// The entry of `object`; a name the table lacks is a fault of the loader (std::logic_error).
const ObjectFields& FieldsOf(const std::string& object);

/// Whether any object of the format takes a field of this name.
bool IsModelField(const std::string& name);

} // namespace QuorVizTool
