#pragma once
#include "FuzzBytes.h"
#include <QuorKernel/EntityList.h>
#include <QuorKernel/Part.h>
#include <QuorViz/HistoryStreamGuard.h>
#include <memory>
#include <set>
#include <vector>

class ENTITY;
class HISTORY_STREAM;

namespace QuorVizFuzz {

/// A kernel model made and changed as fuzz bytes decide, held the way a host holds one: in a
/// history stream of its own (the kernel's default while the model lives), as a PART or as an
/// ENTITY_LIST. Bytes pick the kinds, sizes (edge values included, which the kernel may
/// refuse), colours, transparency, the attributes that steer rendering (show, group type,
/// unbounded plane, id), transforms and the edits between passes. The model owns every
/// top-level entity it made, in the model or not, and deletes them, and its stream, at its end.
/// Not thread-safe.
class RandomModel {
public:
    RandomModel(FuzzBytes& bytes, bool partSource);
    ~RandomModel();
    RandomModel(const RandomModel&) = delete;
    RandomModel& operator=(const RandomModel&) = delete;

    /// Makes an entity of a kind the bytes pick, with attributes, and adds it to the model.
    /// Nothing is added when the kernel refuses it or the model is full.
    void AddEntity();
    /// One change a host makes between passes.
    void Edit();
    /// The host's side of change tracking after a pass: clears the PART's modified flag.
    void PassSeen();
    /// Marks the PART modified, so that a fresh renderer renders it even when empty.
    void MarkModified();

    PART* Part() const { return part_.get(); }
    /// The entity list (list source), or null.
    ENTITY_LIST* List() { return part_ ? nullptr : &list_; }
    HISTORY_STREAM* Stream() const { return history_.GetCurrent(); }
    /// The entities that edits put into the model (made, or listed again), in order: in an
    /// incremental pass their nodes go after the others.
    const std::vector<ENTITY*>& ListedByEdits() const { return listedByEdits_; }
    /// False once two entities may share a tag: an id attribute value given twice, or one
    /// small enough to meet the tag an entity gets from its kernel id.
    bool TagsUnique() const { return tagsUnique_; }

private:
    ENTITY* Make();
    ENTITY* MakeGroup(bool collection);
    void Decorate(ENTITY* entity);
    void Change(ENTITY* entity);
    /// A live top-level entity, or null when there is none.
    ENTITY* PickOwned();
    /// `entity` itself or one of its faces, edges or vertices.
    ENTITY* PickPart(ENTITY* entity);
    void SetId(ENTITY* entity);
    void Transform(ENTITY* entity);
    void Delete(ENTITY* entity);
    void ChangeListing(ENTITY* entity);
    void AddToModel(ENTITY* entity);
    void RemoveFromModel(ENTITY* entity);

    FuzzBytes& bytes_;
    QuorViz::HistoryStreamGuard history_;
    std::unique_ptr<PART> part_; ///< the part source, or null
    ENTITY_LIST list_;           ///< the list source
    std::vector<ENTITY*> owned_; ///< live top-level entities, in making order
    std::vector<ENTITY*> listedByEdits_;
    std::set<unsigned> ids_;
    bool tagsUnique_ = true;
};

} // namespace QuorVizFuzz
