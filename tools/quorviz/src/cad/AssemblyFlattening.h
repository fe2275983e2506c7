#pragma once
#include "CadDocument.h"
#include "CadModel.h"
#include <NCollection_DataMap.hxx>
#include <TopLoc_Location.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS_Shape.hxx>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace QuorVizTool {

/// The colours a product's document gives its sub-shapes (faces, shells, solids), by shape.
using SubShapeColors = NCollection_DataMap<TopoDS_Shape, CadColor, TopTools_ShapeMapHasher>;

/// A product that is no assembly: its shape in its own frame and the colours of its parts.
/// Every placement of the product shares one.
struct LeafProduct {
    TopoDS_Shape shape;
    std::optional<CadColor> color; ///< the product's own
    SubShapeColors subShapeColors;
};

/// One placement of a leaf product in the assembly tree.
struct PlacedLeaf {
    std::shared_ptr<const LeafProduct> product;
    TopLoc_Location location;              ///< the locations from the root down, composed
    std::vector<std::string> path;         ///< instance or product names from the root, one per level
    std::optional<CadColor> instanceColor; ///< the nearest instance's or assembly's colour
};

/// The leaves of the document's assembly tree, in the document's order, each placed; a product
/// placed five times is five leaves of one LeafProduct. A BREP shape is one leaf.
std::vector<PlacedLeaf> FlattenAssembly(const CadDocument& document);

} // namespace QuorVizTool
