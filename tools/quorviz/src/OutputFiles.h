#pragma once
#include <string>
#include <utility>
#include <vector>

namespace QuorVizTool {

/// Files that are never left half-written: each goes to a fresh temporary name beside its
/// target first (created exclusively, so nothing already there is followed or overwritten),
/// and only when every one of them is complete are they renamed into place, one after the
/// other. A failure removes the temporary files that are left and throws OutputError "FILE:
/// cannot write: reason".
class OutputFiles {
public:
    void Add(std::string path, std::string bytes);
    void Commit();

private:
    std::vector<std::pair<std::string, std::string>> files_;
};

} // namespace QuorVizTool
