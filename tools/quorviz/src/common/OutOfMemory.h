#pragma once

namespace QuorVizTool {

/// Makes running out of memory end the process at once: the temporary files are removed,
/// "quorviz: out of memory" goes to standard error and the exit status is 1. Unwinding instead
/// would run the model's teardown, which needs memory of its own to record its deletions.
void ExitOnOutOfMemory();

} // namespace QuorVizTool
