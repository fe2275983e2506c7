#pragma once
#include "Errors.h"
#include "Values.h"

/// The kernel's API. Every call returns an `outcome`; out-arguments are written only on
/// success unless stated. `QUOR_OPTIONS` are accepted for compatibility and may be null.
/// Each call is a fault point (see Faults.h) named after the function.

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

// Topology queries: the faces, edges or vertices that `e` bounds, is bounded by, or uses,
// each once, in a stable order, appended to `out`. Works on bodies, lumps, shells, faces,
// loops, coedges, edges, vertices, points, wires, and on SURFACE, CURVE and PCURVE entities
// (the topology that uses them). `pattern` is accepted for compatibility (0).
outcome api_get_faces(ENTITY* e, ENTITY_LIST& out, int pattern = 0, QUOR_OPTIONS* ao = nullptr);
outcome api_get_edges(ENTITY* e, ENTITY_LIST& out, int pattern = 0, QUOR_OPTIONS* ao = nullptr);
outcome api_get_vertices(ENTITY* e, ENTITY_LIST& out, int pattern = 0, QUOR_OPTIONS* ao = nullptr);

/// Box of `e` in model coordinates (owner transform applied). Fails for entities without
/// geometry (collections, groups, attributes).
outcome api_get_entity_box(ENTITY* e, QELposition& low, QELposition& high, QELbox_options* bo = nullptr,
                           QUOR_OPTIONS* ao = nullptr);

// Ids: an entity gets its kernel id on first request (unique in the process, posts nothing).
outcome api_get_entity_id(ENTITY* e, int& id);
/// The entity of kernel id `id` in `stream` (null: the default stream); `e` null when none.
outcome api_get_entity_from_id(int id, ENTITY*& e, HISTORY_STREAM* stream = nullptr);

// Attributes.
/// The first generic named attribute `name` on `e`; fails (QUOR_NO_SUCH_ENTITY) when absent.
outcome api_find_named_attribute(ENTITY* e, const char* name, ATTRIB_GEN_NAME*& attrib, QUOR_OPTIONS* ao = nullptr);
outcome api_add_generic_named_attribute(ENTITY* e, const char* name, QUOR_OPTIONS* ao = nullptr);
outcome api_add_generic_named_attribute(ENTITY* e, const char* name, int value, QUOR_OPTIONS* ao = nullptr);
outcome api_add_generic_named_attribute(ENTITY* e, const char* name, double value, QUOR_OPTIONS* ao = nullptr);
outcome api_remove_generic_named_attribute(ENTITY* e, const char* name, QUOR_OPTIONS* ao = nullptr);
/// Sets (replacing) the id attribute of `e`.
outcome api_set_id_attribute(ENTITY* e, unsigned int id, QUOR_OPTIONS* ao = nullptr);
/// The entity's own colour: `found` 1 and `color` set when it has one. `inherit` nonzero also
/// looks at the owners.
outcome api_rh_get_entity_rgb(ENTITY* e, rgb_color& color, int inherit, int& found);
outcome api_rh_set_entity_rgb(ENTITY* e, const rgb_color& color);
/// Sets the transparency of the entity's rendering material (creating the attribute).
outcome api_rh_set_material_transparency(ENTITY* e, double transparency);

// History.
/// The active state of `stream` (null: the default stream); `state` null when there is none.
outcome api_get_active_state(DELTA_STATE*& state, HISTORY_STREAM* stream = nullptr);
outcome api_get_default_history(HISTORY_STREAM*& stream);
/// Makes `stream` the process-wide default (null allowed: no default).
outcome api_set_default_history(HISTORY_STREAM* stream);
outcome api_create_history(HISTORY_STREAM*& stream);
/// Deletes `stream`, its states and the deleted entities it kept; entities still alive in it
/// are deleted first (as by api_del_entity). Fails for a null stream or for the default stream.
outcome api_delete_history(HISTORY_STREAM* stream);
/// Closes the active state of `stream` (null: default) into `state` and opens a new one.
outcome api_note_state(DELTA_STATE*& state, HISTORY_STREAM* stream = nullptr, int delete_if_empty = 0);
/// Names the active state of `stream` (null: default).
outcome api_name_state(const char* name, HISTORY_STREAM* stream = nullptr);

// Faceting.
/// Facets a body, face, facet-less free face or wire: attaches a mesh to each face and a
/// chain to each edge (watertight: every chain point is a mesh node of each adjacent face).
/// Null options: the visualization defaults.
outcome api_facet_entity(ENTITY* e, facet_options* fo = nullptr, QUOR_OPTIONS* ao = nullptr);
/// Removes the facets and chains that faceting attached to `e` and everything under it.
outcome api_delete_entity_facets(ENTITY* e, int flag = 1, QUOR_OPTIONS* ao = nullptr);
/// A temporary chain along `edge` (local frame) within chordal tolerance `tol`; `angle` and
/// `max_len` are further limits (0: none). The caller frees it with api_delete_all_AF_POINTs.
outcome api_facet_edge(EDGE* edge, double tol, double angle, double max_len, int& npts, AF_POINT*& head,
                       QUOR_OPTIONS* ao = nullptr);
outcome api_delete_all_AF_POINTs(AF_POINT* head, QUOR_OPTIONS* ao = nullptr);
outcome api_get_mesh_manager(MESH_MANAGER*& mm, QUOR_OPTIONS* ao = nullptr);
/// Installs `mm` as the process-wide mesh manager (null: none). Not owned.
outcome api_set_mesh_manager(MESH_MANAGER* mm, QUOR_OPTIONS* ao = nullptr);
