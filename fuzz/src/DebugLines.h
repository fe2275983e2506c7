#pragma once
#include <QELVizCore/Debug.h>

namespace QuorVizFuzz {

/// Captures the debug stream for one run. The lines that bad geometry explains (a body the
/// kernel cannot facet, an edge it cannot chain) stay out of the fuzzer's output; the lines no
/// run without armed faults may write fail it: an exception that escaped a render pass, a scope
/// guard that could not restore the kernel's defaults.
class DebugLines {
public:
    void RequireNoBridgeFailure() const;

private:
    QELVizCore::DebugCapture capture_;
};

} // namespace QuorVizFuzz
