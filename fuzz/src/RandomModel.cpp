/*
 * Builds and changes a kernel model from fuzz bytes, so that one input gives one model and one
 * series of edits. AddEntity makes an entity, decorates it with the same Change step that later
 * edits use, and puts it both in owned_ and in the part or list that serves as the model's source.
 * Edit picks a live entity and an action, and notes in listedByEdits_ what it puts into the model.
 * owned_ decides lifetime, the part or list decides what is seen, so an entity can leave the model
 * and still be owned.
 */
#include "RandomModel.h"
#include "FuzzCheck.h"
#include <QuorKernel/QuorKernel.h>
#include <algorithm>
#include <cmath>

namespace QuorVizFuzz {

namespace {

/// Enough entities for every kind to meet every other, few enough for fast runs.
constexpr std::size_t kMaxOwned = 24;
constexpr double kTwoPi = 6.283185307179586;

/// The named attributes that steer rendering, and values that hide, show or mean nothing.
const char* const kSteering[] = {"ATTRIB_XQUOR_SHOW", "ATTRIB_XQUOR_GROUP_TYPE", "QELATTRIB_UNBOUNDED_PLANE"};
// Under the group type name, 3 is the value that makes the renderer leave out a collection's
// members.
constexpr int kSteeringValues[] = {0, 1, 3, 2, -1, 4};
/// Id attribute values that can meet the tags of other entities.
constexpr unsigned kSmallIds[] = {0u, 1u, 2u, 7u, 42u, 0x7FFFFFFFu, 0xFFFFFFFFu, 0x80000000u};

// Braced lists read the bytes in order, so an input builds the same model with every compiler.
QELposition Position(FuzzBytes& bytes) {
    return QELposition{bytes.Coordinate(), bytes.Coordinate(), bytes.Coordinate()};
}
QELvector Vector(FuzzBytes& bytes) { return QELvector{bytes.Coordinate(), bytes.Coordinate(), bytes.Coordinate()}; }

const char* SteeringName(FuzzBytes& bytes) { return kSteering[bytes.Pick(std::size(kSteering))]; }
int SteeringValue(FuzzBytes& bytes) { return kSteeringValues[bytes.Pick(std::size(kSteeringValues))]; }

/// The entity a kernel call made, or null when the kernel refused. `entity` is taken by
/// reference so that it is read after the call has written it.
template <class E> ENTITY* Made(const outcome& result, E* const& entity) {
    // A refusal is an ordinary result for the sizes that bytes can give, so it is passed on as
    // null; success without an entity fails the run.
    if (!result.ok()) return nullptr;
    Require(entity != nullptr, "the kernel reported success without making the entity");
    return entity;
}

/// The faces, edges and vertices of `entity`, in the kernel's order.
std::vector<ENTITY*> Topology(ENTITY* entity) {
    std::vector<ENTITY*> parts;
    // Each kind gets a fresh list, so the result holds faces, then edges, then vertices. It may be
    // empty, and PickPart then falls back to the entity itself.
    for (const auto listing : {&api_get_faces, &api_get_edges, &api_get_vertices}) {
        ENTITY_LIST list;
        listing(entity, list, 0, nullptr);
        list.init();
        for (ENTITY* part = list.next(); part != nullptr; part = list.next())
            parts.push_back(part);
    }
    return parts;
}

// Corners lie on a circle at the centre's z, so they share one plane. The first corner is not
// repeated at the end: four corners with radius 2 stand at 0, 90, 180 and 270 degrees, the first
// at centre x + 2.
std::vector<QELposition> RegularPolygon(FuzzBytes& bytes) {
    const QELposition centre = Position(bytes);
    const double radius = bytes.Size();
    const std::size_t corners = 3 + bytes.Pick(6);
    std::vector<QELposition> polygon;
    for (std::size_t k = 0; k < corners; ++k) {
        const double angle = kTwoPi * static_cast<double>(k) / static_cast<double>(corners);
        polygon.emplace_back(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle), centre.z());
    }
    return polygon;
}

// Nothing keeps the points apart or in one plane, so a wire or face made from them may be one the
// kernel refuses.
std::vector<QELposition> Positions(FuzzBytes& bytes, std::size_t count) {
    std::vector<QELposition> points;
    for (std::size_t i = 0; i < count; ++i)
        points.push_back(Position(bytes));
    return points;
}

/// Face meshes with indices that now and then point past their vertices.
std::vector<facet_face_data> FaceMeshes(FuzzBytes& bytes) {
    std::vector<facet_face_data> faces(1 + bytes.Pick(3));
    for (facet_face_data& face : faces) {
        const std::size_t vertices = 3 + bytes.Pick(4);
        for (std::size_t i = 0; i < 3 * vertices; ++i)
            face.coordinates.push_back(bytes.Coordinate());
        const std::size_t triangles = 1 + bytes.Pick(4);
        // The bound is one more than the vertex count: with 4 vertices, 12 coordinates are stored
        // and an index runs from 0 to 4, where 4 is the first one out of range.
        for (std::size_t i = 0; i < 3 * triangles; ++i)
            face.triangles.push_back(static_cast<int>(bytes.Pick(vertices + 1)));
    }
    return faces;
}

} // namespace

RandomModel::RandomModel(FuzzBytes& bytes, bool partSource) : bytes_(bytes) {
    history_.SetOwnership(true);
    // The part is made in the stream that history_ holds. history_ is declared before part_, so it
    // is also destroyed after it.
    if (partSource) part_ = std::make_unique<PART>(history_.GetCurrent());
}

// The list is emptied first, so it holds no pointer to a deleted entity. Entities go newest first:
// a group or collection takes its members from entities made before it, so it is deleted ahead of
// those still alive. The part outlives the entities in it.
RandomModel::~RandomModel() {
    list_.clear();
    for (auto entity = owned_.rbegin(); entity != owned_.rend(); ++entity)
        api_del_entity(*entity);
    part_.reset();
}

// A full model returns before reading a byte. The entity joins owned_ after it is made and
// decorated, so a group cannot pick itself as a member.
void RandomModel::AddEntity() {
    if (owned_.size() >= kMaxOwned) return;
    ENTITY* entity = Make();
    if (entity == nullptr) return;
    Decorate(entity);
    owned_.push_back(entity);
    AddToModel(entity);
}

// Where a kernel call needs several values from the bytes, they are read into locals first: C++
// leaves the order in which function arguments are evaluated open, and the same input could
// otherwise build different models.
ENTITY* RandomModel::Make() {
    FuzzBytes& b = bytes_;
    BODY* body = nullptr;
    // Cases 0 to 14 take one value each; 15 and 16 both fall to the default, which makes a
    // collection or a group.
    switch (b.Pick(17)) {
    case 0: {
        const double x = b.Size(), y = b.Size(), z = b.Size();
        return Made(api_make_cuboid(x, y, z, body), body);
    }
    case 1: {
        const double radius = b.Size(), height = b.Size();
        return Made(api_make_cylinder(radius, height, body), body);
    }
    case 2: {
        // With the flag set the top radius is exactly 0, a pointed cone, and no size is read for
        // it.
        const double base = b.Size(), top = b.Flag() ? 0.0 : b.Size(), height = b.Size();
        return Made(api_make_cone(base, top, height, body), body);
    }
    case 3:
        return Made(api_make_sphere(b.Size(), body), body);
    case 4: {
        const double major = b.Size(), minor = b.Size();
        return Made(api_make_torus(major, minor, body), body);
    }
    case 5: {
        const double width = b.Size(), height = b.Size();
        return Made(api_make_planar_sheet(width, height, body), body);
    }
    case 6: {
        const std::vector<QELposition> points = Positions(b, 2 + b.Pick(5));
        return Made(api_make_wire(points, b.Flag(), body), body);
    }
    case 7: {
        const QELposition centre = Position(b);
        const QELvector normal = Vector(b);
        return Made(api_make_circular_wire(centre, normal, b.Size(), body), body);
    }
    case 8: {
        APOINT* point = nullptr;
        return Made(api_make_point(Position(b), point), point);
    }
    case 9: {
        VERTEX* vertex = nullptr;
        return Made(api_make_free_vertex(Position(b), vertex), vertex);
    }
    case 10: {
        EDGE* edge = nullptr;
        const QELposition from = Position(b), to = Position(b);
        return Made(api_make_free_line_edge(from, to, edge), edge);
    }
    case 11: {
        EDGE* edge = nullptr;
        const QELposition centre = Position(b);
        const QELvector normal = Vector(b);
        const double radius = b.Size();
        // Angles go in steps of 1/256 turn. The + 1 keeps the sweep above zero and lets it reach a
        // full turn: bytes 64 and 127 give a start of a quarter turn and a sweep of half a turn,
        // ending at three quarters.
        const double start = kTwoPi * b.Byte() / 256.0;
        const double end = start + kTwoPi * (b.Byte() + 1) / 256.0;
        return Made(api_make_free_arc_edge(centre, normal, radius, start, end, edge), edge);
    }
    case 12: {
        FACE* face = nullptr;
        const std::vector<QELposition> corners = b.Flag() ? RegularPolygon(b) : Positions(b, 3 + b.Pick(4));
        return Made(api_make_free_planar_face(corners, face), face);
    }
    case 13: {
        FACET_BODY* facets = nullptr;
        return Made(api_make_facet_body(FaceMeshes(b), facets), facets);
    }
    case 14: {
        WCS* wcs = nullptr;
        const QELposition origin = Position(b);
        const QELvector xAxis = Vector(b), yAxis = Vector(b);
        return Made(api_make_wcs(origin, xAxis, yAxis, wcs), wcs);
    }
    default:
        return MakeGroup(b.Flag());
    }
}

// Asks for up to three members, which may repeat and may be faces, edges or vertices of owned
// entities. After a success just one of made and group is set, and the null tests in the loop pick
// the matching add. With nothing owned yet the result stays empty.
ENTITY* RandomModel::MakeGroup(bool collection) {
    QELCOLLECTION* made = nullptr;
    QELGROUP* group = nullptr;
    ENTITY* entity = collection ? Made(api_make_collection(made), made) : Made(api_make_group(group), group);
    if (entity == nullptr) return nullptr;
    for (std::size_t members = bytes_.Pick(4); members > 0; --members) {
        ENTITY* member = PickOwned();
        if (member == nullptr) break;
        member = PickPart(member);
        if (made != nullptr) made->add(member);
        if (group != nullptr) group->add(member);
    }
    return entity;
}

// Stops at the first unset flag or after four changes.
void RandomModel::Decorate(ENTITY* entity) {
    for (int i = 0; i < 4 && bytes_.Flag(); ++i)
        Change(entity);
}

// Outcomes of the kernel calls are not checked, since a refused change is allowed. The target is
// picked before the other values are read, which fixes the byte order. Most changes may land on a
// part of the entity, but a transform is applied to the whole.
void RandomModel::Change(ENTITY* entity) {
    FuzzBytes& b = bytes_;
    switch (b.Pick(9)) {
    case 0: {
        ENTITY* target = PickPart(entity);
        const rgb_color colour{b.Unit(), b.Unit(), b.Unit()};
        api_rh_set_entity_rgb(target, colour);
        break;
    }
    case 1: {
        ENTITY* target = PickPart(entity);
        api_rh_set_material_transparency(target, b.Unit());
        break;
    }
    case 2: {
        ENTITY* target = PickPart(entity);
        const char* name = SteeringName(b);
        api_add_generic_named_attribute(target, name, SteeringValue(b));
        break;
    }
    case 3: {
        ENTITY* target = PickPart(entity);
        api_add_generic_named_attribute(target, SteeringName(b));
        break;
    }
    case 4: {
        // A real value under an integer's name: the renderer must not take it for one.
        ENTITY* target = PickPart(entity);
        const char* name = SteeringName(b);
        api_add_generic_named_attribute(target, name, static_cast<double>(SteeringValue(b)));
        break;
    }
    case 5: {
        ENTITY* target = PickPart(entity);
        api_remove_generic_named_attribute(target, SteeringName(b));
        break;
    }
    case 6:
        SetId(PickPart(entity));
        break;
    case 7:
        Transform(entity);
        break;
    default: {
        // An integer changed in place posts a change of the attribute only.
        ENTITY* target = PickPart(entity);
        ATTRIB_GEN_NAME* attribute = nullptr;
        if (api_find_named_attribute(target, SteeringName(b), attribute).ok()) {
            // The cast gives null when the name holds a real or another kind of attribute; then no
            // value byte is read and nothing changes.
            if (auto* integer = dynamic_cast<ATTRIB_GEN_INTEGER*>(attribute)) integer->set_value(SteeringValue(b));
        }
        break;
    }
    }
}

// The empty test comes first, so Pick is not asked to choose among zero entities.
ENTITY* RandomModel::PickOwned() { return owned_.empty() ? nullptr : owned_[bytes_.Pick(owned_.size())]; }

ENTITY* RandomModel::PickPart(ENTITY* entity) {
    if (bytes_.Flag()) return entity;
    const std::vector<ENTITY*> parts = Topology(entity);
    return parts.empty() ? entity : parts[bytes_.Pick(parts.size())];
}

// tagsUnique_ errs towards false: it is not set back when an entity is deleted or gets another id,
// and giving one entity the same large id twice clears it too.
void RandomModel::SetId(ENTITY* entity) {
    unsigned id = 0;
    if (bytes_.Flag()) {
        const unsigned high = bytes_.Byte();
        const unsigned low = bytes_.Byte();
        // Two bytes spread the ids over 0x80000000 to 0x8000FFFF; bytes 1 and 2 give 0x80000102.
        id = 0x80000000u + (high << 8 | low);
    } else {
        id = kSmallIds[bytes_.Pick(std::size(kSmallIds))];
    }
    // Kernel ids of a run stay far below 2^31, so larger values meet only each other.
    if (id < 0x80000000u || !ids_.insert(id).second) tagsUnique_ = false;
    api_set_id_attribute(entity, id);
}

void RandomModel::Transform(ENTITY* entity) {
    QELtransf transform;
    switch (bytes_.Pick(3)) {
    case 0:
        transform = QELtransf::translation(Vector(bytes_));
        break;
    case 1: {
        const double angle = bytes_.Coordinate();
        transform = QELtransf::rotation(angle, Vector(bytes_));
        break;
    }
    default: {
        // A scale must be positive: that is the transform's own precondition, not the kernel's check.
        const double factor = bytes_.Size();
        // Written as a negated comparison so that a NaN is turned away along with zero and
        // negative factors. The entity then stays as it was.
        if (!(factor > 0.0) || !std::isfinite(factor)) return;
        transform = QELtransf::scaling(factor);
        break;
    }
    }
    api_transform_entity(entity, transform);
}

// Expects an entity from owned_, since erasing at end() is undefined. The model's list is searched
// by owner while the entity is still alive, so that step comes before the kernel call.
void RandomModel::Delete(ENTITY* entity) {
    RemoveFromModel(entity);
    owned_.erase(std::find(owned_.begin(), owned_.end(), entity));
    Require(api_del_entity(entity).ok(), "api_del_entity refused a live top-level entity");
}

// Switches between listed and not listed. An entity taken out stays in owned_ and can be put back
// by a later edit, which appends it to listedByEdits_ again.
void RandomModel::ChangeListing(ENTITY* entity) {
    if (part_) {
        if (entity->part() == part_.get()) {
            part_->remove(entity);
        } else {
            part_->add(entity);
            listedByEdits_.push_back(entity);
        }
        return;
    }
    // A host's list may hold faces, edges and vertices of bodies too.
    ENTITY* listed = PickPart(entity);
    if (list_.lookup(listed) >= 0) {
        list_.remove(listed);
    } else {
        list_.add(listed);
        listedByEdits_.push_back(listed);
    }
}

// Leaves listedByEdits_ alone, because entities added before the first pass also come through
// here; Edit and ChangeListing do that recording.
void RandomModel::AddToModel(ENTITY* entity) {
    if (part_) {
        part_->add(entity);
    } else {
        list_.add(entity);
    }
}

// Compares owners rather than the entries themselves, because ChangeListing may have listed faces,
// edges or vertices of the entity. Left in the list, they would point at deleted topology.
void RandomModel::RemoveFromModel(ENTITY* entity) {
    if (part_) return; // deleting takes it out of its part
    std::vector<ENTITY*> gone;
    list_.init();
    for (ENTITY* listed = list_.next(); listed != nullptr; listed = list_.next()) {
        if (get_owner(listed) == entity) gone.push_back(listed);
    }
    // Removal waits until the walk has ended, so the list does not change under its own cursor.
    for (ENTITY* listed : gone)
        list_.remove(listed);
}

void RandomModel::Edit() {
    // Picked before the action, and so read from the bytes even for actions that do not use it.
    ENTITY* entity = PickOwned();
    switch (bytes_.Pick(6)) {
    case 0: {
        const std::size_t before = owned_.size();
        AddEntity();
        // AddEntity reports nothing back; a larger owned_ is the sign that the entity was made and
        // is the last one.
        if (owned_.size() > before) listedByEdits_.push_back(owned_.back());
        break;
    }
    case 1:
        if (entity != nullptr) Delete(entity);
        break;
    case 2:
    case 3:
        if (entity != nullptr) Change(entity);
        break;
    case 4:
        if (entity != nullptr) ChangeListing(entity);
        break;
    default: {
        // The name, when the flag asks for one, is given before the state is noted. Both calls go
        // to the model's own stream.
        if (bytes_.Flag()) api_name_state("edit", Stream());
        DELTA_STATE* closed = nullptr;
        api_note_state(closed, Stream());
        break;
    }
    }
}

// A list source has no modified flag, so for it this and MarkModified do nothing.
void RandomModel::PassSeen() {
    if (part_) part_->clear_modified();
}

void RandomModel::MarkModified() {
    if (part_) part_->set_modified(true);
}

} // namespace QuorVizFuzz
