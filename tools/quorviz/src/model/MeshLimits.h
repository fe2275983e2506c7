#pragma once
#include <cstddef>

namespace QuorVizTool {

/// What one model's meshes may hold, whatever their files declare. Each bound keeps the time
/// and memory a file of a few bytes can ask for in proportion to what the tool can show.
struct MeshLimits {
    /// Triangles of every mesh of a model together (mesh files once per entity that names them,
    /// and meshes given in the model file).
    static constexpr std::size_t kTriangles = 4000000;
    /// Corners of one polygon of a mesh file (the mesh library splits a polygon into triangles
    /// in time quadratic in its corners).
    static constexpr std::size_t kPolygonCorners = 256;
    /// Objects ("o") and groups ("g") of one OBJ file (the mesh library finds each one by a walk
    /// over those before it).
    static constexpr std::size_t kObjObjects = 10000;
    /// Depth of a glTF node tree, and the mesh instances its scenes place.
    static constexpr std::size_t kGltfDepth = 256;
    static constexpr std::size_t kGltfInstances = 100000;
};

} // namespace QuorVizTool
