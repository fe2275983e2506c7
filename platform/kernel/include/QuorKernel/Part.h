#pragma once
#include "EntityList.h"

class HISTORY_STREAM;
class ENTITY;

/// A model container holding top-level entities (not owned: deleting the part leaves them, and
/// an entity that is deleted leaves the part). Its modified flag is set by every change to
/// its entities (or their sub-entities and attributes) and by adding or removing entities;
/// the host clears it. Not an ENTITY. Not thread-safe: one thread changes it at a time.
class PART {
public:
    /// A part whose entities live in `stream`; null means the default stream at construction.
    /// Not owned: the stream must outlive every call of `history_stream()`.
    explicit PART(HISTORY_STREAM* stream = nullptr);
    ~PART(); ///< releases the entities from the part; does not delete them
    PART(const PART&) = delete;
    PART& operator=(const PART&) = delete;

    HISTORY_STREAM* history_stream() const { return stream_; }
    int is_modified() const { return modified_ ? 1 : 0; }
    void set_modified(bool m) { modified_ = m; }
    void clear_modified() { modified_ = false; }
    /// Adds a top-level entity (one without owner) after the others, sets the modified flag and
    /// posts a creation bulletin of the entity in its stream (it came into this part's model);
    /// an entity of another part moves here. Null, owned, deleted or already held entities are
    /// ignored.
    void add(ENTITY* e);
    /// Removes an entity from the part (it is not deleted), sets the modified flag and posts a
    /// deletion bulletin of the entity in its stream (it left this part's model; a deletion
    /// already posted for it in the active state stands for both); an entity the part does not
    /// hold is ignored. Amortised constant time.
    void remove(ENTITY* e);
    /// Appends the part's entities to `out` in the order they were added. `flag` is accepted
    /// for compatibility (0: top-level entities only).
    void collect_entities(ENTITY_LIST& out, int flag = 0) const;
    int entity_count() const { return entities_.iteration_count(); }

private:
    HISTORY_STREAM* stream_;
    ENTITY_LIST entities_;
    bool modified_ = false;
};
