#pragma once
#include <cstring>
#include <string>

namespace QuorViz {

/// Scene node names and tooltips: strings of 16-bit characters, as the visualization core takes them.
using SceneText = std::basic_string<unsigned short>;

/// The 16-bit characters of the ASCII text `ascii`, one for each byte.
inline SceneText sceneText(const char* ascii) { return SceneText(ascii, ascii + std::strlen(ascii)); }

} // namespace QuorViz
