/*
 * Keeps one status line on a terminal, and clears it only when a step is showing.
 */
#include "Progress.h"

namespace QuorVizTool {

void Progress::Step(const std::string& what) {
    if (!terminal_) return;
    *terminal_ << "\r\033[Kquorviz: " << what << "..." << std::flush;
    shown_ = true;
}

void Progress::Clear() {
    if (!terminal_ || !shown_) return;
    *terminal_ << "\r\033[K" << std::flush;
    shown_ = false;
}

} // namespace QuorVizTool
