#pragma once
#include <QuorKernel/Construction.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace QuorVizTool {

/// Why a mesh file could not be used; `what()` is the reason alone ("no such file", "is a
/// directory", the mesh library's message, ...).
class MeshFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Reads every triangle mesh of a mesh file (STL, OBJ, PLY and the other formats the mesh
/// library knows): one face mesh per mesh placed in the file's node tree, with the node
/// transforms applied and only positions kept. Points and lines are dropped; a file without
/// triangles, or with coordinates that are not finite or lie beyond +-1e9, is an error.
std::vector<facet_face_data> ReadMeshFile(const std::string& path);

} // namespace QuorVizTool
