/*
 * Makes kernel entities for tests in a history stream and part of its own, and gives them back on
 * destruction. Each maker calls the kernel, turns a failed outcome into an exception and passes
 * the result through Keep, which records it for deletion and enters it in the part and the list.
 * The builder's stream is the kernel's default while it lives, so builders that overlap on a
 * thread must end in the reverse order of their making, or a deleted stream would become the
 * default again.
 */
#include "ModelBuilder.h"
#include <stdexcept>
#include <string>

namespace {

// Throws with the call's name and the kernel's message, so a broken setup ends the test at its
// cause. The destructor does not use it, because an exception leaving a destructor ends the
// program.
void check(const outcome& result, const char* call) {
    if (!result.ok()) throw std::runtime_error(std::string(call) + " failed: " + find_err_mess(result.error_number()));
}

// Copies the list in order. The cast is unchecked, so the list may hold only entities of type E.
// init() and next() move the list's own cursor, even through a const reference, so a caller
// walking the same list would lose its place.
template <class E> std::vector<E*> collect(const ENTITY_LIST& list) {
    std::vector<E*> out;
    list.init();
    while (ENTITY* entity = list.next())
        out.push_back(static_cast<E*>(entity));
    return out;
}

} // namespace

ModelBuilder::ModelBuilder() {
    // The earlier default has to be read before it is replaced; the destructor puts it back.
    check(api_get_default_history(previousDefault_), "api_get_default_history");
    check(api_create_history(stream_), "api_create_history");
    check(api_set_default_history(stream_), "api_set_default_history");
    part_ = std::make_unique<PART>(stream_);
}

ModelBuilder::~ModelBuilder() {
    // Newest first, so a group or collection goes before the members that had to exist when it was
    // made.
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
        // Delete leaves its entity in made_, so without this test it would be deleted a second
        // time.
        if (!(*it)->is_deleted()) api_del_entity(*it);
    }
    list_.clear();
    part_.reset();
    // The default is put back before the stream is deleted, so the kernel is not left with a
    // deleted stream as its default.
    api_set_default_history(previousDefault_);
    api_delete_history(stream_);
}

// Recorded before it is added to the model, so the destructor still deletes it if adding throws.
template <class E> E* ModelBuilder::Keep(E* entity) {
    made_.push_back(entity);
    AddToModel(entity);
    return entity;
}

BODY* ModelBuilder::Block(double x, double y, double z) {
    BODY* body = nullptr;
    check(api_make_cuboid(x, y, z, body), "api_make_cuboid");
    return Keep(body);
}

BODY* ModelBuilder::Cylinder(double radius, double height) {
    BODY* body = nullptr;
    check(api_make_cylinder(radius, height, body), "api_make_cylinder");
    return Keep(body);
}

BODY* ModelBuilder::Sphere(double radius) {
    BODY* body = nullptr;
    check(api_make_sphere(radius, body), "api_make_sphere");
    return Keep(body);
}

BODY* ModelBuilder::Sheet(double width, double height) {
    BODY* body = nullptr;
    check(api_make_planar_sheet(width, height, body), "api_make_planar_sheet");
    return Keep(body);
}

BODY* ModelBuilder::Wire(const std::vector<QELposition>& points, bool closed) {
    BODY* body = nullptr;
    check(api_make_wire(points, closed, body), "api_make_wire");
    return Keep(body);
}

FACET_BODY* ModelBuilder::FacetBody(const std::vector<facet_face_data>& faces) {
    FACET_BODY* body = nullptr;
    check(api_make_facet_body(faces, body), "api_make_facet_body");
    return Keep(body);
}

WCS* ModelBuilder::Wcs(const QELposition& origin, const QELvector& xAxis, const QELvector& yAxis) {
    WCS* wcs = nullptr;
    check(api_make_wcs(origin, xAxis, yAxis, wcs), "api_make_wcs");
    return Keep(wcs);
}

APOINT* ModelBuilder::Point(const QELposition& at) {
    APOINT* point = nullptr;
    check(api_make_point(at, point), "api_make_point");
    return Keep(point);
}

VERTEX* ModelBuilder::FreeVertex(const QELposition& at) {
    VERTEX* vertex = nullptr;
    check(api_make_free_vertex(at, vertex), "api_make_free_vertex");
    return Keep(vertex);
}

EDGE* ModelBuilder::FreeEdge(const QELposition& from, const QELposition& to) {
    EDGE* edge = nullptr;
    check(api_make_free_line_edge(from, to, edge), "api_make_free_line_edge");
    return Keep(edge);
}

FACE* ModelBuilder::FreeFace(const std::vector<QELposition>& corners) {
    FACE* face = nullptr;
    check(api_make_free_planar_face(corners, face), "api_make_free_planar_face");
    return Keep(face);
}

QELCOLLECTION* ModelBuilder::Collection(std::initializer_list<ENTITY*> members) {
    QELCOLLECTION* collection = nullptr;
    check(api_make_collection(collection), "api_make_collection");
    // Members are only linked here; they are not recorded again for deletion.
    for (ENTITY* member : members)
        collection->add(member);
    return Keep(collection);
}

QELGROUP* ModelBuilder::Group(std::initializer_list<ENTITY*> members) {
    QELGROUP* group = nullptr;
    check(api_make_group(group), "api_make_group");
    for (ENTITY* member : members)
        group->add(member);
    return Keep(group);
}

// An entity that already has an owner, such as a face of a block, goes into the list but not into
// the part.
void ModelBuilder::AddToModel(ENTITY* entity) {
    if (entity->owner() == nullptr) part_->add(entity);
    list_.add(entity);
}

// Takes the entity out of this builder's part and list without deleting it; it stays in made_ and
// is deleted with the builder.
void ModelBuilder::RemoveFromModel(ENTITY* entity) {
    if (entity->part() == part_.get()) part_->remove(entity);
    list_.remove(entity);
}

void ModelBuilder::Delete(ENTITY* entity) {
    // Removed first, so neither the part nor the list is left holding a deleted entity.
    RemoveFromModel(entity);
    check(api_del_entity(entity), "api_del_entity");
}

void ModelBuilder::Translate(ENTITY* entity, const QELvector& by) {
    check(api_transform_entity(entity, QELtransf::translation(by)), "api_transform_entity");
}

void ModelBuilder::AddFlag(ENTITY* entity, const char* name) {
    check(api_add_generic_named_attribute(entity, name), "api_add_generic_named_attribute");
}

void ModelBuilder::AddInteger(ENTITY* entity, const char* name, int value) {
    // The type of the third argument selects the kernel overload: an int here, a double in AddReal
    // and none in AddFlag. Changing the parameter type would change the kind of attribute stored.
    check(api_add_generic_named_attribute(entity, name, value), "api_add_generic_named_attribute");
}

void ModelBuilder::AddReal(ENTITY* entity, const char* name, double value) {
    check(api_add_generic_named_attribute(entity, name, value), "api_add_generic_named_attribute");
}

// Closes the current state and returns the one that is active afterwards, not the state just
// closed.
DELTA_STATE* ModelBuilder::NoteState() {
    DELTA_STATE* closed = nullptr;
    check(api_note_state(closed, stream_, 0), "api_note_state");
    return ActiveState();
}

DELTA_STATE* ModelBuilder::ActiveState() const {
    DELTA_STATE* state = nullptr;
    check(api_get_active_state(state, stream_), "api_get_active_state");
    return state;
}

std::vector<ENTITY*> ModelBuilder::Entities(const ENTITY_LIST& list) { return collect<ENTITY>(list); }

std::vector<FACE*> ModelBuilder::Faces(ENTITY* entity) {
    ENTITY_LIST faces;
    check(api_get_faces(entity, faces), "api_get_faces");
    return collect<FACE>(faces);
}

std::vector<EDGE*> ModelBuilder::Edges(ENTITY* entity) {
    ENTITY_LIST edges;
    check(api_get_edges(entity, edges), "api_get_edges");
    return collect<EDGE>(edges);
}

// Four corners give 12 coordinates, all at height offset.z(); an offset of (0, 0, 1) puts corner 2
// at (1, 1, 1).
facet_face_data ModelBuilder::UnitSquareMesh(const QELvector& offset) {
    facet_face_data mesh;
    const double corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& corner : corners) {
        mesh.coordinates.push_back(corner[0] + offset.x());
        mesh.coordinates.push_back(corner[1] + offset.y());
        mesh.coordinates.push_back(offset.z());
    }
    // Two triangles share the diagonal from corner 0 to corner 2 and run counter-clockwise seen
    // from +z, so both face the same way.
    mesh.triangles = {0, 1, 2, 0, 2, 3};
    return mesh;
}
