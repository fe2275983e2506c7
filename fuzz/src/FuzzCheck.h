#pragma once
#include <string>

namespace QuorVizFuzz {

/// Ends the run: writes "fuzz check failed: WHAT" to stderr and aborts, so libFuzzer keeps the
/// input as a crash and a test that replays it fails.
[[noreturn]] void FailCheck(const std::string& what);

/// FailCheck(what) unless `condition` holds.
inline void Require(bool condition, const char* what) {
    if (!condition) FailCheck(what);
}

} // namespace QuorVizFuzz
