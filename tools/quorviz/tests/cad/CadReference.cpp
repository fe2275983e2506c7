/*
 * Computes the expected figures for a CAD file straight from Open CASCADE, without the tool's own
 * code. The file becomes a list of leaves, each holding a shape in its product's coordinates and
 * the same shape placed in the world; the products are meshed together, and AddBody then counts
 * and measures the placed copies body by body. Placed and product shapes share their geometry, so
 * one meshing serves both, and they are walked in step because colours are keyed by the product's
 * shapes.
 */
#include "CadReference.h"
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <IGESCAFControl_Reader.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Poly_Triangulation.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <TDocStd_Document.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <XCAFPrs.hxx>
#include <XCAFPrs_DocumentExplorer.hxx>
#include <XCAFPrs_IndexedDataMapOfShapeStyle.hxx>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

namespace {

using Color = std::array<int, 4>;
// No real colour can equal this, since Bytes yields 0 to 255; fully transparent black, for one, is
// 0, 0, 0, 0.
const Color kNone{-1, -1, -1, -1};

Color Bytes(const Quantity_ColorRGBA& rgba) {
    double r = 0, g = 0, b = 0;
    rgba.GetRGB().Values(r, g, b, Quantity_TOC_sRGB);
    // Rounds to the nearest byte after clamping, so 0.5 becomes 127.5 and then 128. Alpha takes
    // the same path but has no sRGB conversion.
    const auto byte = [](double c) { return static_cast<int>(std::lround(std::clamp(c, 0.0, 1.0) * 255.0)); };
    return Color{byte(r), byte(g), byte(b), byte(rgba.Alpha())};
}

/// A placed leaf: its shape in the world, its shape as the product defines it, the product's
/// style settings and the style the explorer gives the node.
struct Leaf {
    TopoDS_Shape placed, product;
    XCAFPrs_IndexedDataMapOfShapeStyle styles;
    XCAFPrs_Style nodeStyle;
};

// The most specific surface colour wins: face, then solid, then the node's style. The first two
// must be product shapes, because the style map compares locations as well and would not find a
// shape that has been moved.
Color Resolve(const TopoDS_Shape& face, const TopoDS_Shape& solid, const Leaf& leaf) {
    for (const TopoDS_Shape* shape : {&face, &solid}) {
        if (shape->IsNull()) continue;
        const XCAFPrs_Style* style = leaf.styles.Seek(*shape);
        if (style && style->IsSetColorSurf()) return Bytes(style->GetColorSurfRGBA());
    }
    if (leaf.nodeStyle.IsSetColorSurf()) return Bytes(leaf.nodeStyle.GetColorSurfRGBA());
    return kNone;
}

/// Adds one body: `placed` (a solid, or the faces of a leaf outside solids) and its product
/// counterpart for the colours.
void AddBody(const TopoDS_Shape& placed, const TopoDS_Shape& product, bool solid, const Leaf& leaf, CadReference& out) {
    ++out.bodies;
    TopTools_IndexedMapOfShape edges, vertices;
    std::vector<Color> colors;
    TopExp_Explorer productFace(product, TopAbs_FACE);
    for (TopExp_Explorer face(placed, TopAbs_FACE); face.More(); face.Next(), productFace.Next()) {
        TopLoc_Location location;
        const Handle(Poly_Triangulation)& mesh = BRep_Tool::Triangulation(TopoDS::Face(face.Current()), location);
        // The loop's increment advances both explorers even for a skipped face, so the pairing
        // holds.
        if (mesh.IsNull() || mesh->NbTriangles() == 0) continue;
        ++out.faces;
        out.triangles += static_cast<std::size_t>(mesh->NbTriangles());
        for (int i = 1; i <= mesh->NbNodes(); ++i) {
            // Mesh nodes are stored in the face's own coordinates; the location carries the
            // placement into the world.
            const gp_Pnt p = mesh->Node(i).Transformed(location.Transformation());
            const double xyz[3] = {p.X(), p.Y(), p.Z()};
            for (int k = 0; k < 3; ++k) {
                out.low[k] = std::min(out.low[k], xyz[k]);
                out.high[k] = std::max(out.high[k], xyz[k]);
            }
        }
        colors.push_back(Resolve(productFace.Current(), solid ? product : TopoDS_Shape(), leaf));
        for (TopExp_Explorer edge(face.Current(), TopAbs_EDGE); edge.More(); edge.Next()) {
            const TopoDS_Edge& e = TopoDS::Edge(edge.Current());
            // The map ignores orientation, so an edge shared by two faces, or met twice as a seam,
            // counts once in the body.
            if (BRep_Tool::Degenerated(e) || edges.Contains(e)) continue;
            edges.Add(e);
            TopoDS_Vertex first, last;
            TopExp::Vertices(e, first, last);
            if (!first.IsNull()) vertices.Add(first);
            if (!last.IsNull()) vertices.Add(last);
        }
    }
    out.edges += edges.Extent();
    out.points += vertices.Extent();
    out.faceColors.push_back(std::move(colors));
}

} // namespace

bool ComputeCadReference(const std::string& path, double deflection, double angleDegrees, CadReference& out) {
    // Removes Open CASCADE's message printers for the whole process, so its readers print nothing
    // through them.
    Message::DefaultMessenger()->ChangePrinters().Clear();
    const std::string extension = std::filesystem::path(path).extension().string();
    std::vector<Leaf> leaves;
    Handle(TDocStd_Document) document;
    // The application keeps the documents it opened until they are closed.
    struct Closer {
        // A reference, so the destructor sees the document created later and closes it on each
        // return path.
        Handle(TDocStd_Document) & document;
        ~Closer() {
            if (!document.IsNull()) XCAFApp_Application::GetApplication()->Close(document);
        }
    } closer{document};
    TopoDS_Compound all;
    BRep_Builder builder;
    builder.MakeCompound(all);
    if (extension == ".brep") {
        Leaf leaf;
        if (!BRepTools::Read(leaf.product, path.c_str(), builder)) return false;
        leaf.placed = leaf.product;
        builder.Add(all, leaf.product);
        leaves.push_back(leaf);
    } else {
        XCAFApp_Application::GetApplication()->NewDocument("MDTV-XCAF", document);
        bool read = false;
        if (extension == ".iges" || extension == ".igs") {
            IGESCAFControl_Reader reader;
            read = reader.ReadFile(path.c_str()) == IFSelect_RetDone && reader.Transfer(document);
        } else {
            STEPCAFControl_Reader reader;
            read = reader.ReadFile(path.c_str()) == IFSelect_RetDone && reader.Transfer(document);
        }
        if (!read) return false;
        for (XCAFPrs_DocumentExplorer node(document, XCAFPrs_DocumentExplorerFlags_OnlyLeafNodes); node.More();
             node.Next()) {
            Leaf leaf;
            leaf.product = XCAFDoc_ShapeTool::GetShape(node.Current().RefLabel);
            leaf.placed = leaf.product.Moved(node.Current().Location);
            // An empty location keeps the style keys in the product's coordinates, where Resolve
            // looks them up.
            XCAFPrs::CollectStyleSettings(node.Current().RefLabel, TopLoc_Location(), leaf.styles);
            leaf.nodeStyle = node.Current().Style;
            builder.Add(all, leaf.product);
            leaves.push_back(leaf);
        }
    }
    // Drops meshes that came with the file, which the mesher could otherwise keep in place of ones
    // at the requested deflection.
    BRepTools::Clean(all);
    // The constructor does the meshing and leaves the result on the shared faces. The deflection
    // is absolute, not relative to size, and the angle is in radians: 30 degrees gives about
    // 0.524.
    BRepMesh_IncrementalMesh(all, deflection, false, angleDegrees * M_PI / 180.0, true);
    const double inf = std::numeric_limits<double>::infinity();
    // An inverted box, so the first node sets both ends. The counts are not reset here: the caller
    // passes a fresh reference.
    out.low = {inf, inf, inf};
    out.high = {-inf, -inf, -inf};
    for (const Leaf& leaf : leaves) {
        TopExp_Explorer productSolid(leaf.product, TopAbs_SOLID);
        for (TopExp_Explorer solid(leaf.placed, TopAbs_SOLID); solid.More(); solid.Next(), productSolid.Next())
            AddBody(solid.Current(), productSolid.Current(), true, leaf, out);
        TopoDS_Compound placedLoose, productLoose;
        builder.MakeCompound(placedLoose);
        builder.MakeCompound(productLoose);
        bool any = false;
        // The third argument skips faces inside solids, which the loop above has counted.
        TopExp_Explorer productFace(leaf.product, TopAbs_FACE, TopAbs_SOLID);
        for (TopExp_Explorer face(leaf.placed, TopAbs_FACE, TopAbs_SOLID); face.More();
             face.Next(), productFace.Next()) {
            builder.Add(placedLoose, face.Current());
            builder.Add(productLoose, productFace.Current());
            any = true;
        }
        if (any) AddBody(placedLoose, productLoose, false, leaf, out);
    }
    return out.bodies > 0;
}
