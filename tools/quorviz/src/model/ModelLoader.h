#pragma once
#include "ModelData.h"
#include <cstddef>
#include <string>

namespace QuorVizTool {

/// The most a model file may hold; larger files are refused before they are read.
constexpr std::size_t kModelFileLimit = std::size_t(256) << 20;

/// The most point and vertex entities a model may hold, in the model and added by its edits
/// together (each is a node of its own in the scene, the GLB and the page).
constexpr std::size_t kModelPointLimit = 250000;

/// How a model given as "-" is named in messages.
extern const char* const kStandardInputName;

struct LoadOptions {
    /// Mesh files may lie outside the model file's folder (absolute paths, "..", links).
    bool meshFilesAnywhere = false;
    /// How CAD files are meshed.
    CadOptions cad;
};

/// Reads and checks a model file ("format": "quorviz-model/1"). Everything that needs no
/// kernel is checked here, the edit script included: names are followed through the steps, so
/// an operation on a name that does not exist at that point (never made, or deleted by an
/// earlier operation) is an error. Problems throw InputError: "FILE:LINE:COLUMN: message" for
/// JSON syntax, "FILE: /json/path: message" for content, "FILE: message" for a file that
/// cannot be read. "-" reads standard input. Mesh files are read relative to the model file's
/// folder (the current folder for standard input), and must lie inside it unless `options`
/// allow others (MeshFolder). A model's meshes hold at most MeshLimits::kTriangles triangles
/// and its entities at most kModelPointLimit points and vertices. A path ending in a CAD file's
/// extension (IsCadFileName) is read as a model of that one file: its bodies, named by their
/// paths in the file; a CAD file that was read only in part gives a warning in the model's
/// `warnings`.
ModelData LoadModelFile(const std::string& path, const LoadOptions& options = {});

/// The same for a model held in memory; `file` names it in messages and `baseDirectory` is
/// where relative mesh paths start.
ModelData LoadModelText(const std::string& text, const std::string& file, const std::string& baseDirectory,
                        const LoadOptions& options = {});

} // namespace QuorVizTool
