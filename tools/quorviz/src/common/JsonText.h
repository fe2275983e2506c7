#pragma once
#include <string>

namespace QuorVizTool {

/// Appends `text` (UTF-8) as a JSON string: quotes, backslashes and control characters
/// escaped, everything else as it stands.
void AppendJsonString(std::string& out, const std::string& text);

/// A float as the shortest JSON number that reads back as the same float.
std::string JsonFloat(float value);

} // namespace QuorVizTool
