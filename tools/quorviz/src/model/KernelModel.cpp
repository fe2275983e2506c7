/*
 * Turns loaded model data into live kernel entities and replays the edit script on them, keeping
 * the lookups by name, shape and tag in step. The constructor builds the entities, fills the
 * collections, checks tags and the entities still to be added, and ends by noting the "load"
 * state. ApplyStep then runs its operations in order, and each one that succeeds is noted as a
 * state too. Build and Keep serve both the load and later add operations, so names and shapes are
 * recorded one way for both. The stream guard must be in place before anything is built.
 */
#include "KernelModel.h"
#include "CadBodies.h"
#include "EntityBuilder.h"
#include "InputError.h"
#include "JsonDocument.h"
#include "ShapeKey.h"
#include <QuorKernel/QuorKernel.h>
#include <QuorViz/EntityTag.h>
#include <stdexcept>

namespace QuorVizTool {

namespace {

/// Builds `data` in a stream of its own and throws it away: the kernel's verdict on an entity
/// that the edit script adds later. Collections are left out: their members live in the model.
void CheckBuildable(const EntityData& data, const std::string& file) {
    if (data.kind == EntityKind::Collection) return;
    // Declared before any building, so that the trial entities go into this stream and not into
    // the model's.
    QuorViz::HistoryStreamGuard scratch;
    scratch.SetOwnership(true);
    if (data.kind == EntityKind::Cad) {
        for (const NamedBody& body : BuildCadBodies(data, file))
            api_del_entity(body.body);
        return;
    }
    ENTITY* entity = BuildEntity(data, file);
    api_del_entity(entity);
}

/// Gives every entity of the model without an id attribute its kernel id now, in model order,
/// so that its tag (kernel id + 1) is fixed before a pass, and refuses an explicit id, of an
/// entity made now or added later, that equals such a tag: the scene would show both
/// entities by it, and picking would answer for either.
void CheckTags(const ModelData& data, const std::vector<std::vector<ENTITY*>>& made) {
    // `made` runs parallel to `data.entities`, one inner list per entry. As an example, an entity
    // without an id whose kernel id is 6 has tag 7, so an entity with the explicit id 7 is
    // refused.
    std::map<std::uint64_t, const EntityData*> tags;
    for (std::size_t i = 0; i < made.size(); ++i) {
        if (data.entities[i].id) continue;
        for (ENTITY* entity : made[i])
            tags.emplace(QuorViz::entityTag(entity), &data.entities[i]);
    }
    const auto check = [&](const EntityData& entity) {
        if (!entity.id) return;
        const auto found = tags.find(*entity.id);
        if (found == tags.end()) return;
        throw InputError::AtPath(data.file, JsonPointerChild(entity.path, "id"),
                                 "id " + std::to_string(*entity.id) + " is also the tag of " +
                                     DescribeEntity(*found->second) + ", which has no id (its kernel id + 1)");
    };
    for (const EntityData& entity : data.entities)
        check(entity);
    for (const EditStep& step : data.edits) {
        for (const EditOp& op : step) {
            if (op.kind == EditKind::Add) check(*op.entity);
        }
    }
}

} // namespace

KernelModel::KernelModel(const ModelData& data) : file_(data.file), source_(data.source) {
    history_.SetOwnership(true);
    part_ = std::make_unique<PART>(history_.GetCurrent());
    // Members are filled in once everything exists: a collection may name entities listed after it.
    std::vector<std::vector<ENTITY*>> made;
    for (const EntityData& entity : data.entities)
        made.push_back(Build(entity));
    for (std::size_t i = 0; i < made.size(); ++i)
        AddMembers(made[i].front(), data.entities[i]);
    CheckTags(data, made);
    for (const EditStep& step : data.edits) {
        for (const EditOp& op : step) {
            if (op.kind == EditKind::Add) CheckBuildable(*op.entity, file_);
        }
    }
    // Noted last, so that the entities and the collection members are all part of this one state.
    NoteState("load");
}

ENTITY* KernelModel::Find(const std::string& name) const {
    const auto found = names_.find(name);
    return found == names_.end() ? nullptr : found->second;
}

// The entry goes away when Keep reuses the name, so the returned pointer must not be held across
// an add operation.
const std::string* KernelModel::DeletedBy(const std::string& name) const {
    const auto found = deleted_.find(name);
    return found == deleted_.end() ? nullptr : &found->second;
}

ENTITY* KernelModel::FindTag(std::uint64_t tag) const {
    for (int i = 0; i < owned_.count(); ++i) {
        ENTITY* entity = owned_[i];
        if (entity && QuorViz::entityTag(entity) == tag) return entity;
    }
    return nullptr;
}

// Numbers start at 1 and a known key keeps its number, because emplace leaves an existing entry
// alone: keys A, B, A give 1, 2, 1. Deleting a body does not remove its key, so a later copy of
// the same shape gets the same number again.
void KernelModel::NoteShape(ENTITY* body, const std::string& key) {
    if (!key.empty()) shapes_[body] = shapeNumbers_.emplace(key, shapeNumbers_.size() + 1).first->second;
}

void KernelModel::AddMembers(ENTITY* collection, const EntityData& data) {
    AddCollectionMembers(collection, data, [this](const std::string& name) { return Find(name); });
}

// Callers take front() of the result as the entity to give members to, so it must hold at least
// one.
std::vector<ENTITY*> KernelModel::Build(const EntityData& data) {
    std::vector<ENTITY*> made;
    if (data.kind == EntityKind::Cad) {
        for (const NamedBody& body : BuildCadBodies(data, file_)) {
            Keep(body.body, body.name);
            NoteShape(body.body, body.shapeKey);
            made.push_back(body.body);
        }
        return made;
    }
    made.push_back(BuildEntity(data, file_));
    Keep(made.front(), data.name);
    NoteShape(made.front(), ShapeKey(data));
    // Recorded at load as well as for add operations, so that an entity added later without an id
    // can be checked against it.
    if (data.id) steppedTags_[*data.id] = DescribeEntity(data);
    return made;
}

void KernelModel::Keep(ENTITY* entity, const std::string& name) {
    owned_.add(entity);
    if (source_ == ModelSource::Part) {
        part_->add(entity);
    } else {
        list_.add(entity);
    }
    // A name in use again is no longer a deleted one, so its record in deleted_ goes.
    if (!name.empty()) {
        names_[name] = entity;
        deleted_.erase(name);
    }
}

void KernelModel::RefuseTakenTag(std::uint64_t tag, const EditOp& op) const {
    const auto taken = steppedTags_.find(tag);
    if (taken == steppedTags_.end()) return;
    const std::string& other = taken->second;
    // An explicit id is reported at the "id" field. A clash of a tag that came from the kernel has
    // no such field to point to, so it is reported at the entity, with the advice to give one.
    if (op.entity->id)
        throw InputError::AtPath(file_, JsonPointerChild(JsonPointerChild(op.path, "entity"), "id"),
                                 "id " + std::to_string(tag) + " is also the tag of " + other +
                                     ", which has no id (its kernel id + 1)");
    throw InputError::AtPath(file_, JsonPointerChild(op.path, "entity"),
                             "its tag (its kernel id + 1, given only now) is " + std::to_string(tag) + ", the id of " +
                                 other + ": give it an id of its own");
}

void KernelModel::Add(const EditOp& op) {
    const EntityData& data = *op.entity;
    // Must come before Build, which records the explicit id itself: checked afterwards, the entity
    // would clash with its own entry.
    if (data.id) RefuseTakenTag(*data.id, op);
    const std::vector<ENTITY*> added = Build(data);
    if (!data.id) {
        // Without an id the tag is known only once the entity exists. Each tag is recorded right
        // after its check, so the bodies of one CAD file are also checked against each other.
        for (ENTITY* entity : added) {
            const std::uint64_t tag = QuorViz::entityTag(entity);
            RefuseTakenTag(tag, op);
            steppedTags_[tag] = DescribeEntity(data);
        }
    }
    AddMembers(added.front(), data);
}

void KernelModel::Apply(const EditOp& op) {
    // Handled first because an add operation has no existing target to look up.
    if (op.kind == EditKind::Add) return Add(op);
    ENTITY* target = Find(op.target);
    if (!target) throw KernelRefusal("no entity named " + Quoted(op.target));
    switch (op.kind) {
    case EditKind::Color:
        return SetEntityColor(target, op.color);
    case EditKind::Transparency:
        return SetEntityTransparency(target, op.transparency);
    case EditKind::Show:
        return SetEntityShow(target, op.show);
    case EditKind::Move:
        return MoveEntity(target, op.move);
    case EditKind::Delete: {
        // All records are dropped while the entity still exists, since its tag is read from it.
        // They stay dropped if the kernel then refuses the deletion. Erasing the tag lets a later
        // add operation use it again.
        list_.remove(target);
        owned_.remove(target);
        names_.erase(op.target);
        shapes_.erase(target);
        deleted_[op.target] = op.path;
        steppedTags_.erase(QuorViz::entityTag(target));
        const outcome result = api_del_entity(target);
        if (!result.ok())
            throw KernelRefusal(std::string("the kernel cannot delete it: ") + find_err_mess(result.error_number()));
        return;
    }
    case EditKind::Add:
        return;
    }
}

// The second operation of step 3 is noted as "edit 3.2". When an operation throws, no state is
// noted for it and the rest of the step does not run.
void KernelModel::ApplyStep(const EditStep& step, int stepNumber) {
    for (std::size_t i = 0; i < step.size(); ++i) {
        Apply(step[i]);
        NoteState("edit " + std::to_string(stepNumber) + "." + std::to_string(i + 1));
    }
}

DELTA_STATE* KernelModel::ActiveState() const {
    DELTA_STATE* state = nullptr;
    api_get_active_state(state, history_.GetCurrent());
    return state;
}

// A failure here is a std::logic_error and not a KernelRefusal: no edit operation of the model
// file is to blame for it.
void KernelModel::DropHistoryBefore(DELTA_STATE* keep) {
    const outcome result = api_prune_history(keep, history_.GetCurrent());
    if (!result.ok())
        throw std::logic_error(std::string("pruning the history: ") + find_err_mess(result.error_number()));
}

// The name is set first and the state noted after it, so that the changes since the previous note
// are found under `name`.
void KernelModel::NoteState(const std::string& name) {
    api_name_state(name.c_str(), history_.GetCurrent());
    DELTA_STATE* closed = nullptr;
    api_note_state(closed, history_.GetCurrent());
}

} // namespace QuorVizTool
