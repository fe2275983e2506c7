#pragma once
#include "CadModel.h"
#include "MeshFolder.h"
#include <QuorKernel/Construction.h>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace QuorVizTool {

/// A model file after validation: everything the tool needs to build the kernel model and to
/// run its edit steps. Each part keeps the JSON pointer it came from, for messages about
/// problems that only the kernel can find (a face that is not planar, an index beyond the
/// faces a body has).

struct Vec3 {
    double x = 0.0, y = 0.0, z = 0.0;
};

/// Scale, then rotation about `axis`, then translation.
struct TransformData {
    Vec3 translate;
    Vec3 axis{0.0, 0.0, 1.0}; ///< a unit vector
    double degrees = 0.0;
    double scale = 1.0;
};

/// Colour and transparency of one face, edge or vertex, picked by its index in the kernel's
/// listing order.
struct SubEntityStyle {
    std::string path;
    int index = 0;
    std::optional<Vec3> color;
    std::optional<double> transparency;
};

enum class EntityKind {
    Block,
    Cylinder,
    Cone,
    Sphere,
    Torus,
    Sheet,
    Wire,
    Mesh,
    Wcs,
    Point,
    Vertex,
    Edge,
    Face,
    Collection,
    Cad
};

/// The kind's name as model files spell it.
const char* KindName(EntityKind kind);
/// The kind a model file names, if any.
std::optional<EntityKind> KindFromName(const std::string& name);
/// Kinds that become a kernel BODY or FACET_BODY: they take a transform and can be moved.
bool IsBodyKind(EntityKind kind);
/// Kinds whose faces, edges and vertices can be styled by index.
bool HasSubEntities(EntityKind kind);

struct EntityData {
    std::string path; ///< JSON pointer of the entity object
    std::string name; ///< empty: unnamed
    EntityKind kind = EntityKind::Block;

    // Geometry; which fields count depends on the kind.
    Vec3 size;                        ///< block: x, y, z; sheet: x, y
    double radius = 0.0;              ///< cylinder, cone (base), sphere, circular wire
    double topRadius = 0.0;           ///< cone
    double height = 0.0;              ///< cylinder, cone
    double majorRadius = 0.0;         ///< torus
    double minorRadius = 0.0;         ///< torus
    std::vector<Vec3> points;         ///< wire polyline; face corners
    bool closed = false;              ///< wire polyline
    bool circle = false;              ///< wire: a circle instead of a polyline
    Vec3 center, normal;              ///< circular wire (a unit normal)
    MeshFaces meshFaces;              ///< mesh: one entry per face mesh
    std::string meshFile;             ///< mesh: the file as the model names it
    CadFile cad;                      ///< cad: its bodies
    std::string cadFile;              ///< cad: the file as the model names it
    Vec3 origin, xAxis, yAxis;        ///< wcs (unit axes)
    Vec3 position;                    ///< point, vertex
    Vec3 from, to;                    ///< edge
    bool unboundedPlane = false;      ///< sheet, face
    std::optional<int> groupType;     ///< collection
    std::vector<std::string> members; ///< collection: names of its members

    // Appearance and identity.
    std::optional<TransformData> transform;
    std::optional<Vec3> color;
    std::optional<double> transparency;
    std::optional<int> show;
    std::optional<std::uint32_t> id;
    std::vector<SubEntityStyle> faces, edges, vertices;
};

/// The model's name of a body of a "cad" entity: its path in the CAD file, after the entity's
/// name and "/" when the entity has one.
std::string CadBodyName(const EntityData& data, const CadBody& body);

/// An entity for a message: its JSON pointer, and its name in quotes when it has one.
std::string DescribeEntity(const EntityData& data);

enum class EditKind { Color, Transparency, Show, Move, Delete, Add };

struct EditOp {
    std::string path; ///< JSON pointer of the operation object
    EditKind kind = EditKind::Color;
    std::string target; ///< every kind but Add
    Vec3 color;
    double transparency = 0.0;
    int show = 1;
    TransformData move;
    std::shared_ptr<const EntityData> entity; ///< Add
};

using EditStep = std::vector<EditOp>;

enum class ModelSource { Part, List };

struct ModelData {
    std::string file; ///< the model file as named on the command line, for messages
    ModelSource source = ModelSource::Part;
    std::vector<EntityData> entities;
    std::vector<EditStep> edits;
    /// Lines to print before the passes: CAD files that were only partly read.
    std::vector<std::string> warnings;
};

/// The files a model was read from: the model file (a name that is no file, for a model held
/// in memory or read from standard input, names nothing) and every mesh and CAD file, the edit
/// steps' included, from the model file's folder.
std::vector<std::string> InputFiles(const ModelData& data);

} // namespace QuorVizTool
