#pragma once
#include <string>

namespace QuorVizTool {

/// The whole content of a file; throws InputError "FILE: message" when it is missing, a
/// directory or unreadable.
std::string ReadWholeFile(const std::string& path);

} // namespace QuorVizTool
