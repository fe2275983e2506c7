/*
 * Keeps one memory session for the module's lifetime; the exported function returns 1.
 */
#include "common/MemorySession.h"
#include <QuorViz/Export.h>

namespace {
QuorViz::MemorySession partRendererMemory;
}

extern "C" int VANTREL_RIX2_INTERNAL_VizBridgeQuor() { return 1; }
