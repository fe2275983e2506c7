#pragma once
#include "CachedBox.h"
#include "InlineVector.h"
#include "MemberSet.h"
#include "MemorySpan.h"
#include "QuorKernel/Topology.h"

#include <new>

/// What the kernel keeps in the rooms of its entities (quor_record_room), and its ways to them.
/// An entity's constructor places its record in its room and its destructor ends it.

using EntityAttributes = quor_inline_vector<ATTRIB*, 1>;
using VertexEdges = quor_inline_vector<EDGE*, 3>;
using EdgeCoedges = quor_inline_vector<COEDGE*, 2>;
using LoopCoedges = quor_inline_vector<COEDGE*, 4>;
using FaceLoops = quor_inline_vector<LOOP*, 1>;
using ShellFaces = quor_inline_vector<FACE*, 6>;
using LumpShells = quor_inline_vector<SHELL*, 1>;
using WireCoedges = quor_inline_vector<COEDGE*, 2>;

/// A body's children and what it keeps of its last boxing and faceting.
struct BodyRecord {
    quor_inline_vector<LUMP*, 1> lumps;
    quor_inline_vector<WIRE*, 1> wires;
    /// The exact box in the local frame and placed by the transform, each kept from its first
    /// request until the body or anything under it changes.
    quor_cached_box local_box;
    quor_cached_box placed_box;
    /// Where the body's objects lay when it was last faceted (a hint).
    quor_memory_span footprint;
};

struct quor_kernel_access {
    template <class Entity> static auto& entity_room(Entity& e) { return e.entity_room_; }
    template <class Entity> static auto& room(Entity& e) { return e.room_; }
};

namespace quor_records {

template <class Record, std::size_t Bytes> Record& in(quor_record_room<Bytes>& room) {
    static_assert(sizeof(Record) <= Bytes && alignof(Record) <= 8, "the room holds the record");
    return *std::launder(reinterpret_cast<Record*>(room.bytes));
}
template <class Record, std::size_t Bytes> const Record& in(const quor_record_room<Bytes>& room) {
    return in<Record>(const_cast<quor_record_room<Bytes>&>(room));
}
template <class Record, std::size_t Bytes> void make(quor_record_room<Bytes>& room) {
    static_assert(sizeof(Record) <= Bytes && alignof(Record) <= 8, "the room holds the record");
    new (room.bytes) Record();
}
template <class Record, std::size_t Bytes> void end(quor_record_room<Bytes>& room) { in<Record>(room).~Record(); }

} // namespace quor_records

/// The record of an entity of type `Entity`, which keeps a `Record`.
template <class Record, class Entity> Record& record_of(Entity& e) {
    return quor_records::in<Record>(quor_kernel_access::room(e));
}
template <class Record, class Entity> const Record& record_of(const Entity& e) {
    return quor_records::in<Record>(quor_kernel_access::room(e));
}

inline const EntityAttributes& attributes_of(const ENTITY& e) {
    return quor_records::in<EntityAttributes>(quor_kernel_access::entity_room(e));
}
inline EntityAttributes& attributes_rw(ENTITY& e) {
    return quor_records::in<EntityAttributes>(quor_kernel_access::entity_room(e));
}

// Read access for the kernel's own walks; a view of the same lists is public.
inline const VertexEdges& edges_of(const VERTEX& v) { return record_of<VertexEdges>(v); }
inline const EdgeCoedges& coedges_of(const EDGE& e) { return record_of<EdgeCoedges>(e); }
inline const LoopCoedges& coedges_of(const LOOP& l) { return record_of<LoopCoedges>(l); }
inline const FaceLoops& loops_of(const FACE& f) { return record_of<FaceLoops>(f); }
inline const ShellFaces& faces_of(const SHELL& s) { return record_of<ShellFaces>(s); }
inline const LumpShells& shells_of(const LUMP& l) { return record_of<LumpShells>(l); }
inline const WireCoedges& coedges_of(const WIRE& w) { return record_of<WireCoedges>(w); }
inline const BodyRecord& record_of_body(const BODY& b) { return record_of<BodyRecord>(b); }
inline const quor_member_set& members_of(const QELCOLLECTION& c) { return record_of<quor_member_set>(c); }
inline const quor_member_set& members_of(const QELGROUP& g) { return record_of<quor_member_set>(g); }

// Change access. Handing out a list of what a body is made of may change the body's shape:
// the boxes it keeps go (the vertex's and edge's lists of their users do not shape anything).
inline VertexEdges& edges_rw(VERTEX& v) { return record_of<VertexEdges>(v); }
inline EdgeCoedges& coedges_rw(EDGE& e) { return record_of<EdgeCoedges>(e); }
LoopCoedges& coedges_rw(LOOP& l);
FaceLoops& loops_rw(FACE& f);
ShellFaces& faces_rw(SHELL& s);
LumpShells& shells_rw(LUMP& l);
WireCoedges& coedges_rw(WIRE& w);
quor_inline_vector<LUMP*, 1>& lumps_rw(BODY& b);
quor_inline_vector<WIRE*, 1>& wires_rw(BODY& b);
inline quor_member_set& members_rw(QELCOLLECTION& c) { return record_of<quor_member_set>(c); }
inline quor_member_set& members_rw(QELGROUP& g) { return record_of<quor_member_set>(g); }

/// The body's kept boxes and faceting footprint.
inline const quor_cached_box& local_box(const BODY& b) { return record_of_body(b).local_box; }
inline const quor_cached_box& placed_box(const BODY& b) { return record_of_body(b).placed_box; }
inline quor_memory_span& footprint(const BODY& b) {
    return const_cast<quor_memory_span&>(record_of_body(b).footprint); // a hint, kept by readers too
}
inline void forget_boxes(BODY& b) {
    BodyRecord& record = record_of<BodyRecord>(b);
    record.local_box.forget();
    record.placed_box.forget();
}
