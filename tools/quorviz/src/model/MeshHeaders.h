#pragma once
#include <string>

namespace QuorVizTool {

/// Checks the header of a PLY or OFF file held in `bytes` before the mesh library reads it:
/// a PLY header must be complete (up to "end_header") and made of the lines PLY defines, and
/// the element counts a PLY or OFF file declares must fit in the bytes that follow the header,
/// so that no count makes the library allocate far more than the file holds. `name` is the
/// file's name (an ".off" name is checked as OFF). Other formats pass unchecked. Throws
/// MeshFileError; messages never quote the file.
void CheckMeshHeader(const std::string& bytes, const std::string& name);

} // namespace QuorVizTool
