/*
 * Turns index-linked arrays of vertices, edges and faces into kernel entities and joins the faces
 * into one body. The check functions bound each index by the size of the array it refers to, and
 * the building code then indexes and casts without testing again, so a new index or count in the
 * input needs its check here first. Building runs vertices, edges, faces, because each stage looks
 * up entities made by the one before.
 */
#include "ApiChecks.h"
#include "FaultPoints.h"
#include "QuorKernel/Construction.h"
#include "TopologyBuilder.h"

#include <climits>
#include <cmath>
#include <cstddef>

// A body from a host's topology. The whole of `data` is checked before anything is made, so a
// refused call makes nothing; building is then one pass over the data. Faces carry no pcurves:
// a MESH_SURFACE has no parameter space for them to live in.

namespace {

bool finite_values(const std::vector<double>& values) {
    for (double v : values) {
        if (!std::isfinite(v)) return false;
    }
    return true;
}

/// Index `i` lies within an array of `count`.
bool within(int i, std::size_t count) { return i >= 0 && static_cast<std::size_t>(i) < count; }

/// An array of `size` values that holds whole triples, at most INT_MAX of them.
bool whole_triples(std::size_t size) { return size % 3 == 0 && size / 3 <= static_cast<std::size_t>(INT_MAX); }

// The polyline needs two points or more, and its count must fit the int that polyline_edge is
// given. Start and end may name the same vertex.
err_mess_type check_edge(const body_edge_data& edge, std::size_t vertices) {
    if (edge.points.size() < 2 || edge.points.size() > static_cast<std::size_t>(INT_MAX)) return QUOR_BAD_ARGUMENT;
    if (!finite_points(edge.points)) return QUOR_BAD_ARGUMENT;
    if (!within(edge.start, vertices) || !within(edge.end, vertices)) return QUOR_INDEX_RANGE;
    return QUOR_NO_ERROR;
}

// Nodes, normals and triangles are flat arrays: 12 node values make 4 nodes, so triangle indexes
// must lie in 0 to 3. Empty arrays pass, and so does a face without loops, but not a loop without
// coedges.
err_mess_type check_face(const body_face_data& face, std::size_t edges) {
    if (!whole_triples(face.nodes.size()) || !whole_triples(face.triangles.size())) return QUOR_BAD_ARGUMENT;
    // MESH_SURFACE receives one node count for both arrays, so they must match in length.
    if (face.normals.size() != face.nodes.size()) return QUOR_BAD_ARGUMENT;
    if (!finite_values(face.nodes) || !finite_values(face.normals)) return QUOR_BAD_ARGUMENT;
    const std::size_t nodes = face.nodes.size() / 3;
    for (int i : face.triangles) {
        if (!within(i, nodes)) return QUOR_INDEX_RANGE;
    }
    for (const std::vector<body_coedge_data>& loop : face.loops) {
        if (loop.empty()) return QUOR_BAD_ARGUMENT;
        for (const body_coedge_data& coedge : loop) {
            if (!within(coedge.edge, edges)) return QUOR_INDEX_RANGE;
        }
    }
    return QUOR_NO_ERROR;
}

// Stops at the first problem, so the error returned depends on the order of the checks.
err_mess_type check_topology(const body_topology_data& data) {
    if (data.faces.empty()) return QUOR_BAD_ARGUMENT;
    for (const body_vertex_data& vertex : data.vertices) {
        const QELposition& p = vertex.position;
        if (!all_finite({p.x(), p.y(), p.z()})) return QUOR_BAD_ARGUMENT;
    }
    for (const body_edge_data& edge : data.edges) {
        if (err_mess_type err = check_edge(edge, data.vertices.size())) return err;
    }
    for (const body_face_data& face : data.faces) {
        if (err_mess_type err = check_face(face, data.edges.size())) return err;
    }
    return QUOR_NO_ERROR;
}

/// The face of `data` with its loops, which use `edges`; `coedges` is scratch.
FACE* make_face(const body_face_data& data, const std::vector<EDGE*>& edges, std::vector<COEDGE*>& coedges) {
    // The casts to int lose nothing, since whole_triples has capped both counts at INT_MAX.
    const int triangles = static_cast<int>(data.triangles.size() / 3);
    auto* surface = new MESH_SURFACE(data.nodes.data(), data.normals.data(), static_cast<int>(data.nodes.size() / 3),
                                     data.triangles.data(), triangles);
    // The u range runs from 0 to the triangle count, so 12 triangles give [0, 12].
    auto* face = new FACE(surface, false, QELinterval(0.0, triangles), QELinterval(0.0, 1.0));
    for (const std::vector<body_coedge_data>& loop : data.loops) {
        // Emptied for each loop, so no coedge of the previous loop is carried over.
        coedges.clear();
        for (const body_coedge_data& coedge : loop)
            coedges.push_back(
                TopologyBuilder::coedge(edges[static_cast<std::size_t>(coedge.edge)], coedge.reversed, false));
        TopologyBuilder::add_loop(face, coedges);
    }
    return face;
}

} // namespace

// A refused call leaves `body` and `made` untouched; `made` may be null.
outcome api_make_body_from_topology(const body_topology_data& data, BODY*& body, body_topology_entities* made) {
    if (int err = quor_fault_check("api_make_body_from_topology")) return outcome(err);
    if (err_mess_type err = check_topology(data)) return outcome(err);
    TopologyBuilder b;
    body_topology_entities entities;
    // Entities are appended in input order, so position i here matches index i in `data`; edges
    // and coedges rely on that.
    entities.vertices.reserve(data.vertices.size());
    for (const body_vertex_data& vertex : data.vertices)
        entities.vertices.push_back(b.vertex(vertex.position));
    entities.edges.reserve(data.edges.size());
    for (const body_edge_data& edge : data.edges) {
        entities.edges.push_back(b.polyline_edge(entities.vertices[static_cast<std::size_t>(edge.start)],
                                                 entities.vertices[static_cast<std::size_t>(edge.end)],
                                                 edge.points.data(), static_cast<int>(edge.points.size())));
    }
    entities.faces.reserve(data.faces.size());
    std::vector<COEDGE*> coedges;
    for (const body_face_data& face : data.faces)
        entities.faces.push_back(make_face(face, entities.edges, coedges));
    body = shell_body(entities.faces, b);
    // Moved out last, because shell_body still reads the faces.
    if (made != nullptr) *made = std::move(entities);
    return outcome();
}
