/*
 * Reports a failed check, flushing stderr before abort() ends the process.
 */
#include "FuzzCheck.h"
#include <cstdio>
#include <cstdlib>

namespace QuorVizFuzz {

void FailCheck(const std::string& what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

} // namespace QuorVizFuzz
