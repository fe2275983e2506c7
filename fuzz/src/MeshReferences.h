#pragma once
#include <string>

namespace QuorVizFuzz {

/// The folder that relative mesh paths of fuzzed model files start from: the fuzz meshes.
std::string FuzzMeshDirectory();

/// True unless the JSON `text` has a "file" field whose string value is anything but a bare
/// file name (no folder part, not "." or ".."), anywhere in the document. Such a name can only
/// reach the fuzz meshes, so a fuzzed model file never reads other files of the machine. Text
/// that does not parse gives true: the loader's own error is what is under test then.
bool NamesOnlyFuzzMeshes(const std::string& text);

} // namespace QuorVizFuzz
