#pragma once
#include "ModelData.h"
#include <QuorKernel/EntityList.h>
#include <QuorKernel/Part.h>
#include <QuorViz/HistoryStreamGuard.h>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class DELTA_STATE;
class ENTITY;
class HISTORY_STREAM;

namespace QuorVizTool {

/// The kernel model of a model file, held the way a host holds one: in a history stream of
/// its own (the default stream of the thread that made it while the model lives), as a PART
/// or as an entity list. Building notes a delta state named "load"; every edit operation is
/// one noted state of its own. The model owns its stream and the entities in it, and deletes
/// them when it ends.
/// Models must end in the reverse order of their making, on the thread that made them (each
/// installs its stream as that thread's default). Not thread-safe.
class KernelModel {
public:
    /// Builds every entity of `data`, and checks that every entity the edit script adds can
    /// be built too (in a scratch stream), so that all bad input is found before a pass runs.
    /// Throws InputError.
    explicit KernelModel(const ModelData& data);
    KernelModel(const KernelModel&) = delete;
    KernelModel& operator=(const KernelModel&) = delete;

    ModelSource Source() const { return source_; }
    /// The PART (source "part"), or null.
    PART* Part() const { return part_.get(); }
    /// The entity list (source "list"), or null.
    ENTITY_LIST* List() { return source_ == ModelSource::List ? &list_ : nullptr; }
    HISTORY_STREAM* Stream() const { return history_.GetCurrent(); }
    /// The active state of the model's stream.
    DELTA_STATE* ActiveState() const;
    /// Frees the states older than `keep` (a state of this model), with their bulletins: what
    /// they record has been read.
    void DropHistoryBefore(DELTA_STATE* keep);

    /// The live entity of a name, or null.
    ENTITY* Find(const std::string& name) const;
    /// The JSON pointer of the edit operation that deleted the entity of `name` (and no later
    /// one made again), or null.
    const std::string* DeletedBy(const std::string& name) const;
    /// The live top-level entity whose scene tag is `tag`, or null.
    ENTITY* FindTag(std::uint64_t tag) const;
    /// Live named entities by name.
    const std::map<std::string, ENTITY*>& Names() const { return names_; }
    /// Live top-level bodies by the number of their shape: bodies of one number were built
    /// from the same geometry (ShapeKey) and differ only by their transforms.
    const std::map<ENTITY*, std::uint64_t>& Shapes() const { return shapes_; }
    /// Records that the live top-level body `body` was built from the geometry that `key`
    /// names (bodies of equal keys are copies of one shape: ShapeKey for model file entities,
    /// a placed leaf's for a CAD assembly); an empty key records nothing.
    void NoteShape(ENTITY* body, const std::string& key);

    /// Applies one edit step, noting a delta state after each operation. Names are those the
    /// loader checked; a kernel failure throws KernelRefusal.
    void ApplyStep(const EditStep& step, int stepNumber);

private:
    /// Makes the top-level entity of `data` (the bodies of a CAD file: one per solid) and
    /// puts it into the part or list.
    std::vector<ENTITY*> Build(const EntityData& data);
    /// Puts one made entity into the part or list, under `name` when it has one.
    void Keep(ENTITY* entity, const std::string& name);
    void AddMembers(ENTITY* collection, const EntityData& data);
    void Apply(const EditOp& op);
    /// Builds the entity of an add operation. Its tag must be no other live entity's: the load
    /// checked explicit ids against the tags it could know, but an entity without an id gets
    /// its kernel id (and so its tag) only now. Throws InputError on a clash.
    void Add(const EditOp& op);
    /// Throws InputError, at the operation's entity, when `tag` is taken (see steppedTags_).
    void RefuseTakenTag(std::uint64_t tag, const EditOp& op) const;
    void NoteState(const std::string& name);

    std::string file_;
    ModelSource source_;
    /// Owns the stream: when the model ends (also when building fails half-way) the stream
    /// goes, and with it every entity made in it. Deleting them one by one first would only
    /// record each deletion in a history about to go.
    QuorViz::HistoryStreamGuard history_;
    std::unique_ptr<PART> part_;
    ENTITY_LIST list_;  ///< the list source's entities
    ENTITY_LIST owned_; ///< every live top-level entity made here
    std::map<std::string, ENTITY*> names_;
    std::map<ENTITY*, std::uint64_t> shapes_;
    std::map<std::string, std::uint64_t> shapeNumbers_; ///< by ShapeKey
    std::map<std::string, std::string> deleted_;        ///< name -> the operation that deleted it
    /// The tags an added entity may clash with: live explicit ids, and the tags of entities
    /// without an id that edit steps added (those made at load are checked at load).
    std::map<std::uint64_t, std::string> steppedTags_;
};

} // namespace QuorVizTool
