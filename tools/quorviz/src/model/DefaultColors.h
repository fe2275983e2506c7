#pragma once
#include "ModelData.h"
#include <string>

namespace QuorVizTool {

/// The renderer draws free faces, free edges and coordinate systems in its default colours,
/// whatever colour or transparency they have. A model that sets one anyway (in an entity or
/// an edit step) is accepted; this gives the one warning line to print about it, naming the
/// first such field ("FILE: /entities/3/color: ...") and how many more there are; empty when
/// there is none.
std::string DefaultColorWarning(const ModelData& data);

} // namespace QuorVizTool
