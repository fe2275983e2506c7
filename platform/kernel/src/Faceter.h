#pragma once
#include "QuorKernel/Errors.h"
#include "QuorKernel/Values.h"

#include <vector>

/// The faceter's parts: tolerances and segment counts, edge chains, and the meshes of planar
/// and curved faces. Everything works in the owning body's local frame.

class ENTITY;
class EDGE;
class FACE;
class PLANE;
class INDEXED_MESH;
class facet_options;

/// Limits of one faceting call: the chordal deviation, the turn of the normal (or tangent)
/// from one facet (or segment) to the next in radians, and the longest segment; an angle or
/// length of 0 sets no limit.
struct FacetTolerance {
    double chordal = 0.0;
    double angle = 0.0;
    double max_length = 0.0;
};

/// Most segments of one curve or one direction of a surface, and most triangles of a face.
constexpr int kMaxSegments = 1 << 20;
constexpr double kMaxFaceTriangles = 16777216.0;

/// The limits that `options` (null: the visualization defaults) set for the faceting of `e`,
/// whose relative tolerance applies to the local box of its top-level owner. QUOR_BAD_ARGUMENT
/// for tolerances that are not positive and finite.
err_mess_type resolve_facet_tolerance(const facet_options* options, ENTITY* e, FacetTolerance& tol);

/// Segments of an arc of `radius` over `span` radians: each chord deviates from the arc by at
/// most `chordal` and turns by at most `angle` (0: no limit), at least `minimum`; -1 when more
/// than kMaxSegments would be needed.
int arc_segments(double radius, double span, double chordal, double angle, int minimum);

/// `segments`, raised so that no piece of a curve of `length` exceeds the longest segment of
/// `tol`; -1 when `segments` is -1 or more than kMaxSegments would be needed.
int length_limited(int segments, double length, const FacetTolerance& tol);

/// Segments the curve of `edge` needs on its own; -1 for an unknown curve or too many. A
/// polyline has its own segments, whatever the tolerances.
int curve_segments(const EDGE& edge, const FacetTolerance& tol);

/// Columns (segments in u) a curved face needs on its own; -1 for an unknown surface or too many.
int surface_columns(const FACE& face, const FacetTolerance& tol);

/// True for a face the faceter grids in (u, v): one on a cone, sphere or torus.
bool is_gridded_face(const FACE& face);

/// The segment count shared by `seed` (an edge or a gridded face) and everything linked to it
/// through circles bounding gridded faces: those faces' grid columns must meet the chains of
/// their bounding circles node for node, so the group takes the largest need of its members.
/// An edge outside such a group gets its own count. -1 when a member cannot be counted.
int group_segments(const ENTITY* seed, const FacetTolerance& tol);

/// Appends to `out` the chain of `edge` cut into `segments` pieces of equal parameter length,
/// from its start to its end: `segments` + 1 points. The ends are the edge's vertex positions
/// exactly, so chains meet bitwise. A polyline gives its own points as they were given
/// (`segments` is then its count from curve_segments).
void append_chain_points(const EDGE& edge, int segments, std::vector<QELposition>& out);

class EdgeChains;

/// Triangulates a planar face exactly over the chain points of its single loop (a loop with
/// holes is not supported: QUOR_FACET_FAILED). Fills an empty `mesh`.
err_mess_type facet_planar_face(const FACE& face, const PLANE& plane, const EdgeChains& chains, INDEXED_MESH& mesh);

/// Grids a cone, sphere or torus face in (u, v) to `tol`; rows on bounding circles are the
/// circles' chain points. QUOR_FACET_FAILED for a boundary the grid cannot meet or a face too
/// fine to mesh. Fills an empty `mesh`.
err_mess_type facet_curved_face(const FACE& face, const FacetTolerance& tol, const EdgeChains& chains,
                                INDEXED_MESH& mesh);
