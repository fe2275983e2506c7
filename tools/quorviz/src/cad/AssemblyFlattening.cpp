#include "AssemblyFlattening.h"
#include <Quantity_ColorRGBA.hxx>
#include <TCollection_AsciiString.hxx>
#include <TDF_Label.hxx>
#include <TDF_LabelMapHasher.hxx>
#include <TDF_LabelSequence.hxx>
#include <TDataStd_Name.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>

namespace QuorVizTool {

namespace {

/// Walks the assembly tree of an XDE document.
class AssemblyWalk {
public:
    explicit AssemblyWalk(const Handle(TDocStd_Document) & document)
        : shapes_(XCAFDoc_DocumentTool::ShapeTool(document->Main())),
          colors_(XCAFDoc_DocumentTool::ColorTool(document->Main())) {}

    std::vector<PlacedLeaf> Leaves() {
        TDF_LabelSequence roots;
        shapes_->GetFreeShapes(roots);
        for (int i = 1; i <= roots.Length(); ++i)
            Visit(roots.Value(i), TopLoc_Location(), {}, std::nullopt, 0);
        return std::move(leaves_);
    }

private:
    /// `label` is a free shape or a component (an instance of a product).
    void Visit(const TDF_Label& label, const TopLoc_Location& parent, std::vector<std::string> path,
               std::optional<CadColor> inherited, int depth) {
        // A document may nest assemblies without end, or place its parts more often than
        // memory holds: both are refused rather than followed.
        if (depth > kCadAssemblyDepthLimit)
            throw CadFileError("nests assemblies more than " + std::to_string(kCadAssemblyDepthLimit) + " deep");
        TDF_Label product = label;
        TopLoc_Location location = parent;
        std::string segment;
        if (XCAFDoc_ShapeTool::IsReference(label)) {
            XCAFDoc_ShapeTool::GetReferredShape(label, product);
            location = parent * XCAFDoc_ShapeTool::GetLocation(label);
            segment = Name(label);
            // Open CASCADE names an instance nobody named after the label it refers to
            // ("=>[0:1:1:2]"), and writes that name into the files it makes: the product's
            // name says more.
            if (segment.rfind("=>[", 0) == 0) segment.clear();
            if (const std::optional<CadColor> own = Color(label)) inherited = own;
        }
        if (segment.empty()) segment = Name(product);
        path.push_back(segment);
        if (XCAFDoc_ShapeTool::IsAssembly(product)) {
            if (const std::optional<CadColor> own = Color(product)) inherited = own;
            TDF_LabelSequence components;
            XCAFDoc_ShapeTool::GetComponents(product, components);
            for (int i = 1; i <= components.Length(); ++i)
                Visit(components.Value(i), location, path, inherited, depth + 1);
            return;
        }
        const TopoDS_Shape shape = XCAFDoc_ShapeTool::GetShape(product);
        if (shape.IsNull()) return;
        if (leaves_.size() == kCadPlacementLimit)
            throw CadFileError("places more than " + std::to_string(kCadPlacementLimit) + " parts");
        leaves_.push_back(PlacedLeaf{Product(product, shape), location, std::move(path), inherited});
    }

    /// The leaf product of `label`, made once however often it is placed.
    std::shared_ptr<const LeafProduct> Product(const TDF_Label& label, const TopoDS_Shape& shape) {
        if (const std::shared_ptr<const LeafProduct>* known = products_.Seek(label)) return *known;
        auto product = std::make_shared<LeafProduct>();
        product->shape = shape;
        product->color = Color(label);
        TDF_LabelSequence parts;
        XCAFDoc_ShapeTool::GetSubShapes(label, parts);
        for (int i = 1; i <= parts.Length(); ++i) {
            const std::optional<CadColor> color = Color(parts.Value(i));
            const TopoDS_Shape part = XCAFDoc_ShapeTool::GetShape(parts.Value(i));
            if (color && !part.IsNull()) product->subShapeColors.Bind(part, *color);
        }
        products_.Bind(label, product);
        return product;
    }

    /// The surface colour of a label, else its generic colour.
    std::optional<CadColor> Color(const TDF_Label& label) const {
        Quantity_ColorRGBA rgba;
        if (!colors_->GetColor(label, XCAFDoc_ColorSurf, rgba) && !colors_->GetColor(label, XCAFDoc_ColorGen, rgba))
            return std::nullopt;
        CadColor color;
        rgba.GetRGB().Values(color.red, color.green, color.blue, Quantity_TOC_sRGB);
        color.transparency = 1.0 - rgba.Alpha();
        return color;
    }

    static std::string Name(const TDF_Label& label) {
        Handle(TDataStd_Name) name;
        if (!label.FindAttribute(TDataStd_Name::GetID(), name)) return std::string();
        const TCollection_AsciiString text(name->Get(), '_');
        return text.ToCString();
    }

    Handle(XCAFDoc_ShapeTool) shapes_;
    Handle(XCAFDoc_ColorTool) colors_;
    NCollection_DataMap<TDF_Label, std::shared_ptr<const LeafProduct>, TDF_LabelMapHasher> products_;
    std::vector<PlacedLeaf> leaves_;
};

} // namespace

std::vector<PlacedLeaf> FlattenAssembly(const CadDocument& document) {
    if (document.document.IsNull()) {
        auto product = std::make_shared<LeafProduct>();
        product->shape = document.shape;
        return {PlacedLeaf{product, TopLoc_Location(), {document.name}, std::nullopt}};
    }
    return AssemblyWalk(document.document).Leaves();
}

} // namespace QuorVizTool
