/*
 * Reads one JSON entity into an EntityData and refuses what can be judged without the kernel.
 * ReadEntity settles the kind first, because ReadGeometry and ReadAppearance choose by it which
 * fields to take from the object. Whatever has not been taken by the end is reported by
 * RejectUnknown, so a field that does not suit the kind is refused simply by being left alone.
 * Errors go through the reader's Fail with the JSON pointer of the offending value, and the code
 * after such a call counts on it not returning. Mesh and CAD files are read on the way, through
 * the MeshFolder handed in.
 */
#include "EntityReader.h"
#include "InputError.h"
#include "MeshFile.h"
#include "MeshFolder.h"
#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <set>

namespace QuorVizTool {

namespace {

double Length(const Vec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

Vec3 Cross(const Vec3& a, const Vec3& b) {
    return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Compares exactly, with no tolerance: points that differ in the last digit count as different
// here, and it is left to the kernel whether they are far enough apart.
bool Same(const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

/// A direction: a vector that is not zero, returned as a unit vector. It is divided by its
/// largest component first, so that tiny or huge components cannot underflow or overflow on
/// the way (the kernel would take a tiny direction for none).
Vec3 Direction(JsonObject& object, const std::string& key) {
    const Vec3 v = object.Vector(key, kCoordinateRange);
    const double largest = std::fmax(std::fabs(v.x), std::fmax(std::fabs(v.y), std::fabs(v.z)));
    if (largest == 0.0) object.Reader().Fail(JsonPointerChild(object.Pointer(), key), "must not be a zero vector");
    // Worked through for (3e-200, 4e-200, 0): squaring these directly would give 0, but dividing
    // by 4e-200 gives (0.75, 1, 0) with length 1.25, and the result is (0.6, 0.8, 0). The scaled
    // vector has a component of size 1, so the length below lies between 1 and the square root of
    // 3 and the division is defined.
    const Vec3 scaled{v.x / largest, v.y / largest, v.z / largest};
    const double length = Length(scaled);
    return Vec3{scaled.x / length, scaled.y / length, scaled.z / length};
}

// A sheet's "size" has two numbers where a block's has three, so it cannot go through Vector;
// size.z keeps its default.
void ReadSheetSize(JsonObject& object, EntityData& data) {
    const JsonObject::Field field = object.Require("size");
    const JsonReader& reader = object.Reader();
    if (!field.value->is_array() || field.value->size() != 2)
        reader.Fail(field.pointer, "expected an array of 2 numbers");
    data.size.x = reader.Number((*field.value)[0], JsonPointerChild(field.pointer, 0), kSizeRange);
    data.size.y = reader.Number((*field.value)[1], JsonPointerChild(field.pointer, 1), kSizeRange);
}

void ReadWire(JsonObject& object, EntityData& data) {
    const JsonReader& reader = object.Reader();
    // Both fields are taken before either is looked at, so that giving both is reported as a
    // conflict and not as an unknown field.
    const JsonObject::Field points = object.Take("points");
    const JsonObject::Field circle = object.Take("circle");
    if (points && circle) reader.Fail(object.Pointer(), "give either \"points\" or \"circle\", not both");
    if (circle) {
        JsonObject c(reader, *circle.value, circle.pointer);
        data.circle = true;
        data.center = c.Vector("center", kCoordinateRange);
        data.normal = Direction(c, "normal");
        data.radius = c.Number("radius", kSizeRange);
        // The circle is an object of its own with its own record of taken fields, so it needs its
        // own check for unknown ones. "closed" is not taken on this branch, which makes ReadEntity
        // refuse it beside "circle".
        c.RejectUnknown();
        return;
    }
    if (!points) reader.Fail(object.Pointer(), "missing field \"points\" or \"circle\"");
    data.points = reader.Vectors(*points.value, points.pointer, kCoordinateRange, 2);
    data.closed = object.OptionalBoolean("closed").value_or(false);
    if (data.closed && data.points.size() < 3) reader.Fail(points.pointer, "a closed wire needs at least 3 points");
    // Starts at 1 because each point is compared with the one before it; the error names the later
    // of the two.
    for (std::size_t i = 1; i < data.points.size(); ++i) {
        if (Same(data.points[i], data.points[i - 1])) {
            reader.Fail(JsonPointerChild(points.pointer, i), "repeats the point before it");
        }
    }
    // A closed wire gets its last side from the kernel, so a repeated first point would make that
    // side empty. The points A, B, A pass the loop above but are refused here at index 2. An open
    // wire may end where it began.
    if (data.closed && Same(data.points.front(), data.points.back())) {
        reader.Fail(JsonPointerChild(points.pointer, data.points.size() - 1),
                    "repeats the first point (\"closed\" joins them)");
    }
}

void ReadInlineMesh(const JsonReader& reader, const JsonObject::Field& faces, EntityData& data) {
    const Json& array = reader.Array(*faces.value, faces.pointer, 1);
    std::vector<facet_face_data> meshes;
    for (std::size_t f = 0; f < array.size(); ++f) {
        JsonObject face(reader, array[f], JsonPointerChild(faces.pointer, f));
        facet_face_data mesh;
        const JsonObject::Field vertices = face.Require("vertices");
        const std::vector<Vec3> points = reader.Vectors(*vertices.value, vertices.pointer, kCoordinateRange, 3);
        // Coordinates are stored flat, three per vertex: vertex i starts at 3 * i, and 4 vertices
        // give 12 numbers.
        for (const Vec3& p : points)
            mesh.coordinates.insert(mesh.coordinates.end(), {p.x, p.y, p.z});
        const JsonObject::Field triangles = face.Require("triangles");
        const Json& list = reader.Array(*triangles.value, triangles.pointer, 1);
        for (std::size_t t = 0; t < list.size(); ++t) {
            const std::string pointer = JsonPointerChild(triangles.pointer, t);
            if (!list[t].is_array() || list[t].size() != 3) reader.Fail(pointer, "expected an array of 3 integers");
            for (std::size_t k = 0; k < 3; ++k) {
                const std::string at = JsonPointerChild(pointer, k);
                // The upper limit is left wide open so that an index that is too large reaches the
                // check below, whose message can name the vertex count. Indices count within their
                // own face: with 4 vertices, 3 is the last one accepted, whatever the other faces
                // hold.
                const long long index = reader.Integer(list[t][k], at, 0, LLONG_MAX);
                if (index >= static_cast<long long>(points.size())) {
                    reader.Fail(at, "index " + std::to_string(index) + " is out of range: the face has " +
                                        std::to_string(points.size()) + " vertices");
                }
                mesh.triangles.push_back(static_cast<int>(index));
            }
        }
        face.RejectUnknown();
        meshes.push_back(std::move(mesh));
    }
    // The list is shared and const, so copies of the EntityData point to the same mesh instead of
    // duplicating it.
    data.meshFaces = std::make_shared<const std::vector<facet_face_data>>(std::move(meshes));
}

/// The file name of a "file" field: not empty, no NUL.
std::string FileName(const JsonReader& reader, const JsonObject::Field& file) {
    const std::string given = reader.String(*file.value, file.pointer);
    if (given.empty()) reader.Fail(file.pointer, "must not be empty");
    // A JSON string may hold a NUL, but a C-style path ends at the first one, so a different file
    // than the one named could be opened.
    if (given.find('\0') != std::string::npos) reader.Fail(file.pointer, "must not contain a NUL character");
    return given;
}

void ReadMesh(JsonObject& object, EntityData& data, MeshFolder& meshes) {
    const JsonReader& reader = object.Reader();
    const JsonObject::Field file = object.Take("file");
    const JsonObject::Field faces = object.Take("faces");
    if (file && faces) reader.Fail(object.Pointer(), "give either \"file\" or \"faces\", not both");
    // Inline faces leave meshFile unset; it is filled only below, after the file has been read
    // successfully.
    if (faces) return ReadInlineMesh(reader, faces, data);
    if (!file) reader.Fail(object.Pointer(), "missing field \"file\" or \"faces\"");
    const std::string given = FileName(reader, file);
    try {
        data.meshFaces = meshes.Read(given);
        data.meshFile = given;
    } catch (const MeshFileError& error) {
        reader.Fail(file.pointer, "cannot read mesh file " + Quoted(given) + ": " + error.what());
    }
}

void ReadCad(JsonObject& object, EntityData& data, MeshFolder& meshes) {
    const JsonReader& reader = object.Reader();
    const JsonObject::Field file = object.Require("file");
    const std::string given = FileName(reader, file);
    // The ending is checked before the file is touched, so a wrong kind of file is refused by its
    // name alone.
    if (!IsCadFileName(given)) reader.Fail(file.pointer, "a CAD file ends in .step, .stp, .iges, .igs or .brep");
    // Shared by the two handlers below, since the folder and the CAD reading report failure with
    // different exception types. Other exceptions pass through unchanged.
    const auto fail = [&](const char* reason) {
        reader.Fail(file.pointer, "cannot read CAD file " + Quoted(given) + ": " + reason);
    };
    try {
        data.cad = meshes.ReadCad(given);
        data.cadFile = given;
    } catch (const MeshFileError& error) {
        fail(error.what());
    } catch (const CadFileError& error) {
        fail(error.what());
    }
}

void ReadWcs(JsonObject& object, EntityData& data) {
    data.origin = object.Vector("origin", kCoordinateRange);
    data.xAxis = Direction(object, "x_axis");
    data.yAxis = Direction(object, "y_axis");
    // Both axes are unit vectors, so the length of their cross product is the sine of the angle
    // between them. Opposite directions give 0 and are refused like equal ones. The axes need not
    // be perpendicular: (1,0,0) with (1,1,0) gives about 0.707 and passes.
    if (Length(Cross(data.xAxis, data.yAxis)) <= 1e-9) {
        object.Reader().Fail(JsonPointerChild(object.Pointer(), "y_axis"), "must not be parallel to x_axis");
    }
}

void ReadEdge(JsonObject& object, EntityData& data) {
    data.from = object.Vector("from", kCoordinateRange);
    data.to = object.Vector("to", kCoordinateRange);
    if (Same(data.from, data.to))
        object.Reader().Fail(JsonPointerChild(object.Pointer(), "to"), "must differ from \"from\"");
}

void ReadCollection(JsonObject& object, EntityData& data) {
    const JsonReader& reader = object.Reader();
    if (const JsonObject::Field type = object.Take("group_type")) {
        data.groupType = static_cast<int>(reader.Integer(*type.value, type.pointer, INT_MIN, INT_MAX));
    }
    const JsonObject::Field members = object.Require("members");
    const Json& array = reader.Array(*members.value, members.pointer);
    for (std::size_t i = 0; i < array.size(); ++i) {
        // Names are stored in the order given, without checking here that they are well formed,
        // distinct or known.
        data.members.push_back(reader.String(array[i], JsonPointerChild(members.pointer, i)));
    }
}

void ReadGeometry(JsonObject& object, EntityData& data, MeshFolder& meshes) {
    switch (data.kind) {
    case EntityKind::Block:
        data.size = object.Vector("size", kSizeRange);
        return;
    case EntityKind::Cylinder:
        data.radius = object.Number("radius", kSizeRange);
        data.height = object.Number("height", kSizeRange);
        return;
    case EntityKind::Cone:
        data.radius = object.Number("radius", kSizeRange);
        data.topRadius = object.OptionalNumber("top_radius", kLengthRange).value_or(0.0);
        // kLengthRange lets 0 through for a pointed cone, which also lets through values between 0
        // and the smallest size; this closes that gap.
        if (data.topRadius > 0.0 && data.topRadius < kSizeRange.low) {
            object.Reader().Fail(JsonPointerChild(object.Pointer(), "top_radius"),
                                 "must be 0 (pointed) or at least 1e-6");
        }
        data.height = object.Number("height", kSizeRange);
        // The kernel takes a circle that much smaller than the other for a point, and cannot
        // facet the face it bounds.
        if (data.topRadius > 0.0 &&
            std::fmax(data.radius, data.topRadius) >= 1e12 * std::fmin(data.radius, data.topRadius)) {
            // The test is symmetric, so it does not matter which end is the wide one. Radii of 5e6
            // and 1e-6 differ by 5e12 and are refused, while 5e5 and 1e-6 pass. A pointed cone,
            // with top_radius 0, is left out of it.
            object.Reader().Fail(JsonPointerChild(object.Pointer(), "top_radius"),
                                 "the kernel cannot facet a cone whose radii differ by a factor of 1e12 or more");
        }
        return;
    case EntityKind::Sphere:
        data.radius = object.Number("radius", kSizeRange);
        return;
    case EntityKind::Torus:
        data.majorRadius = object.Number("major_radius", kSizeRange);
        data.minorRadius = object.Number("minor_radius", kSizeRange);
        // Equal radii are refused too: there the tube would just touch the torus's axis and close
        // the hole.
        if (data.minorRadius >= data.majorRadius) {
            object.Reader().Fail(JsonPointerChild(object.Pointer(), "minor_radius"), "must be less than major_radius");
        }
        return;
    case EntityKind::Sheet:
        ReadSheetSize(object, data);
        data.unboundedPlane = object.OptionalBoolean("unbounded_plane").value_or(false);
        return;
    case EntityKind::Wire:
        return ReadWire(object, data);
    case EntityKind::Mesh:
        return ReadMesh(object, data, meshes);
    case EntityKind::Wcs:
        return ReadWcs(object, data);
    case EntityKind::Point:
    case EntityKind::Vertex:
        data.position = object.Vector("position", kCoordinateRange);
        return;
    case EntityKind::Edge:
        return ReadEdge(object, data);
    case EntityKind::Face: {
        const JsonObject::Field corners = object.Require("corners");
        data.points = object.Reader().Vectors(*corners.value, corners.pointer, kCoordinateRange, 3);
        data.unboundedPlane = object.OptionalBoolean("unbounded_plane").value_or(false);
        return;
    }
    case EntityKind::Collection:
        return ReadCollection(object, data);
    case EntityKind::Cad:
        return ReadCad(object, data, meshes);
    }
}

// A missing field gives an empty list. An index is checked here only for being a non-negative int
// given once; whether the entity has that many parts is known after it is built, so ApplyStyles
// checks that, and style.path is kept for its message.
std::vector<SubEntityStyle> ReadStyles(const JsonReader& reader, const JsonObject::Field& field) {
    std::vector<SubEntityStyle> styles;
    if (!field) return styles;
    const Json& array = reader.Array(*field.value, field.pointer);
    std::set<int> seen;
    for (std::size_t i = 0; i < array.size(); ++i) {
        JsonObject object(reader, array[i], JsonPointerChild(field.pointer, i));
        SubEntityStyle style;
        style.path = object.Pointer();
        const JsonObject::Field index = object.Require("index");
        style.index = static_cast<int>(reader.Integer(*index.value, index.pointer, 0, INT_MAX));
        if (!seen.insert(style.index).second) {
            reader.Fail(index.pointer, "index " + std::to_string(style.index) + " is given twice");
        }
        style.color = object.OptionalVector("color", kUnitRange);
        style.transparency = object.OptionalNumber("transparency", kUnitRange);
        if (!style.color && !style.transparency) reader.Fail(object.Pointer(), "give \"color\" or \"transparency\"");
        object.RejectUnknown();
        styles.push_back(std::move(style));
    }
    return styles;
}

void ReadAppearance(JsonObject& object, EntityData& data) {
    const JsonReader& reader = object.Reader();
    if (IsBodyKind(data.kind)) {
        // For a kind that is not a body "transform" is not taken, so ReadEntity's last step
        // reports it as unknown. The flag that ReadTransformFields returns is not used, so an
        // empty transform object is accepted.
        if (const JsonObject::Field field = object.Take("transform")) {
            JsonObject transform(reader, *field.value, field.pointer);
            TransformData t;
            ReadTransformFields(transform, t);
            transform.RejectUnknown();
            data.transform = t;
        }
    }
    data.color = object.OptionalVector("color", kUnitRange);
    data.transparency = object.OptionalNumber("transparency", kUnitRange);
    if (const JsonObject::Field show = object.Take("show")) data.show = ReadShow(reader, show);
    if (const JsonObject::Field id = object.Take("id")) {
        // The lower limit of 1 refuses an id of 0, and the upper one makes the cast to 32 bits
        // exact.
        data.id = static_cast<std::uint32_t>(reader.Integer(*id.value, id.pointer, 1, UINT32_MAX));
    }
    if (HasSubEntities(data.kind)) {
        data.faces = ReadStyles(reader, object.Take("faces"));
        data.edges = ReadStyles(reader, object.Take("edges"));
        data.vertices = ReadStyles(reader, object.Take("vertices"));
    }
}

} // namespace

bool IsValidName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    // The cast is needed because std::isalnum is undefined for negative values, which a plain char
    // can have for bytes from 0x80 on.
    const auto isWordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; };
    if (!std::isalpha(static_cast<unsigned char>(name[0])) && name[0] != '_') return false;
    for (char c : name) {
        // These functions follow the C locale in force, which may count bytes above 0x7F as
        // letters; the explicit limit keeps names ASCII in any locale. "part-1" and "_a" pass,
        // "1part" and "-a" do not.
        if (static_cast<unsigned char>(c) >= 0x80 || !isWordChar(c)) return false;
    }
    return true;
}

int ReadShow(const JsonReader& reader, const JsonObject::Field& field) {
    // Booleans are handled first, since the integer reading below is for numbers: true becomes 1
    // and false 0.
    if (field.value->is_boolean()) return field.value->get<bool>() ? 1 : 0;
    return static_cast<int>(reader.Integer(*field.value, field.pointer, INT_MIN, INT_MAX));
}

// A field that is absent leaves its part of `transform` as the caller set it, so defaults belong
// in the object passed in. "rotate" sets axis and degrees together.
bool ReadTransformFields(JsonObject& object, TransformData& transform) {
    bool any = false;
    if (const std::optional<Vec3> translate = object.OptionalVector("translate", kCoordinateRange)) {
        transform.translate = *translate;
        any = true;
    }
    if (const JsonObject::Field rotate = object.Take("rotate")) {
        JsonObject rotation(object.Reader(), *rotate.value, rotate.pointer);
        transform.axis = Direction(rotation, "axis");
        transform.degrees = rotation.Number("degrees", kCoordinateRange);
        rotation.RejectUnknown();
        any = true;
    }
    if (const std::optional<double> scale = object.OptionalNumber("scale", kScaleRange)) {
        transform.scale = *scale;
        any = true;
    }
    return any;
}

EntityData ReadEntity(const JsonReader& reader, const Json& value, const std::string& pointer, MeshFolder& meshes) {
    JsonObject object(reader, value, pointer);
    EntityData data;
    data.path = pointer;
    const JsonObject::Field kind = object.Require("kind");
    const std::string kindName = reader.String(*kind.value, kind.pointer);
    const std::optional<EntityKind> parsed = KindFromName(kindName);
    if (!parsed) reader.Fail(kind.pointer, "unknown kind " + Quoted(kindName));
    data.kind = *parsed;
    if (const JsonObject::Field name = object.Take("name")) {
        data.name = reader.String(*name.value, name.pointer);
        if (!IsValidName(data.name)) {
            // Someone who writes an accented letter would find the plain rule confusing, since it
            // is a letter; for such names the message starts by saying that ASCII is required.
            const bool ascii = std::all_of(data.name.begin(), data.name.end(),
                                           [](char c) { return static_cast<unsigned char>(c) < 0x80; });
            reader.Fail(name.pointer, std::string(ascii ? "" : "names must be ASCII: ") +
                                          "a name is 1 to 64 letters, digits, \"_\" or \"-\", starting with a "
                                          "letter or \"_\"");
        }
    }
    // Before the file is read: an id cannot be given to the many bodies of a CAD file.
    if (data.kind == EntityKind::Cad) {
        if (const JsonObject::Field id = object.Take("id"))
            reader.Fail(id.pointer, "a CAD file makes a body per solid: it takes no id");
    }
    // Geometry comes before appearance because both use the key "faces": for a mesh it holds the
    // facets, and ReadMesh must have it, while ReadAppearance takes it as a list of styles for
    // kinds with sub-entities.
    ReadGeometry(object, data, meshes);
    ReadAppearance(object, data);
    // Has to stay last: a field taken after this call would already have been reported as unknown.
    object.RejectUnknown(" for kind " + Quoted(kindName));
    return data;
}

} // namespace QuorVizTool
