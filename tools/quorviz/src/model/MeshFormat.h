#pragma once
#include <string>

namespace QuorVizTool {

/// The mesh formats the tool reads.
enum class MeshFormat { Stl, Obj, Ply, Off, Gltf, Glb };

/// The format's name as messages give it ("STL", "glTF", ...).
const char* MeshFormatName(MeshFormat format);

/// The format of a mesh file: its name's extension (case aside) picks one of .stl, .obj, .ply,
/// .off, .gltf and .glb, and its content must start as that format does (an STL "solid" or a
/// binary STL's exact size, a PLY "ply" line, an OFF keyword, an OBJ statement, a glTF JSON
/// object, a GLB "glTF" magic). Throws MeshFileError naming what does not fit; nothing else
/// reaches the mesh library, which would read any of the dozens of formats it knows.
MeshFormat DetectMeshFormat(const std::string& bytes, const std::string& name);

} // namespace QuorVizTool
