#pragma once
#include <string>
#include <vector>

namespace surface {

/// One compiler run: its command line and what it printed.
struct Compile {
    std::vector<std::string> arguments; ///< the compiler first
    std::string output;                 ///< standard output and error
    bool passed = false;
};

/// Runs the compiles, `jobs` at a time, and fills in their outputs and results.
void runCompiles(std::vector<Compile>& compiles, unsigned jobs);

} // namespace surface
