/*
 * Searches the text captured so far for two failure markers; a match ends the run with the whole
 * text.
 */
#include "DebugLines.h"
#include "FuzzCheck.h"
#include <string>

namespace QuorVizFuzz {

void DebugLines::RequireNoBridgeFailure() const {
    const std::string text = capture_.Text();
    for (const char* failure : {"Exception in AQuorRenderer::Render()", "*** ERROR"}) {
        if (text.find(failure) != std::string::npos) FailCheck("the debug stream reports a failure:\n" + text);
    }
}

} // namespace QuorVizFuzz
