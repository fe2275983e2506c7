#include "ModelFields.h"
#include <set>
#include <stdexcept>
#include <unordered_map>

namespace QuorVizTool {

const std::vector<ObjectFields>& ModelFormatObjects() {
    static const std::vector<ObjectFields> kObjects = {
        {"model", {"format", "source", "entities", "edits"}},
        {"entity", {"kind", "name", "color", "transparency", "show", "id"}},
        {"body", {"transform"}},
        {"topology", {"faces", "edges", "vertices"}},
        {"style", {"index", "color", "transparency"}},
        {"transform", {"translate", "rotate", "scale"}},
        {"rotate", {"axis", "degrees"}},
        {"block", {"size"}},
        {"cylinder", {"radius", "height"}},
        {"cone", {"radius", "top_radius", "height"}},
        {"sphere", {"radius"}},
        {"torus", {"major_radius", "minor_radius"}},
        {"sheet", {"size", "unbounded_plane"}},
        {"wire", {"points", "closed", "circle"}},
        {"circle", {"center", "normal", "radius"}},
        {"mesh", {"file", "faces"}},
        {"mesh face", {"vertices", "triangles"}},
        {"cad", {"file"}},
        {"wcs", {"origin", "x_axis", "y_axis"}},
        {"point", {"position"}},
        {"vertex", {"position"}},
        {"edge", {"from", "to"}},
        {"face", {"corners", "unbounded_plane"}},
        {"collection", {"members", "group_type"}},
        {"operation", {"op"}},
        {"color", {"target", "color"}},
        {"transparency", {"target", "transparency"}},
        {"show", {"target", "show"}},
        {"move", {"target", "translate", "rotate", "scale"}},
        {"delete", {"target"}},
        {"add", {"entity"}},
    };
    return kObjects;
}

const ObjectFields& FieldsOf(const std::string& object) {
    // Every JSON object of a file looks its entry up, so by hash.
    static const std::unordered_map<std::string, const ObjectFields*> kByName = [] {
        std::unordered_map<std::string, const ObjectFields*> byName;
        for (const ObjectFields& entry : ModelFormatObjects())
            byName.emplace(entry.object, &entry);
        return byName;
    }();
    const auto found = kByName.find(object);
    if (found == kByName.end()) throw std::logic_error("the model format has no object \"" + object + "\"");
    return *found->second;
}

bool IsModelField(const std::string& name) {
    static const std::set<std::string> kNames = [] {
        std::set<std::string> names;
        for (const ObjectFields& entry : ModelFormatObjects())
            names.insert(entry.fields.begin(), entry.fields.end());
        return names;
    }();
    return kNames.count(name) > 0;
}

} // namespace QuorVizTool
