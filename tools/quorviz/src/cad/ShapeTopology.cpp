/*
 * Converts one meshed Open CASCADE part into the kernel's indexed faces, loops, edges and
 * vertices. Descend gathers the faces with their colours, Take converts the meshes in parallel and
 * then builds the loops one face after another, because loops add to the edge and vertex tables
 * that all faces share. Open CASCADE counts nodes, triangles and map entries from 1 and the
 * topology counts from 0, hence the many "- 1". A builder serves one part: Take moves its result
 * out.
 */
#include "ShapeTopology.h"
#include <BRep_Tool.hxx>
#include <GeomLib.hxx>
#include <Geom_Surface.hxx>
#include <OSD_Parallel.hxx>
#include <Poly_Polygon3D.hxx>
#include <Poly_PolygonOnTriangulation.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Vertex.hxx>
#include <algorithm>
#include <cmath>

namespace QuorVizTool {

namespace {

bool SameColor(const std::optional<CadColor>& a, const std::optional<CadColor>& b) {
    // With a colour missing, the two are the same only if both are missing.
    if (!a || !b) return !a && !b;
    return a->red == b->red && a->green == b->green && a->blue == b->blue && a->transparency == b->transparency;
}

QELposition Position(const gp_Pnt& p) { return QELposition(p.X(), p.Y(), p.Z()); }

/// Builds the topology of one part, face by face.
class TopologyBuilder {
public:
    // Keeps a reference to `colors`, which must outlive the builder.
    TopologyBuilder(const SubShapeColors& colors, const std::optional<CadColor>& partColor)
        : colors_(colors), partColor_(partColor) {}

    /// Descends from `shape` to its faces, the colour of the nearest coloured container in hand.
    void Descend(const TopoDS_Shape& shape, std::optional<CadColor> color) {
        // `color` is passed by value, so a colour found here holds for this shape and what lies
        // below it, not for its siblings. The deepest coloured shape wins: a red face in a blue
        // shell stays red.
        if (const CadColor* own = colors_.Seek(shape)) color = *own;
        if (shape.ShapeType() == TopAbs_FACE) {
            faces_.push_back(Face{TopoDS::Face(shape), color, {}, {}, {}});
            return;
        }
        // The iterator composes the parent's orientation and location into each child, so a face
        // arrives with the orientation and place it has in the whole part.
        for (TopoDS_Iterator child(shape); child.More(); child.Next())
            Descend(child.Value(), color);
    }

    /// The topology of the faces found: their meshes converted in parallel (nodes, triangles and
    /// normals are each face's own), then their loops, which share edges, in order.
    CadShape Take(int& unmeshed) {
        // Each task writes to its own element of `faces_`, and the vector does not grow meanwhile,
        // so no lock is needed.
        OSD_Parallel::For(0, static_cast<int>(faces_.size()), [this](int i) { ConvertMesh(faces_[i]); });
        for (Face& face : faces_) {
            if (face.mesh.IsNull()) {
                ++unmeshed;
                continue;
            }
            // Must run before face.data is moved away, since EdgeIndex reads the placed nodes from
            // it.
            AddLoops(face);
            shape_.topology.faces.push_back(std::move(face.data));
            // One entry is pushed for each face pushed, which keeps both lists parallel. A colour
            // equal to the part's is left empty.
            shape_.faceColors.push_back(SameColor(face.color, partColor_) ? std::nullopt : face.color);
        }
        shape_.color = partColor_;
        return std::move(shape_);
    }

private:
    struct Face {
        TopoDS_Face face;
        std::optional<CadColor> color;
        Handle(Poly_Triangulation) mesh; ///< null: the face has none
        TopLoc_Location location;
        body_face_data data;
    };

    /// The face's triangulation as nodes, triangles and normals, placed in the product's frame.
    static void ConvertMesh(Face& face) {
        const Handle(Poly_Triangulation)& mesh = BRep_Tool::Triangulation(face.face, face.location);
        // A triangulation without triangles counts as none: face.mesh stays null and Take reports
        // the face as unmeshed.
        if (mesh.IsNull() || mesh->NbTriangles() == 0) return;
        face.mesh = mesh;
        const bool reversed = face.face.Orientation() == TopAbs_REVERSED;
        const gp_Trsf& place = face.location.Transformation();
        body_face_data& data = face.data;
        const int nodes = mesh->NbNodes();
        data.nodes.reserve(3 * static_cast<std::size_t>(nodes));
        for (int i = 1; i <= nodes; ++i) {
            const gp_Pnt p = mesh->Node(i).Transformed(place);
            data.nodes.insert(data.nodes.end(), {p.X(), p.Y(), p.Z()});
        }
        data.triangles.reserve(3 * static_cast<std::size_t>(mesh->NbTriangles()));
        for (int t = 1; t <= mesh->NbTriangles(); ++t) {
            int a = 0, b = 0, c = 0;
            mesh->Triangle(t).Get(a, b, c);
            // A reversed face faces against its surface, so its triangles are turned round:
            // corners (1, 2, 3) are stored as (0, 2, 1).
            if (reversed) std::swap(b, c);
            data.triangles.insert(data.triangles.end(), {a - 1, b - 1, c - 1});
        }
        data.normals = Normals(face.face, *mesh, data, reversed);
    }

    /// The face's wires as loops of coedges; degenerated edges are left out.
    void AddLoops(Face& face) {
        for (TopExp_Explorer wire(face.face, TopAbs_WIRE); wire.More(); wire.Next()) {
            std::vector<body_coedge_data> loop;
            for (TopExp_Explorer edge(wire.Current(), TopAbs_EDGE); edge.More(); edge.Next()) {
                const TopoDS_Edge& e = TopoDS::Edge(edge.Current());
                // A degenerated edge has collapsed to a point in space, like the pole of a sphere,
                // and has no line to draw. A wire made only of such edges gives no loop.
                if (BRep_Tool::Degenerated(e)) continue;
                loop.push_back(body_coedge_data{EdgeIndex(e, face.mesh, face.location, face.data),
                                                e.Orientation() == TopAbs_REVERSED});
            }
            if (!loop.empty()) face.data.loops.push_back(std::move(loop));
        }
    }

    /// Unit normals per node, facing out of the face: the surface's where it has one, else
    /// the mean of the node's triangles.
    static std::vector<double> Normals(const TopoDS_Face& face, const Poly_Triangulation& mesh,
                                       const body_face_data& data, bool reversed) {
        std::vector<double> normals(data.nodes.size(), 0.0);
        TopLoc_Location surfaceLocation;
        const Handle(Geom_Surface)& surface = BRep_Tool::Surface(face, surfaceLocation);
        std::vector<bool> known(static_cast<std::size_t>(mesh.NbNodes()), false);
        if (!surface.IsNull() && mesh.HasUVNodes()) {
            const gp_Trsf& place = surfaceLocation.Transformation();
            for (int i = 1; i <= mesh.NbNodes(); ++i) {
                gp_Dir normal;
                // NormEstim returns 0 or 1 when it found a normal and 2 or more when it failed; a
                // failed node stays unknown and gets its normal from the triangles below.
                if (GeomLib::NormEstim(surface, mesh.UVNode(i), 1e-7, normal) > 1) continue;
                normal.Transform(place);
                // The surface's normal knows nothing of the face's orientation, so it is flipped
                // for a reversed face.
                if (reversed) normal.Reverse();
                const std::size_t at = 3 * static_cast<std::size_t>(i - 1);
                normals[at] = normal.X();
                normals[at + 1] = normal.Y();
                normals[at + 2] = normal.Z();
                known[static_cast<std::size_t>(i - 1)] = true;
            }
        }
        if (std::find(known.begin(), known.end(), false) == known.end()) return normals;
        // Triangles are wound outwards already, so their normals need no flip.
        std::vector<double> sums(data.nodes.size(), 0.0);
        for (std::size_t t = 0; t < data.triangles.size(); t += 3) {
            const double* p[3];
            for (int k = 0; k < 3; ++k)
                p[k] = &data.nodes[3 * static_cast<std::size_t>(data.triangles[t + k])];
            const double u[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
            const double v[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
            // The cross product is left unnormalised: its length is twice the triangle's area, so
            // larger triangles weigh more in the sum. Corners (0,0,0), (2,0,0), (0,1,0) give (0,
            // 0, 2).
            const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
            for (int k = 0; k < 3; ++k) {
                double* sum = &sums[3 * static_cast<std::size_t>(data.triangles[t + k])];
                sum[0] += n[0];
                sum[1] += n[1];
                sum[2] += n[2];
            }
        }
        for (std::size_t i = 0; i < known.size(); ++i) {
            if (known[i]) continue;
            const double* s = &sums[3 * i];
            const double length = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
            // A node without triangles, or whose triangles cancel out, gets (0, 0, 1), so that the
            // normal still has unit length.
            const double n[3] = {length > 0 ? s[0] / length : 0.0, length > 0 ? s[1] / length : 0.0,
                                 length > 0 ? s[2] / length : 1.0};
            normals[3 * i] = n[0];
            normals[3 * i + 1] = n[1];
            normals[3 * i + 2] = n[2];
        }
        return normals;
    }

    /// The index of `edge` in the topology, made on its first use: its polyline the polygon on
    /// `mesh` (the triangulation of the face at hand, whose placed nodes `face` holds), else
    /// the edge's own polygon, else the straight line between its vertices.
    int EdgeIndex(const TopoDS_Edge& edge, const Handle(Poly_Triangulation) & mesh, const TopLoc_Location& location,
                  const body_face_data& face) {
        // The map compares edges without their orientation, so two faces that use an edge in
        // opposite directions get the same index, as do both passes along a seam. FindIndex gives
        // 0 for an edge not yet known.
        const int known = edges_.FindIndex(edge);
        if (known > 0) return known - 1;
        edges_.Add(edge);
        body_edge_data data;
        const Handle(Poly_PolygonOnTriangulation)& onMesh = BRep_Tool::PolygonOnTriangulation(edge, mesh, location);
        if (!onMesh.IsNull()) {
            for (int i = 1; i <= onMesh->NbNodes(); ++i) {
                const double* p = &face.nodes[3 * static_cast<std::size_t>(onMesh->Node(i) - 1)];
                data.points.emplace_back(p[0], p[1], p[2]);
            }
        } else {
            TopLoc_Location curveLocation;
            const Handle(Poly_Polygon3D)& polygon = BRep_Tool::Polygon3D(edge, curveLocation);
            if (!polygon.IsNull()) {
                for (int i = 1; i <= polygon->NbNodes(); ++i)
                    data.points.push_back(Position(polygon->Nodes().Value(i).Transformed(curveLocation)));
            }
        }
        TopoDS_Vertex first, last;
        // Takes the vertices in the edge's own direction, whatever its orientation in the wire.
        // The polygons run that way too, so start and end match the first and last point, and the
        // direction of use stays in the coedge.
        TopExp::Vertices(edge, first, last);
        // A single point makes no line, so it is dropped like a missing polygon.
        if (data.points.size() < 2) {
            data.points.clear();
            if (first.IsNull() || last.IsNull()) {
                // An edge with neither a polygon nor both vertices cannot be drawn: a dot.
                const QELposition at = Position(BRep_Tool::Pnt(first.IsNull() ? last : first));
                data.points = {at, at};
            } else {
                data.points = {Position(BRep_Tool::Pnt(first)), Position(BRep_Tool::Pnt(last))};
            }
        }
        data.start = VertexIndex(first, data.points.front());
        data.end = VertexIndex(last, data.points.back());
        shape_.topology.edges.push_back(std::move(data));
        // Each new edge adds one entry to the map and one to the topology, so the map's size less
        // one is the index of the edge just pushed.
        return edges_.Extent() - 1;
    }

    /// The index of `vertex`; a missing one becomes a vertex of its own at `at`.
    int VertexIndex(const TopoDS_Vertex& vertex, const QELposition& at) {
        std::vector<body_vertex_data>& vertices = shape_.topology.vertices;
        if (vertex.IsNull()) {
            // Not entered in the map, so two missing vertices are never merged. From here on map
            // indices and vertex numbers can differ, which is why vertexNumber_ exists: after one
            // missing vertex, the first real one has map index 1 and number 1, not 0.
            vertices.push_back(body_vertex_data{at});
            return static_cast<int>(vertices.size()) - 1;
        }
        const int known = vertexIndex_.FindIndex(vertex);
        if (known > 0) return vertexNumber_[static_cast<std::size_t>(known - 1)];
        vertexIndex_.Add(vertex);
        vertices.push_back(body_vertex_data{Position(BRep_Tool::Pnt(vertex))});
        vertexNumber_.push_back(static_cast<int>(vertices.size()) - 1);
        return vertexNumber_.back();
    }

    const SubShapeColors& colors_;
    std::optional<CadColor> partColor_;
    CadShape shape_;
    TopTools_IndexedMapOfShape edges_, vertexIndex_;
    std::vector<int> vertexNumber_; ///< by vertexIndex_'s index - 1
    std::vector<Face> faces_;
};

} // namespace

CadShape MakeShapeTopology(const TopoDS_Shape& part, const SubShapeColors& colors,
                           const std::optional<CadColor>& partColor, int& unmeshed) {
    TopologyBuilder builder(colors, partColor);
    // The part's colour is the starting colour here and the one Take compares with, so a face with
    // no nearer colour ends up without an entry of its own.
    builder.Descend(part, partColor);
    return builder.Take(unmeshed);
}

} // namespace QuorVizTool
