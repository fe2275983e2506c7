#pragma once
#include <string>
#include <vector>

namespace QuorVizTool {

/// A body's name from its path of instance and product names: each name with every character
/// but ASCII letters, digits, "_" and "-" made "_" ("unnamed" when empty), "/" between them,
/// and "_" before a name that does not start with a letter or "_".
std::string PathName(const std::vector<std::string>& path);

/// Makes the names unique in order of appearance: the second "a" becomes "a-2", and so on
/// (skipping suffixes that a name of the list already has).
void MakeUnique(std::vector<std::string>& names);

} // namespace QuorVizTool
