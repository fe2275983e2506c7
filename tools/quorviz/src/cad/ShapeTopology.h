#pragma once
#include "AssemblyFlattening.h"
#include "CadModel.h"
#include <TopoDS_Shape.hxx>
#include <optional>

namespace QuorVizTool {

/// The topology of `part` (a solid, or the faces of a product outside its solids), meshed
/// already, in the product's frame: every face with a triangulation (its normals from the
/// surface, reversed faces wound and facing outwards), every edge but degenerated ones (its
/// polyline the polygon on the first face triangulation that has one, so that it lies on the
/// seams of the face meshes), every vertex of those edges. A face's colour is its own in
/// `colors`, else its shell's, else its solid's, when that differs from `partColor`.
/// `unmeshed` counts the faces left out for want of a triangulation.
CadShape MakeShapeTopology(const TopoDS_Shape& part, const SubShapeColors& colors,
                           const std::optional<CadColor>& partColor, int& unmeshed);

} // namespace QuorVizTool
