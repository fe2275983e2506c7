#pragma once
#include <QuorKernel/Construction.h>
#include <QuorKernel/Values.h>
#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace QuorVizTool {

/// Why a CAD file could not be used; `what()` is the reason alone ("the STEP reader cannot
/// read it", "holds no faces", ...). It never quotes the file.
class CadFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// How CAD files are meshed. Unset values take the defaults a viewer chooses: a linear
/// deflection of 0.1 % of the longest side of the model's box, an angular deflection of 20
/// degrees.
struct CadOptions {
    std::optional<double> deflection; ///< absolute linear deflection in model units, > 0
    std::optional<double> angle;      ///< angular deflection in degrees, kSmallestAngle to kLargestAngle
    /// The most triangles the file may mesh to (its bodies together, each placement counted);
    /// the model loader gives the model's limit of mesh triangles.
    std::size_t triangleLimit = std::numeric_limits<std::size_t>::max();
};

/// The bounds of the meshing options: an angle from 1 to 90 degrees, and a deflection of at
/// least kSmallestDeflection times the longest side of the model's box (finer meshes would
/// not fit in memory for models of many curved faces).
constexpr double kSmallestAngle = 1.0;
constexpr double kLargestAngle = 90.0;
constexpr double kSmallestDeflection = 1e-5;
/// The most placed parts a CAD file's assembly may have, and how deep it may nest assemblies.
constexpr std::size_t kCadPlacementLimit = 1000000;
constexpr int kCadAssemblyDepthLimit = 64;

/// A colour of the CAD document, components from 0 to 1 (sRGB as the document gives them).
struct CadColor {
    double red = 0.0, green = 0.0, blue = 0.0;
    double transparency = 0.0; ///< 1 - alpha
};

/// One solid of a product (or the faces of a product that has no solid), meshed: its topology
/// in the product's frame, and the colours of the faces that have one of their own (the face's,
/// else that of its shell or solid in the document). Shared by every placement of the product.
struct CadShape {
    body_topology_data topology;
    std::vector<std::optional<CadColor>> faceColors; ///< one per face of `topology`
    std::optional<CadColor> color;                   ///< the solid's, else the product's
};

/// One placed leaf solid: a kernel body to be.
struct CadBody {
    /// The path of instance and product names from the root, "/" between levels; letters,
    /// digits, "_" and "-" only; unique in the file.
    std::string name;
    std::shared_ptr<const CadShape> shape;
    QELtransf placement;           ///< the assembly's locations, composed
    std::optional<CadColor> color; ///< the shape's, else the instance's
};

/// What a CAD file holds, flattened to placed bodies.
struct CadModel {
    std::vector<CadBody> bodies; ///< at least one
    /// Empty, or how much of the file the reader skipped ("12 of 340 entities could not be read").
    std::string skipped;
    double deflection = 0.0; ///< the linear deflection the meshing used
    double angle = 0.0;      ///< the angular deflection the meshing used, in degrees
    std::size_t triangles = 0;
};

/// Whether `path` names a CAD file by its extension: .step, .stp, .iges, .igs or .brep (any case).
bool IsCadFileName(const std::string& path);

/// Reads the CAD file at `path` (a regular file the caller has checked against its limits),
/// by its extension: STEP and IGES through Open CASCADE's document readers (assembly, names,
/// colours), BREP as one shape named after the file. Flattens the assembly to placed leaf
/// solids, meshes every product once (in parallel) and hands back the bodies. Throws
/// CadFileError when nothing can be read, the file holds no faces, the options are out of
/// bounds for the model, or the mesh exceeds the options' triangle limit. Not thread-safe.
CadModel ReadCadFile(const std::string& path, const CadOptions& options);

} // namespace QuorVizTool
