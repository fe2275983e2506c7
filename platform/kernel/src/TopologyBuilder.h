#pragma once
#include "QuorKernel/Topology.h"

#include <map>
#include <utility>
#include <vector>

/// Assembles the edges, vertices, coedges, loops and faces of one body or free entity.
/// Edges and vertices are owned by the top-level entity given to `adopt_into` (the body, or
/// the free face or edge itself); everything else gets its owner as it is linked in.
class TopologyBuilder {
public:
    VERTEX* vertex(const QELposition& p);
    /// Straight edge from `a` to `b` (distinct positions); t is arc length from `a`.
    EDGE* line_edge(VERTEX* a, VERTEX* b);
    /// Arc of the circle about `normal` (unit) with reference direction `ref` (unit,
    /// perpendicular) from t0 to t1 (t0 < t1 <= t0 + 2pi); a full turn is a closed edge with one vertex.
    EDGE* arc_edge(const QELposition& centre, const QELunit_vector& normal, const QELunit_vector& ref, double radius,
                   double t0, double t1);
    /// Edge from `a` to `b` (the same vertex for a closed edge) along a POLYLINE through the
    /// `count` (at least 2) `points`; t is arc length from the first point.
    EDGE* polyline_edge(VERTEX* a, VERTEX* b, const QELposition* points, int count);
    /// Closed circle: one vertex at parameter 0, t in [0, 2pi].
    EDGE* circle_edge(const QELposition& centre, const QELunit_vector& normal, const QELunit_vector& ref,
                      double radius);
    /// A use of `edge`; coedges of curved faces carry a pcurve.
    static COEDGE* coedge(EDGE* edge, bool reversed, bool with_pcurve);
    /// Appends a loop of `coedges` (in order) to `face`.
    static void add_loop(FACE* face, const std::vector<COEDGE*>& coedges);
    /// Planar face bounded by the closed polygon `ring` (counter-clockwise about `normal`,
    /// which is unit and points out of the solid). Edges between two vertices are shared:
    /// the second face to use one runs against it.
    FACE* polygon_face(const std::vector<VERTEX*>& ring, const QELunit_vector& normal);
    /// Gives the edges and vertices made so far their top-level owner (`top` itself excepted).
    void adopt_into(ENTITY* top);

private:
    std::vector<ENTITY*> loose_; // edges and vertices awaiting their owner
    std::map<std::pair<VERTEX*, VERTEX*>, EDGE*> line_edges_;
};

/// Newell normal of a closed polygon (not normalised; its length is twice the area).
QELvector polygon_normal(const std::vector<QELposition>& ring);
/// A unit vector perpendicular to the unit vector `n`.
QELunit_vector perpendicular_unit(const QELunit_vector& n);
/// A solid or sheet body BODY -> LUMP -> SHELL -> `faces`; takes the builder's edges and vertices.
BODY* shell_body(const std::vector<FACE*>& faces, TopologyBuilder& builder);
/// A wire body BODY -> WIRE -> `coedges`; takes the builder's edges and vertices.
BODY* wire_body(const std::vector<COEDGE*>& coedges, TopologyBuilder& builder);
