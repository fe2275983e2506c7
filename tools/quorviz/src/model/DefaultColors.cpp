/*
 * Collects colour and transparency settings that have no effect and folds them into one warning
 * line. The model's own entities are checked first, then the edit steps in order, so the field
 * named in the line is the earliest in that order. An edit gives only its target's name, so a map
 * from name to kind is kept up to date along the way to tell what that name stands for at that
 * step.
 */
#include "DefaultColors.h"
#include <map>
#include <vector>

namespace QuorVizTool {

namespace {

/// The kinds the renderer draws in its default colours, as a message names them.
const char* DefaultColored(EntityKind kind) {
    switch (kind) {
    case EntityKind::Face:
        return "a free face";
    case EntityKind::Edge:
        return "a free edge";
    case EntityKind::Wcs:
        return "a coordinate system";
    default:
        return nullptr;
    }
}

struct Finding {
    std::string path;
    const char* what;
};

void CheckEntity(const EntityData& entity, std::vector<Finding>& found) {
    const char* what = DefaultColored(entity.kind);
    if (!what) return;
    if (entity.color) found.push_back({entity.path + "/color", what});
    if (entity.transparency) found.push_back({entity.path + "/transparency", what});
}

} // namespace

std::string DefaultColorWarning(const ModelData& data) {
    std::vector<Finding> found;
    std::map<std::string, EntityKind> kinds; // of the live names, followed through the steps
    for (const EntityData& entity : data.entities) {
        CheckEntity(entity, found);
        // An unnamed entity can't be looked up as an edit's target, so it stays out of the map.
        if (!entity.name.empty()) kinds[entity.name] = entity.kind;
    }
    for (const EditStep& step : data.edits) {
        for (const EditOp& op : step) {
            if (op.kind == EditKind::Add) {
                CheckEntity(*op.entity, found);
                if (!op.entity->name.empty()) kinds[op.entity->name] = op.entity->kind;
            } else if (op.kind == EditKind::Delete) {
                // Forgetting the name lets a later add reuse it for another kind without the old
                // kind being applied.
                kinds.erase(op.target);
            } else if (op.kind == EditKind::Color || op.kind == EditKind::Transparency) {
                const auto target = kinds.find(op.target);
                const char* what = target == kinds.end() ? nullptr : DefaultColored(target->second);
                if (what) found.push_back({op.path + (op.kind == EditKind::Color ? "/color" : "/transparency"), what});
            }
        }
    }
    if (found.empty()) return std::string();
    std::string line = "quorviz: warning: " + data.file + ": " + found.front().path + ": " + found.front().what +
                       " is drawn in the renderer's default colours; its colour and transparency have no effect";
    // With three findings the line names the first and ends with "(and 2 more such fields)".
    if (found.size() > 1) line += " (and " + std::to_string(found.size() - 1) + " more such fields)";
    return line;
}

} // namespace QuorVizTool
