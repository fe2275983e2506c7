#pragma once
#include "ScopedHistory.h"

#include <array>
#include <cmath>
#include <functional>
#include <vector>

/// Reading faceted models back for the faceting tests: meshes through their cursors, chains
/// through their points, and the primitives the tests facet with what is known about them.

struct MeshData {
    std::vector<QELposition> nodes;
    std::vector<QELunit_vector> normals;
    std::vector<std::array<int, 3>> triangles;
    int other_polygons = 0; ///< polygons that are not triangles
};

/// The face's mesh read the way a host reads it; empty when the face has none.
inline MeshData read_mesh(FACE* face) {
    MeshData out;
    SEQUENTIAL_MESH* mesh = GetSequentialMesh(face);
    if (mesh == nullptr) return out;
    MESH_NODE node;
    EXPECT_NE(mesh->first_node(node), 0);
    for (int i = 0; i < mesh->node_count(); ++i) {
        out.nodes.push_back(mesh->node_position(node));
        out.normals.push_back(mesh->node_normal(node));
        EXPECT_NE(mesh->next_node(node), 0);
    }
    MESH_POLYGON polygon;
    EXPECT_NE(mesh->first_polygon(polygon), 0);
    for (int j = 0; j < mesh->polygon_count(); ++j) {
        if (mesh->polygon_node_count(polygon) == 3) {
            MESH_POLYNODE corner;
            std::array<int, 3> t{};
            EXPECT_NE(mesh->first_polynode(polygon, corner), 0);
            for (int& index : t) {
                index = mesh->polynode_node_index(corner);
                EXPECT_NE(mesh->next_polynode(corner), 0);
            }
            out.triangles.push_back(t);
        } else {
            ++out.other_polygons;
        }
        EXPECT_NE(mesh->next_polygon(polygon), 0);
    }
    return out;
}

/// The facet points stored on `edge`, first to last; empty when it has none.
inline std::vector<QELposition> read_chain(EDGE* edge) {
    std::vector<QELposition> out;
    AF_POINT* first = nullptr;
    AF_POINT* last = nullptr;
    if (AF_POINT::find(edge, 0, first, last) == 0) return out;
    for (AF_POINT* p = first; p != nullptr; p = p->next(0)) {
        out.push_back(p->get_position());
        if (p == last) break;
    }
    return out;
}

inline bool same_position(const QELposition& a, const QELposition& b) {
    return a.x() == b.x() && a.y() == b.y() && a.z() == b.z();
}

/// (b - a) x (c - a): twice the area, along the side the corners turn about.
inline QELvector triangle_cross(const MeshData& m, const std::array<int, 3>& t) {
    const QELposition& a = m.nodes[static_cast<std::size_t>(t[0])];
    return (m.nodes[static_cast<std::size_t>(t[1])] - a) * (m.nodes[static_cast<std::size_t>(t[2])] - a);
}

inline QELposition triangle_centroid(const MeshData& m, const std::array<int, 3>& t) {
    QELvector sum;
    for (int i : t)
        sum = sum + (m.nodes[static_cast<std::size_t>(i)] - QELposition());
    return QELposition() + sum * (1.0 / 3.0);
}

/// A solid primitive with what the tests know of it analytically.
struct SolidCase {
    const char* name;
    std::function<outcome(BODY*&)> make;
    /// A point inside the solid from which the outward normal at surface point p points away.
    std::function<QELposition(const QELposition& p)> inner_reference;
};

inline QELposition solid_centre(const QELposition&) { return QELposition(); }

inline const std::vector<SolidCase>& solid_cases() {
    static const std::vector<SolidCase> cases = {
        {"block", [](BODY*& b) { return api_make_cuboid(2, 3, 4, b); }, solid_centre},
        {"cylinder", [](BODY*& b) { return api_make_cylinder(2, 3, b); }, solid_centre},
        {"frustum", [](BODY*& b) { return api_make_cone(3, 1, 2, b); }, solid_centre},
        {"pointed cone", [](BODY*& b) { return api_make_cone(2, 0, 3, b); }, solid_centre},
        {"cone pointing down", [](BODY*& b) { return api_make_cone(0, 2, 3, b); }, solid_centre},
        {"sphere", [](BODY*& b) { return api_make_sphere(10, b); }, solid_centre},
        {"torus", [](BODY*& b) { return api_make_torus(3, 1, b); },
         [](const QELposition& p) {
             // The nearest point of the tube's centre circle.
             const double rho = std::hypot(p.x(), p.y());
             return QELposition(3 * p.x() / rho, 3 * p.y() / rho, 0);
         }},
    };
    return cases;
}
