#pragma once
#include <ostream>
#include <string>

namespace QuorVizTool {

/// What a long command is doing, on one line of a terminal that each step overwrites
/// ("quorviz: pass 3 of 8..."); cleared before other output and at the end. Off (a null
/// stream) unless standard error is a terminal and the user did not ask for quiet.
class Progress {
public:
    explicit Progress(std::ostream* terminal) : terminal_(terminal) {}
    ~Progress() { Clear(); }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void Step(const std::string& what);
    /// Clears the line, so that other output starts at its beginning.
    void Clear();

private:
    std::ostream* terminal_;
    bool shown_ = false;
};

} // namespace QuorVizTool
