/*
 * Turns one parsed EntityData into a kernel entity. BuildEntity first has MakeGeometry call the
 * construction function for the entity's kind, then has ApplyAttributes move the result, set its
 * colour, transparency, show and id, and style single faces, edges and vertices. Check turns a
 * failed kernel call into a KernelRefusal, which carries no path; BuildEntity adds the path and
 * deletes what was made so far. A collection comes out empty, and AddCollectionMembers fills it
 * once its members can be looked up.
 */
#include "EntityBuilder.h"
#include "InputError.h"
#include <QuorKernel/QuorKernel.h>
#include <cmath>

namespace QuorVizTool {

namespace {

const double kPi = 3.14159265358979323846;

// Joins the call's purpose and the kernel's own text with a colon. The exception is a
// KernelRefusal because neither the file nor the JSON path is known here; BuildEntity's first
// handler relies on that type to add them.
void Check(const outcome& result, const std::string& what) {
    if (!result.ok()) throw KernelRefusal(what + ": " + find_err_mess(result.error_number()));
}

QELposition Position(const Vec3& v) { return QELposition(v.x, v.y, v.z); }
QELvector Vector(const Vec3& v) { return QELvector(v.x, v.y, v.z); }

std::vector<QELposition> Positions(const std::vector<Vec3>& points) {
    std::vector<QELposition> out;
    out.reserve(points.size());
    for (const Vec3& p : points)
        out.push_back(Position(p));
    return out;
}

/// Why the kernel refuses a planar face of `corners`, in the terms of its contract: at least
/// three corners, neighbours (the last and the first too) apart, enclosing an area (not on one
/// line, no sides crossing to cancel it), in one plane.
std::string FaceCornerProblem(const std::vector<QELposition>& corners) {
    const std::size_t n = corners.size();
    if (n < 3) return "a face needs at least three corners";
    double perimeter = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        // The index wraps, so the closing side counts too: with four corners, i = 3 measures
        // corner 0 against corner 3.
        const double side = (corners[(i + 1) % n] - corners[i]).len();
        if (side <= QELresabs) {
            return "corner " + std::to_string((i + 1) % n) + " repeats corner " + std::to_string(i) +
                   " (neighbouring corners, the last and the first too, must differ)";
        }
        perimeter += side;
    }
    // Newell's normal: its length is twice the area the corners enclose.
    QELvector normal;
    for (std::size_t i = 0; i < n; ++i) {
        const QELposition &p = corners[i], &q = corners[(i + 1) % n];
        normal = normal + QELvector((p.y() - q.y()) * (p.z() + q.z()), (p.z() - q.z()) * (p.x() + q.x()),
                                    (p.x() - q.x()) * (p.y() + q.y()));
    }
    // The tolerance is multiplied by the perimeter so that an area is compared with an area. A
    // 3-4-5 triangle gives a normal of length 12 against a perimeter of 12, far above it. With the
    // neighbours apart and an area enclosed, not being planar is the one reason left in the
    // contract.
    if (normal.len() > QELresabs * perimeter) return "its corners do not lie in one plane";
    // No area: on one line, or sides that cross so that their areas cancel (a bow tie).
    std::size_t far = 0;
    // The corner farthest from corner 0 fixes the line to measure against. Its distance cannot be
    // zero, as corner 1 is already known to lie more than QELresabs away.
    for (std::size_t i = 1; i < n; ++i) {
        if ((corners[i] - corners[0]).len() > (corners[far] - corners[0]).len()) far = i;
    }
    const QELvector axis = corners[far] - corners[0];
    for (const QELposition& p : corners) {
        // The cross product's length is the distance of p from the line times axis.len(), hence
        // that factor on the right. For the bow tie (0,0), (1,1), (1,0), (0,1) the axis is (1,1)
        // and corner (1,0) gives 1, so the sides cross; corners on one line give 0.
        if ((axis * (p - corners[0])).len() > QELresabs * perimeter * axis.len()) {
            return "its sides cross so that it encloses no area";
        }
    }
    return "its corners lie on one line";
}

/// The bare geometry of `data`, made by the construction API.
ENTITY* MakeGeometry(const EntityData& data) {
    const std::string what = std::string("the kernel cannot make this ") + KindName(data.kind);
    BODY* body = nullptr;
    switch (data.kind) {
    case EntityKind::Block:
        Check(api_make_cuboid(data.size.x, data.size.y, data.size.z, body), what);
        return body;
    case EntityKind::Cylinder:
        Check(api_make_cylinder(data.radius, data.height, body), what);
        return body;
    case EntityKind::Cone:
        Check(api_make_cone(data.radius, data.topRadius, data.height, body), what);
        return body;
    case EntityKind::Sphere:
        Check(api_make_sphere(data.radius, body), what);
        return body;
    case EntityKind::Torus:
        Check(api_make_torus(data.majorRadius, data.minorRadius, body), what);
        return body;
    case EntityKind::Sheet:
        Check(api_make_planar_sheet(data.size.x, data.size.y, body), what);
        return body;
    case EntityKind::Wire:
        if (data.circle) {
            Check(api_make_circular_wire(Position(data.center), Vector(data.normal), data.radius, body), what);
        } else {
            Check(api_make_wire(Positions(data.points), data.closed, body), what);
        }
        return body;
    case EntityKind::Mesh: {
        FACET_BODY* facets = nullptr;
        Check(api_make_facet_body(*data.meshFaces, facets), what);
        return facets;
    }
    case EntityKind::Wcs: {
        WCS* wcs = nullptr;
        Check(api_make_wcs(Position(data.origin), Vector(data.xAxis), Vector(data.yAxis), wcs), what);
        return wcs;
    }
    case EntityKind::Point: {
        APOINT* point = nullptr;
        Check(api_make_point(Position(data.position), point), what);
        return point;
    }
    case EntityKind::Vertex: {
        VERTEX* vertex = nullptr;
        Check(api_make_free_vertex(Position(data.position), vertex), what);
        return vertex;
    }
    case EntityKind::Edge: {
        EDGE* edge = nullptr;
        Check(api_make_free_line_edge(Position(data.from), Position(data.to), edge), what);
        return edge;
    }
    case EntityKind::Face: {
        FACE* face = nullptr;
        const std::vector<QELposition> corners = Positions(data.points);
        const outcome result = api_make_free_planar_face(corners, face);
        // Only a bad argument is explained through the corners; another error number keeps the
        // kernel's own message, by way of Check below.
        if (!result.ok() && result.error_number() == QUOR_BAD_ARGUMENT) {
            throw KernelRefusal(what + ": " + FaceCornerProblem(corners));
        }
        Check(result, what);
        return face;
    }
    case EntityKind::Collection: {
        QELCOLLECTION* collection = nullptr;
        Check(api_make_collection(collection), what);
        return collection;
    }
    case EntityKind::Cad:
        break; // many bodies: BuildCadBodies makes them
    }
    return nullptr;
}

using Lister = outcome (*)(ENTITY*, ENTITY_LIST&, int, QUOR_OPTIONS*);

/// Colours and transparencies of faces, edges or vertices by index; an index beyond the
/// listing throws InputError at the style's "index".
void ApplyStyles(ENTITY* entity, const EntityData& data, const std::vector<SubEntityStyle>& styles, Lister list,
                 const char* singular, const char* plural, const std::string& file) {
    if (styles.empty()) return;
    ENTITY_LIST parts;
    // A call through a function pointer gets no default arguments, so the last two are spelled out
    // here.
    Check(list(entity, parts, 0, nullptr), std::string("the kernel cannot list the ") + plural);
    for (const SubEntityStyle& style : styles) {
        // Indices count from 0 in the order the kernel lists the parts: with 6 faces, 5 is the
        // last one accepted. Negative values are refused earlier, by ReadStyles.
        if (style.index >= parts.iteration_count()) {
            throw InputError::AtPath(file, style.path + "/index",
                                     "index " + std::to_string(style.index) + " is out of range: the " +
                                         KindName(data.kind) + " has " + std::to_string(parts.iteration_count()) + " " +
                                         (parts.iteration_count() == 1 ? singular : plural));
        }
        ENTITY* part = parts[style.index];
        if (style.color) SetEntityColor(part, *style.color);
        if (style.transparency) SetEntityTransparency(part, *style.transparency);
    }
}

void ApplyAttributes(ENTITY* entity, const EntityData& data, const std::string& file) {
    if (data.transform) MoveEntity(entity, *data.transform);
    if (data.color) SetEntityColor(entity, *data.color);
    if (data.transparency) SetEntityTransparency(entity, *data.transparency);
    if (data.show) SetEntityShow(entity, *data.show);
    if (data.id) Check(api_set_id_attribute(entity, *data.id), "the kernel cannot set the id");
    if (data.unboundedPlane) {
        ENTITY_LIST faces;
        Check(api_get_faces(entity, faces), "the kernel cannot list the faces");
        // The mark goes on the face and not on the body, and only when there is exactly one; with
        // another count the flag is passed over without an error.
        if (faces.iteration_count() == 1) {
            Check(api_add_generic_named_attribute(faces.first(), "QELATTRIB_UNBOUNDED_PLANE"),
                  "the kernel cannot mark the unbounded plane");
        }
    }
    if (data.groupType) {
        Check(api_add_generic_named_attribute(entity, "ATTRIB_XQUOR_GROUP_TYPE", *data.groupType),
              "the kernel cannot set the group type");
    }
    ApplyStyles(entity, data, data.faces, &api_get_faces, "face", "faces", file);
    ApplyStyles(entity, data, data.edges, &api_get_edges, "edge", "edges", file);
    ApplyStyles(entity, data, data.vertices, &api_get_vertices, "vertex", "vertices", file);
}

} // namespace

ENTITY* BuildEntity(const EntityData& data, const std::string& file) {
    ENTITY* entity = nullptr;
    try {
        entity = MakeGeometry(data);
        ApplyAttributes(entity, data, file);
        return entity;
    } catch (const KernelRefusal& refusal) {
        if (entity) api_del_entity(entity);
        throw InputError::AtPath(file, data.path, refusal.what());
    } catch (...) {
        // An InputError from ApplyStyles arrives here with the exact path of the style's index and
        // goes on unchanged; the handler above would give the path of the whole entity.
        if (entity) api_del_entity(entity);
        throw;
    }
}

void AddCollectionMembers(ENTITY* collection, const EntityData& data, const EntityLookup& members) {
    // An entity that is no collection is left alone, which is what makes the static_cast below
    // valid. A name the lookup does not know is skipped without an error.
    if (!is_QELCOLLECTION(collection)) return;
    for (const std::string& name : data.members) {
        if (ENTITY* member = members(name)) static_cast<QELCOLLECTION*>(collection)->add(member);
    }
}

void SetEntityColor(ENTITY* entity, const Vec3& color) {
    Check(api_rh_set_entity_rgb(entity, rgb_color(color.x, color.y, color.z)), "the kernel cannot set the colour");
}

void SetEntityTransparency(ENTITY* entity, double transparency) {
    Check(api_rh_set_material_transparency(entity, transparency), "the kernel cannot set the transparency");
}

void SetEntityShow(ENTITY* entity, int show) {
    ATTRIB_GEN_NAME* existing = nullptr;
    // A failed search counts as "no value yet". An existing value is removed before the new one is
    // added, so that the entity does not carry two.
    if (api_find_named_attribute(entity, "ATTRIB_XQUOR_SHOW", existing).ok() && existing) {
        Check(api_remove_generic_named_attribute(entity, "ATTRIB_XQUOR_SHOW"), "the kernel cannot replace show");
    }
    Check(api_add_generic_named_attribute(entity, "ATTRIB_XQUOR_SHOW", show), "the kernel cannot set show");
}

void MoveEntity(ENTITY* entity, const TransformData& transform) {
    // The factors do not commute in general: in another order the scale or the rotation would act
    // differently on the translation. Degrees become radians, so 90 gives about 1.5708.
    const QELtransf t = QELtransf::scaling(transform.scale) *
                        QELtransf::rotation(transform.degrees * kPi / 180.0, Vector(transform.axis)) *
                        QELtransf::translation(Vector(transform.translate));
    Check(api_transform_entity(entity, t), "the kernel cannot move it");
}

} // namespace QuorVizTool
