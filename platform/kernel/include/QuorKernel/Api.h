#pragma once
#include "Errors.h"
#include "Values.h"

/// The kernel's API. Every call returns an `outcome`: ok, or the error number of what went
/// wrong (QUOR_NULL_ENTITY for a null entity, QUOR_DELETED_ENTITY for a deleted one where the
/// call needs a live one, QUOR_WRONG_TYPE, QUOR_BAD_ARGUMENT, ...). Out-arguments are written
/// only on success unless stated. These calls throw nothing but std::bad_alloc and the
/// quor_exception of a fault armed to throw: each call is a fault point named after the
/// function (Faults.h). `QUOR_OPTIONS` are accepted for compatibility and may be null.
///
/// Threads: one thread at a time builds, changes or facets models and asks for kernel ids
/// (entities post to their shared history stream); read-only calls (topology, boxes, attribute
/// and colour lookups) may run on several threads while no thread changes the model. The
/// default-stream and mesh-manager slots are thread-safe.

class ENTITY;
class ENTITY_LIST;
class EDGE;
class AF_POINT;
class HISTORY_STREAM;
class DELTA_STATE;
class MESH_MANAGER;
class facet_options;
class rgb_color;
class ATTRIB_GEN_NAME;
class QUOR_OPTIONS;
class QELbox_options;

/// Topology queries: the faces, edges or vertices that `e` bounds, is bounded by, or uses,
/// each once, in the order of the structure, appended to `out` (what `out` holds already is
/// kept and not repeated). Works on bodies, lumps, shells, faces, loops, coedges, edges,
/// vertices, points, wires, and on SURFACE, CURVE and PCURVE entities (the topology that uses
/// them); other entities give nothing. A deleted entity answers with the topology it had.
/// QUOR_NULL_ENTITY for null. `pattern` 0 lists every entity of the kind, the only pattern
/// this kernel knows: any other gives QUOR_BAD_ARGUMENT and lists nothing.
outcome api_get_faces(ENTITY* e, ENTITY_LIST& out, int pattern = 0, QUOR_OPTIONS* ao = nullptr);
outcome api_get_edges(ENTITY* e, ENTITY_LIST& out, int pattern = 0, QUOR_OPTIONS* ao = nullptr);
outcome api_get_vertices(ENTITY* e, ENTITY_LIST& out, int pattern = 0, QUOR_OPTIONS* ao = nullptr);

/// Box of `e` in model coordinates (owner transform applied): `low` and `high` corners, exact
/// for the analytic geometry. QUOR_WRONG_TYPE for entities without geometry (collections,
/// groups, attributes); an entity with geometry but nothing in it (a facet body without
/// faces) gives the zero box. `bo` is accepted for compatibility and may be null.
outcome api_get_entity_box(ENTITY* e, QELposition& low, QELposition& high, QELbox_options* bo = nullptr,
                           QUOR_OPTIONS* ao = nullptr);

/// The kernel id of `e`: given on first request, unique in the process, never reused, and
/// derived data (posts nothing, leaves the part's modified flag alone).
outcome api_get_entity_id(ENTITY* e, int& id);
/// The live entity of kernel id `id` in `stream` (null: the default stream); succeeds with `e`
/// null when there is none (unknown id, deleted entity, another stream). QUOR_NO_HISTORY when
/// `stream` is null and there is no default stream.
outcome api_get_entity_from_id(int id, ENTITY*& e, HISTORY_STREAM* stream = nullptr);

// Attributes. An attribute is owned by its entity and deleted with it (Attributes.h); the
// pointers these calls give stay readable until the attribute's stream is deleted.
/// The first generic named attribute `name` on `e` (presence-only, integer or real); fails
/// with QUOR_NO_SUCH_ENTITY when absent and QUOR_BAD_ARGUMENT for a null name.
outcome api_find_named_attribute(ENTITY* e, const char* name, ATTRIB_GEN_NAME*& attrib, QUOR_OPTIONS* ao = nullptr);
/// The entity's own colour: `found` 1 and `color` set when it has one, `found` 0 and `color`
/// untouched when not. `inherit` nonzero also looks at the owners, nearest first.
outcome api_rh_get_entity_rgb(ENTITY* e, rgb_color& color, int inherit, int& found);

// History. Calls that take a `stream` use the default stream for null and fail with
// QUOR_NO_HISTORY when there is none. States belong to their stream and live as long as it.
/// The active state of `stream`.
outcome api_get_active_state(DELTA_STATE*& state, HISTORY_STREAM* stream = nullptr);
/// The calling thread's default stream, in which the entities it makes go; null when it set
/// none. Each thread has its own default: until a thread sets one, it is a stream the kernel
/// makes at first use, the same for every thread.
outcome api_get_default_history(HISTORY_STREAM*& stream);
/// Makes `stream` the calling thread's default (null allowed: no default; entities made then
/// have no stream, post nothing and are freed as soon as they are deleted). Other threads keep
/// theirs. Not owned.
outcome api_set_default_history(HISTORY_STREAM* stream);
/// A new, empty stream with one active state. The caller owns it and gives it back with
/// api_delete_history.
outcome api_create_history(HISTORY_STREAM*& stream);
/// Deletes `stream`, its states and the deleted entities it kept; entities still alive in it
/// are deleted first (as by api_del_entity, so they leave their parts and collections).
/// QUOR_NO_HISTORY for null, QUOR_BAD_ARGUMENT for a stream that is any thread's default and
/// for the stream threads start with. A PART made
/// on the stream must not ask for its `history_stream()` afterwards.
outcome api_delete_history(HISTORY_STREAM* stream);
/// Closes the active state of `stream` into `state` and opens a new one whose partner it is.
/// With `delete_if_empty` nonzero an active state without changes stays open and `state` is null.
outcome api_note_state(DELTA_STATE*& state, HISTORY_STREAM* stream = nullptr, int delete_if_empty = 0);
/// Frees the states of `stream` older than `keep_from`, with their bulletins: a host that has
/// read the changes up to `keep_from` (a renderer that last saw it) gives back what only those
/// older states held. `keep_from` becomes the oldest state and has no partner; pointers to the
/// freed states are dangling. Deleted entities stay readable until the stream goes.
/// QUOR_BAD_ARGUMENT when `keep_from` is null or not a state of the stream.
outcome api_prune_history(DELTA_STATE* keep_from, HISTORY_STREAM* stream = nullptr);

// Faceting. Facets are derived data: attaching or deleting them posts nothing and leaves a
// part's modified flag alone. They live in the entity's local frame (see Faceting.h).
/// Facets a body, lump, shell, face (a free face too) or edge, wires included: attaches a mesh
/// to each face (GetSequentialMesh) and a chain to each edge (AF_POINT::find), replacing what
/// was there; chains are watertight (every chain point is a mesh node of each adjacent face).
/// Null options: the visualization defaults. QUOR_WRONG_TYPE for other entities,
/// QUOR_BAD_ARGUMENT for unusable tolerances, QUOR_FACET_FAILED when a face cannot be meshed
/// to them; a failed call leaves every face and edge as it was. Announces each meshed face to
/// the installed mesh manager.
outcome api_facet_entity(ENTITY* e, facet_options* fo = nullptr, QUOR_OPTIONS* ao = nullptr);
/// Frees the facets that faceting attached to `e` and everything under it (the entities
/// api_facet_entity takes). `flag` 1: the faces' meshes and the edges' chains; 0: the faces'
/// meshes only, the chains stay. QUOR_BAD_ARGUMENT for any other flag, with nothing freed.
outcome api_delete_entity_facets(ENTITY* e, int flag = 1, QUOR_OPTIONS* ao = nullptr);
/// A temporary chain of `npts` points along `edge`, start to end, in its local frame: no chord
/// deviates from the curve by more than `tol` (> 0), no chord turns from the next by more than
/// `angle` degrees, and none is longer than `max_len` (`angle` and `max_len` 0: no limit).
/// The caller owns the chain and frees it with api_delete_all_AF_POINTs; the edge's stored
/// chain is untouched. QUOR_BAD_ARGUMENT for a limit that is negative or not finite,
/// QUOR_WRONG_TYPE for an entity that is no edge, QUOR_FACET_FAILED for a curve the kernel
/// cannot cut or would need more than 2^20 segments for.
outcome api_facet_edge(EDGE* edge, double tol, double angle, double max_len, int& npts, AF_POINT*& head,
                       QUOR_OPTIONS* ao = nullptr);
/// Frees a chain that api_facet_edge gave, from `head` on (null: nothing). Never pass a chain
/// stored on an edge: the edge owns that one.
outcome api_delete_all_AF_POINTs(AF_POINT* head, QUOR_OPTIONS* ao = nullptr);
/// The calling thread's installed mesh manager, null when none.
outcome api_get_mesh_manager(MESH_MANAGER*& mm, QUOR_OPTIONS* ao = nullptr);
/// Installs `mm` as the calling thread's mesh manager (null: none); other threads keep theirs.
/// Not owned: the caller keeps it alive while it is installed (an INDEXED_MESH_MANAGER
/// uninstalls itself from every thread when destroyed).
outcome api_set_mesh_manager(MESH_MANAGER* mm, QUOR_OPTIONS* ao = nullptr);
