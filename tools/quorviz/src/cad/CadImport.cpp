/*
 * Turns a CAD file into named, placed and meshed bodies. ReadCadFile runs its stages in a fixed
 * order: read the document, flatten it to placed leaves, measure the box around all placements,
 * choose the deflection from that box, mesh, make the parts of each product, place them. Meshing
 * stores its triangles in the shapes that the products share with one large compound, so MakeParts
 * finds them there and must run afterwards. Placements of a product share its CadShape objects,
 * except that a mirrored placement gets a changed copy.
 */
#include "AssemblyFlattening.h"
#include "CadDocument.h"
#include "CadModel.h"
#include "CadNames.h"
#include "ShapeTopology.h"
#include <BRepBndLib.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <Bnd_Box.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Compound.hxx>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace QuorVizTool {

namespace {

const double kPi = 3.14159265358979323846;

// Writes at most six significant digits, as "%g" does: 0.002 stays "0.002", 0.00001 becomes
// "1e-05". Used for messages only.
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

/// The parts of a leaf product that become bodies: each solid, and the faces outside solids
/// together (when there are any).
using ProductParts = std::vector<std::shared_ptr<const CadShape>>;

/// `shape` with `trsf` applied to its coordinates, for a location that mirrors: the kernel
/// places bodies by rotation, translation and scale, so a mirror goes into the geometry, with
/// the triangles rewound and the loops reversed to keep facing outwards.
std::shared_ptr<const CadShape> Mirrored(const CadShape& shape, const gp_Trsf& trsf) {
    // Works on a copy because other placements may share `shape`. Only coordinates, winding and
    // loop order change, so the indices between faces, edges and vertices stay valid.
    auto mirrored = std::make_shared<CadShape>(shape);
    const auto place = [&trsf](double* xyz, bool direction) {
        gp_XYZ p(xyz[0], xyz[1], xyz[2]);
        if (direction) {
            // HVectorialPart leaves out the scale factor, and a direction takes no translation.
            p.Multiply(trsf.HVectorialPart());
            p.Normalize();
        } else {
            trsf.Transforms(p);
        }
        xyz[0] = p.X();
        xyz[1] = p.Y();
        xyz[2] = p.Z();
    };
    for (body_face_data& face : mirrored->topology.faces) {
        for (std::size_t i = 0; i < face.nodes.size(); i += 3) {
            place(&face.nodes[i], false);
            place(&face.normals[i], true);
            // The sign of the scale factor is not in HVectorialPart, so it is put back here. With
            // a factor of -1 and an identity matrix, a normal (0, 0, 1) must become (0, 0, -1).
            if (trsf.ScaleFactor() < 0) {
                for (int k = 0; k < 3; ++k)
                    face.normals[i + k] = -face.normals[i + k];
            }
        }
        // A mirror turns a counter-clockwise triangle clockwise; swapping two corners, (0, 1, 2)
        // to (0, 2, 1), turns it back.
        for (std::size_t t = 0; t < face.triangles.size(); t += 3)
            std::swap(face.triangles[t + 1], face.triangles[t + 2]);
        for (std::vector<body_coedge_data>& loop : face.loops) {
            // Walking a loop backwards needs both steps: the coedges in opposite order and each
            // one's direction flipped. Edge A forward then B reversed becomes B forward then A
            // reversed.
            std::reverse(loop.begin(), loop.end());
            for (body_coedge_data& coedge : loop)
                coedge.reversed = !coedge.reversed;
        }
    }
    for (body_edge_data& edge : mirrored->topology.edges) {
        for (QELposition& p : edge.points) {
            double xyz[3] = {p.x(), p.y(), p.z()};
            place(xyz, false);
            p = QELposition(xyz[0], xyz[1], xyz[2]);
        }
    }
    for (body_vertex_data& vertex : mirrored->topology.vertices) {
        double xyz[3] = {vertex.position.x(), vertex.position.y(), vertex.position.z()};
        place(xyz, false);
        vertex.position = QELposition(xyz[0], xyz[1], xyz[2]);
    }
    return mirrored;
}

/// The kernel's transform for a location that does not mirror: scale, rotation, translation.
QELtransf Placement(const gp_Trsf& trsf) {
    // Open CASCADE places a point as scale times rotation plus translation, so the translation
    // comes last and is itself neither scaled nor turned.
    QELtransf placement = QELtransf::scaling(std::fabs(trsf.ScaleFactor()));
    gp_XYZ axis;
    double angle = 0.0;
    if (trsf.GetRotation(axis, angle))
        placement = placement * QELtransf::rotation(angle, QELvector(axis.X(), axis.Y(), axis.Z()));
    const gp_XYZ& move = trsf.TranslationPart();
    return placement * QELtransf::translation(QELvector(move.X(), move.Y(), move.Z()));
}

/// Whether a location mirrors what it places (its linear part has a negative determinant).
bool Mirrors(const gp_Trsf& trsf) { return trsf.VectorialPart().Determinant() < 0; }

/// The meshing options for a model whose box has `size` as its longest side.
void ChooseMeshing(const CadOptions& options, double size, CadModel& model) {
    // For a longest side of 200 the default deflection is 0.2 and the smallest one accepted is
    // 0.002.
    model.deflection = options.deflection.value_or(size * 1e-3);
    model.angle = options.angle.value_or(20.0);
    if (model.angle < kSmallestAngle || model.angle > kLargestAngle)
        throw CadFileError("--angle must be from " + Number(kSmallestAngle) + " to " + Number(kLargestAngle) +
                           " degrees");
    // Written as "not greater than zero" so that a NaN is refused too.
    if (!(model.deflection > 0.0) || model.deflection < size * kSmallestDeflection)
        throw CadFileError("--deflection " + Number(model.deflection) + " is finer than the tool meshes this model: " +
                           "at least " + Number(size * kSmallestDeflection) + " (" + Number(kSmallestDeflection) +
                           " of its size, " + Number(size) + ")");
}

/// The bodies-to-be of a meshed leaf product: each solid, then the faces outside solids.
ProductParts MakeParts(const LeafProduct& product, int& unmeshed) {
    ProductParts parts;
    for (TopExp_Explorer solid(product.shape, TopAbs_SOLID); solid.More(); solid.Next()) {
        const CadColor* own = product.subShapeColors.Seek(solid.Current());
        const std::optional<CadColor> color = own ? std::optional<CadColor>(*own) : product.color;
        parts.push_back(std::make_shared<const CadShape>(
            MakeShapeTopology(solid.Current(), product.subShapeColors, color, unmeshed)));
    }
    BRep_Builder builder;
    TopoDS_Compound loose;
    builder.MakeCompound(loose);
    bool any = false;
    // The third argument makes the explorer pass over faces that lie inside a solid, which the
    // loop above has taken already.
    for (TopExp_Explorer face(product.shape, TopAbs_FACE, TopAbs_SOLID); face.More(); face.Next()) {
        builder.Add(loose, face.Current());
        any = true;
    }
    if (any) {
        parts.push_back(std::make_shared<const CadShape>(
            MakeShapeTopology(loose, product.subShapeColors, product.color, unmeshed)));
    }
    return parts;
}

/// One body per part of every placed leaf, in the document's order, named by its path (made
/// unique). The triangle limit is checked as the bodies come, before a mirrored placement
/// copies its part.
void PlaceBodies(const std::vector<PlacedLeaf>& leaves, const std::map<const LeafProduct*, ProductParts>& products,
                 std::size_t triangleLimit, CadModel& model) {
    std::vector<std::string> names;
    for (const PlacedLeaf& leaf : leaves) {
        const ProductParts& parts = products.at(leaf.product.get());
        const gp_Trsf& trsf = leaf.location.Transformation();
        const bool mirrors = Mirrors(trsf);
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const std::shared_ptr<const CadShape>& shape = parts[i];
            if (shape->topology.faces.empty()) continue;
            // Counts each placement, although the mesh is stored once: a part of 400 triangles
            // placed three times adds 1200.
            for (const body_face_data& face : shape->topology.faces)
                model.triangles += face.triangles.size() / 3;
            if (model.triangles > triangleLimit)
                throw CadFileError("meshes to more than " + std::to_string(triangleLimit) +
                                   " triangles, the most the tool takes from one file (a larger --deflection or "
                                   "--angle gives fewer)");
            CadBody body;
            body.shape = mirrors ? Mirrored(*shape, trsf) : shape;
            body.placement = mirrors ? QELtransf() : Placement(trsf);
            body.color = shape->color ? shape->color : leaf.instanceColor;
            std::vector<std::string> path = leaf.path;
            // The number is the part's position in the product, counting parts skipped for having
            // no faces, so the second part is "2" even when the first gives no body.
            if (parts.size() > 1) path.push_back(std::to_string(i + 1));
            names.push_back(PathName(path));
            model.bodies.push_back(std::move(body));
        }
    }
    if (model.bodies.empty()) throw CadFileError("holds no faces that could be meshed");
    // Must follow PathName, because cleaning can make different names equal. names[i] belongs to
    // bodies[i]: both lists grow together in the loop above.
    MakeUnique(names);
    for (std::size_t i = 0; i < names.size(); ++i)
        model.bodies[i].name = std::move(names[i]);
}

} // namespace

CadModel ReadCadFile(const std::string& path, const CadOptions& options) {
    const CadDocument document = ReadCadDocument(path);
    CadModel model;
    model.skipped = document.skipped;
    try {
        const std::vector<PlacedLeaf> leaves = FlattenAssembly(document);
        // Every product once, meshed together, so that BRepMesh shares the work out.
        std::map<const LeafProduct*, ProductParts> products;
        BRep_Builder builder;
        TopoDS_Compound all;
        builder.MakeCompound(all);
        Bnd_Box box;
        for (const PlacedLeaf& leaf : leaves) {
            // True only for the first placement of a product, so each product is cleaned and added
            // to the compound once.
            if (products.emplace(leaf.product.get(), ProductParts()).second) {
                // Drops any triangulation that came with the file, so that the mesh follows the
                // chosen options. It comes before the box is measured, which then rests on the
                // geometry.
                BRepTools::Clean(leaf.product->shape);
                builder.Add(all, leaf.product->shape);
            }
            BRepBndLib::Add(leaf.product->shape.Moved(leaf.location), box);
        }
        if (!TopExp_Explorer(all, TopAbs_FACE).More()) throw CadFileError("holds no faces");
        if (box.IsVoid()) throw CadFileError("holds no faces with a place in space");
        double xmin, ymin, zmin, xmax, ymax, zmax;
        box.Get(xmin, ymin, zmin, xmax, ymax, zmax);
        // This also refuses a box that is open on a side, since Open CASCADE reports such a side
        // as 1e100.
        for (const double c : {xmin, ymin, zmin, xmax, ymax, zmax}) {
            if (!std::isfinite(c) || std::fabs(c) > 1e9) throw CadFileError("has coordinates beyond +-1e9");
        }
        const double size = std::max({xmax - xmin, ymax - ymin, zmax - zmin});
        // The size stands in for a length in both the default deflection and its lower bound; 1.0
        // keeps them above zero when the box has no extent.
        ChooseMeshing(options, size > 0.0 ? size : 1.0, model);
        // The deflection is absolute (the `false`), the angle goes in as radians (20 degrees is
        // about 0.349) and the last argument meshes in parallel.
        BRepMesh_IncrementalMesh(all, model.deflection, false, model.angle * kPi / 180.0, true);

        int unmeshed = 0;
        // The map is ordered by address, which does not reach the result: PlaceBodies walks the
        // leaves, not the map.
        for (auto& entry : products)
            entry.second = MakeParts(*entry.first, unmeshed);
        if (unmeshed > 0) {
            model.skipped += (model.skipped.empty() ? "" : ", ") + std::to_string(unmeshed) +
                             (unmeshed == 1 ? " face" : " faces") + " could not be meshed";
        }
        PlaceBodies(leaves, products, options.triangleLimit, model);
    } catch (const Standard_Failure& failure) {
        // CadFileError is not a Standard_Failure, so those thrown above pass through with their
        // own reason.
        throw CadFileError(std::string("Open CASCADE fails on it: ") + failure.GetMessageString());
    }
    return model;
}

} // namespace QuorVizTool
