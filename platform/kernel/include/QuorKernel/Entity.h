#pragma once
#include "Children.h"
#include "Memory.h"
#include <atomic>

/// The base of every model entity. Entities live in a history stream (the default one when
/// they are made); every change to them is posted there as a bulletin. Entities are made and
/// deleted through the `api_` functions, never with `delete`: the stream owns them. A deleted
/// entity stays readable (its pointer is valid and its `is_...` tests still answer) until its
/// history stream is deleted, because bulletins name it; an entity made while there was no
/// default stream is freed as soon as it is deleted. Not thread-safe: one thread changes a
/// model at a time; reading an unchanging model from several threads is safe.

class HISTORY_STREAM;
class ATTRIB;
class PART;

enum QuorEntityType : int {
    QUOR_BODY_TYPE = 1,
    QUOR_LUMP_TYPE,
    QUOR_SHELL_TYPE,
    QUOR_FACE_TYPE,
    QUOR_LOOP_TYPE,
    QUOR_COEDGE_TYPE,
    QUOR_EDGE_TYPE,
    QUOR_VERTEX_TYPE,
    QUOR_APOINT_TYPE,
    QUOR_WIRE_TYPE,
    QUOR_SURFACE_TYPE,
    QUOR_CURVE_TYPE,
    QUOR_PCURVE_TYPE,
    QUOR_WCS_TYPE,
    QUOR_FACET_BODY_TYPE,
    QUOR_COLLECTION_TYPE,
    QUOR_GROUP_TYPE,
    QUOR_ATTRIB_TYPE
};

class ENTITY : public QUOR_OBJECT {
public:
    ~ENTITY() override;
    ENTITY(const ENTITY&) = delete;
    ENTITY& operator=(const ENTITY&) = delete;

    virtual QuorEntityType entity_type() const = 0;
    /// A short readable name of the kind ("face", "integer attribute", ...); static text.
    virtual const char* type_name() const = 0;

    /// The stream the entity was made in; null when there was no default stream.
    HISTORY_STREAM* history() const { return stream_; }
    /// The entity that directly owns this one (a face's shell, an attribute's entity), or null.
    ENTITY* owner() const { return owner_; }
    /// Attributes attached to this entity, in the order they were added.
    quor_children<ATTRIB> attributes() const;
    bool is_deleted() const { return deleted_; }
    /// The part holding this entity as a top-level entity, or null.
    PART* part() const { return part_; }

    // Kernel-internal bookkeeping (used by the kernel's own sources; hosts do not call these).
    /// -1 until first requested. Read without a lock: an id is given once, and its store comes
    /// after the entity's entry in the stream's id table.
    int kernel_id() const { return kernel_id_.load(std::memory_order_acquire); }
    void set_kernel_id(int id) { kernel_id_.store(id, std::memory_order_release); }
    void set_owner(ENTITY* o) { owner_ = o; }
    void set_part(PART* p) { part_ = p; }
    void mark_deleted() { deleted_ = true; }
    /// Posts a change bulletin for this entity (and marks its part modified).
    void backup();

protected:
    ENTITY(); ///< joins the default history stream and posts a create bulletin

private:
    friend struct quor_kernel_access;
    friend class HISTORY_STREAM;
    HISTORY_STREAM* stream_ = nullptr;
    ENTITY* live_prev_ = nullptr; // the stream's list of its live entities
    ENTITY* live_next_ = nullptr;
    ENTITY* owner_ = nullptr;
    PART* part_ = nullptr;
    quor_record_room<16> entity_room_; // the attributes
    std::atomic<int> kernel_id_{-1};
    bool deleted_ = false;
};

/// Type tests; null gives false.
bool is_BODY(const ENTITY* e);
bool is_wire_body(const ENTITY* e); ///< a BODY with wires and no faces
bool is_LUMP(const ENTITY* e);
bool is_SHELL(const ENTITY* e);
bool is_FACE(const ENTITY* e);
bool is_LOOP(const ENTITY* e);
bool is_COEDGE(const ENTITY* e);
bool is_EDGE(const ENTITY* e);
bool is_VERTEX(const ENTITY* e);
bool is_APOINT(const ENTITY* e);
bool is_WIRE(const ENTITY* e);
bool is_SURFACE(const ENTITY* e);
bool is_CURVE(const ENTITY* e);
bool is_PCURVE(const ENTITY* e);
bool is_WCS(const ENTITY* e);
bool is_FACET_BODY(const ENTITY* e);
bool is_QELCOLLECTION(const ENTITY* e);
bool is_QELGROUP(const ENTITY* e);
bool is_ATTRIB(const ENTITY* e);

class QELtransf;
/// The top-level owner: follows `owner()` up; an entity without owner is its own.
ENTITY* get_owner(ENTITY* e);
/// The transform of the top-level owner when it is a BODY or FACET_BODY, otherwise identity.
QELtransf get_owner_transf(ENTITY* e);
