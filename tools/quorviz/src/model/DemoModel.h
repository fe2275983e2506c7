#pragma once
#include "ModelData.h"

namespace QuorVizTool {

/// The built-in demo model (examples/demo.json, compiled in): every kind of entity, colours,
/// transparency, a coordinate system and a short edit script.
const char* DemoModelText();

/// The demo model, loaded like a model file named "demo.json".
ModelData LoadDemoModel();

} // namespace QuorVizTool
