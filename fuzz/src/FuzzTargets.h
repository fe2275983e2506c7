#pragma once
#include <cstddef>
#include <cstdint>

namespace QuorVizFuzz {

/// The fuzz targets. Each takes any bytes, returns 0, and aborts the process (a finding) when
/// the code under test crashes, leaks kernel memory or breaks a check of its contract. The
/// libFuzzer executables and the regression test call the same functions.

/// The bytes as a model file: loaded by the tool's loader, every pass rendered and its scene
/// checked, then exported to GLB and PNG in memory. Files that the loader refuses end there.
/// Mesh files may only be the fuzz meshes (model files naming others are skipped).
int FuzzModelLoader(const std::uint8_t* data, std::size_t size);

/// The bytes as a mesh file: the first byte picks the format its name asks for (PLY, OFF, OBJ,
/// STL, ...), the rest is the file. Read by the tool's mesh-file reader; a mesh it accepts
/// becomes a facet body, rendered and checked like a model file's, then exported to GLB and
/// PNG in memory.
int FuzzMeshFile(const std::uint8_t* data, std::size_t size);

/// The bytes as the decisions of a host: a random model (RandomModel), passes with edits
/// between them, every scene node converted both ways with tooltips and highlight, a fresh
/// renderer that must build the same scene, and all kernel memory back after the model goes.
int FuzzModelGenerator(const std::uint8_t* data, std::size_t size);

} // namespace QuorVizFuzz
