#pragma once
#include "MeshFormat.h"
#include <cstddef>
#include <string>

namespace QuorVizTool {

/// Checks the header of a PLY or OFF file held in `bytes` before the mesh library reads it:
/// a PLY header must be complete (up to "end_header") and made of the lines PLY defines, and
/// the element counts a PLY or OFF file declares must fit in the bytes that follow the header,
/// so that no count makes the library allocate far more than the file holds. A binary STL
/// must be exactly as long as its triangle count says (CheckBinaryStl); an OBJ file names at
/// most MeshLimits::kObjObjects objects and groups; the triangles of an OBJ's faces, and the
/// faces a PLY or OFF header declares, are at most MeshLimits::kTriangles. glTF and GLB are
/// checked by CheckGltf. Throws MeshFileError;
/// messages never quote the file.
void CheckMeshHeader(const std::string& bytes, MeshFormat format);

/// Checks that `bytes` are a binary STL: an 80-byte header, a triangle count, and 50 bytes for
/// each triangle, to the end. Throws MeshFileError.
void CheckBinaryStl(const std::string& bytes);

/// The next word of `bytes` from `at`, skipping white space and, with `comments`, "#"
/// comments to the end of their line; empty at the end.
std::string NextMeshWord(const std::string& bytes, std::size_t& at, bool comments = true);

} // namespace QuorVizTool
