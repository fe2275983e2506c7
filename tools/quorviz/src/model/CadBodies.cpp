/*
 * Builds a kernel body for each CAD body of an entity and gives it its colours and place.
 * BuildCadBodies returns all of them or none: when a step on a body fails, MakeBody deletes that
 * unfinished body, and BuildCadBodies deletes the finished ones and reports a kernel refusal as an
 * input error at the entity's path.
 */
#include "CadBodies.h"
#include "EntityBuilder.h"
#include "InputError.h"
#include "ShapeKey.h"
#include <QuorKernel/QuorKernel.h>

namespace QuorVizTool {

namespace {

void Check(const outcome& result, const std::string& what) {
    if (!result.ok()) throw KernelRefusal(what + ": " + find_err_mess(result.error_number()));
}

/// Sets the colour, and the transparency where it differs from `inherited` (what the entity
/// shows without one of its own).
void SetColor(ENTITY* entity, const CadColor& color, double inherited) {
    SetEntityColor(entity, Vec3{color.red, color.green, color.blue});
    // A face of transparency 0.5 on a body of 0.5 gets none of its own, while an opaque face on it
    // gets 0 written.
    if (color.transparency != inherited) SetEntityTransparency(entity, color.transparency);
}

ENTITY* MakeBody(const EntityData& data, const CadBody& body) {
    BODY* made = nullptr;
    body_topology_entities parts;
    Check(api_make_body_from_topology(body.shape->topology, made, &parts),
          "the kernel cannot make the body " + Quoted(body.name));
    try {
        const double bodyTransparency = body.color ? body.color->transparency : 0.0;
        if (body.color) SetColor(made, *body.color, 0.0);
        for (std::size_t f = 0; f < parts.faces.size(); ++f) {
            // `faceColors` is read by the index of the kernel's face, so it needs an entry for
            // each face, in the same order.
            if (const std::optional<CadColor>& color = body.shape->faceColors[f])
                SetColor(parts.faces[f], *color, bodyTransparency);
        }
        // The body's own placement comes first, so that the entity's transform moves the body
        // already placed.
        if (!body.placement.identity())
            Check(api_transform_entity(made, body.placement), "the kernel cannot place the body " + Quoted(body.name));
        if (data.transform) MoveEntity(made, *data.transform);
        if (data.color) SetEntityColor(made, *data.color);
        if (data.transparency) SetEntityTransparency(made, *data.transparency);
        if (data.show) SetEntityShow(made, *data.show);
    } catch (...) {
        api_del_entity(made);
        throw;
    }
    return made;
}

} // namespace

std::vector<NamedBody> BuildCadBodies(const EntityData& data, const std::string& file) {
    std::vector<NamedBody> bodies;
    bodies.reserve(data.cad->bodies.size());
    try {
        for (const CadBody& body : data.cad->bodies)
            bodies.push_back(NamedBody{CadBodyName(data, body), MakeBody(data, body), CadBodyShapeKey(body)});
    } catch (...) {
        for (const NamedBody& made : bodies)
            api_del_entity(made.body);
        // Rethrown to sort it by type: exceptions other than KernelRefusal leave unchanged, after
        // the same clean-up.
        try {
            throw;
        } catch (const KernelRefusal& refusal) {
            throw InputError::AtPath(file, data.path, refusal.what());
        }
    }
    return bodies;
}

} // namespace QuorVizTool
