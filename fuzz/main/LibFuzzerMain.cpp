// The libFuzzer entry of one fuzz target; the build names the target's function in
// QUORVIZ_FUZZ_ENTRY.
#include "FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return QuorVizFuzz::QUORVIZ_FUZZ_ENTRY(data, size);
}
