#pragma once
#include <QuorKernel/Construction.h>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace QuorVizTool {

/// Why a mesh file could not be used; `what()` is the reason alone ("no such file", "is a
/// directory", "the mesh library cannot read it as .ply", ...). It never quotes the file.
class MeshFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The bytes of another file a mesh file refers to (an OBJ's material library, a glTF's
/// buffers), by the path the mesh library asks for; nullptr when it may not or cannot be read.
using RelatedFiles = std::function<const std::string*(const std::string& path)>;

/// Reads every triangle mesh of a mesh file held in `bytes` (STL, OBJ, PLY, OFF, glTF or GLB,
/// by `name`'s extension and the content, DetectMeshFormat): one face mesh per mesh placed in
/// the file's node tree, with the node transforms applied and only positions kept. Points and
/// lines are dropped; a file without triangles, with more than MeshLimits::kTriangles, with a
/// polygon of more than MeshLimits::kPolygonCorners corners, or with coordinates that are not
/// finite or lie beyond +-1e9, is an error. Declared counts are checked against the size of
/// the file first (CheckMeshHeader, CheckGltf), and the library's
/// validation of what it read (indices within the vertices, faces consistent with their
/// kinds) runs before any processing of it. The library reads nothing but `bytes` and what
/// `related` serves. Throws MeshFileError.
std::vector<facet_face_data> ReadMeshBytes(const std::string& bytes, const std::string& name,
                                           const RelatedFiles& related);

} // namespace QuorVizTool
