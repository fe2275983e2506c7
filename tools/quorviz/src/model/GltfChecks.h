#pragma once
#include "MeshFile.h"
#include "MeshFormat.h"
#include <string>

namespace QuorVizTool {

/// Checks a glTF 2.0 file (JSON text, or GLB: header, JSON chunk and binary chunk) held in
/// `bytes` before the mesh library reads it, so that what it declares is bounded by what it
/// holds: every buffer within the bytes it names (the GLB's binary chunk, a data URI, or the
/// file `related` serves, by its path beside `name`), every buffer view within its buffer and
/// every accessor within its view (an accessor without one within the file's size); indices
/// within their arrays; no compressed meshes; a node tree in which a node has one parent at
/// most, no node is its own ancestor, no chain is deeper than MeshLimits::kGltfDepth, and the
/// scenes place at most MeshLimits::kGltfInstances meshes and MeshLimits::kTriangles
/// triangles. Throws MeshFileError; messages never quote the file.
void CheckGltf(const std::string& bytes, MeshFormat format, const std::string& name, const RelatedFiles& related);

} // namespace QuorVizTool
