#pragma once
#include "ModelData.h"
#include <string>

namespace QuorVizTool {

/// Reads and checks a model file ("format": "quorviz-model/1"). Everything that needs no
/// kernel is checked here, the edit script included: names are followed through the steps, so
/// an operation on a name that does not exist at that point (never made, or deleted by an
/// earlier operation) is an error. Problems throw InputError: "FILE:LINE:COLUMN: message" for
/// JSON syntax, "FILE: /json/path: message" for content, "FILE: message" for a file that
/// cannot be read. Mesh files are read relative to the model file's folder.
ModelData LoadModelFile(const std::string& path);

/// The same for a model held in memory; `file` names it in messages and `baseDirectory` is
/// where relative mesh paths start.
ModelData LoadModelText(const std::string& text, const std::string& file, const std::string& baseDirectory);

} // namespace QuorVizTool
