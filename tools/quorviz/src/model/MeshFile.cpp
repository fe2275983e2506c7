#include "MeshFile.h"
#include "GltfChecks.h"
#include "MeshHeaders.h"
#include "MeshLimits.h"
#include <assimp/IOSystem.hpp>
#include <assimp/Importer.hpp>
#include <assimp/MemoryIOWrapper.h>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <cmath>
#include <cstring>
#include <filesystem>

namespace QuorVizTool {

namespace {

/// The mesh library's files: the mesh file from memory, and what `related` serves; nothing
/// else is opened, and nothing can be written.
class BoundedFiles : public Assimp::IOSystem {
public:
    BoundedFiles(const std::string& name, const std::string& bytes, const RelatedFiles& related)
        : name_(name), bytes_(bytes), related_(related) {}

    bool Exists(const char* file) const override { return Find(file) != nullptr; }
    char getOsSeparator() const override { return '/'; }

    Assimp::IOStream* Open(const char* file, const char* mode) override {
        if (std::strpbrk(mode, "wa+")) return nullptr;
        const std::string* bytes = Find(file);
        if (!bytes) return nullptr;
        return new Assimp::MemoryIOStream(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size(), false);
    }

    void Close(Assimp::IOStream* stream) override { delete stream; }

private:
    const std::string* Find(const char* file) const {
        if (file == name_) return &bytes_;
        return related_ ? related_(file) : nullptr;
    }

    const std::string& name_;
    const std::string& bytes_;
    const RelatedFiles& related_;
};

/// The face meshes read so far, and their triangles.
struct Collected {
    std::vector<facet_face_data> faces;
    std::size_t triangles = 0;
};

/// Appends the triangles of every mesh below `node`, placed by the accumulated transform. The
/// node tree is as deep as the file's (a glTF file's is bounded before it is read; the other
/// formats give one level).
void CollectMeshes(const aiScene& scene, const aiNode& node, const aiMatrix4x4& parent, Collected& out) {
    const aiMatrix4x4 transform = parent * node.mTransformation;
    for (unsigned m = 0; m < node.mNumMeshes; ++m) {
        const aiMesh& mesh = *scene.mMeshes[node.mMeshes[m]];
        facet_face_data face;
        if (out.triangles + mesh.mNumFaces > MeshLimits::kTriangles)
            throw MeshFileError("holds more than " + std::to_string(MeshLimits::kTriangles) + " triangles");
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            const aiFace& polygon = mesh.mFaces[f];
            if (polygon.mNumIndices != 3) continue;
            ++out.triangles;
            for (unsigned k = 0; k < 3; ++k)
                face.triangles.push_back(static_cast<int>(polygon.mIndices[k]));
        }
        if (face.triangles.empty()) continue;
        face.coordinates.reserve(3 * static_cast<std::size_t>(mesh.mNumVertices));
        for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
            const aiVector3D p = transform * mesh.mVertices[v];
            for (const double c : {double(p.x), double(p.y), double(p.z)}) {
                if (!std::isfinite(c)) throw MeshFileError("coordinates that are not finite numbers");
                if (std::fabs(c) > 1e9) throw MeshFileError("coordinates beyond +-1e9");
                face.coordinates.push_back(c);
            }
        }
        out.faces.push_back(std::move(face));
    }
    for (unsigned c = 0; c < node.mNumChildren; ++c)
        CollectMeshes(scene, *node.mChildren[c], transform, out);
}

const char* const kInconsistent =
    "the mesh library finds it inconsistent (an index beyond the vertices, or fewer elements than declared)";

/// Checks every face of the scene (at least one index, each within its mesh's vertices) and
/// sets each mesh's kinds of primitive from its faces. A reader of the library can leave faces
/// without indices, or claim kinds a mesh does not hold, which the library's validation lets
/// pass and its processing then trips over (its triangulation asserts on them).
void CheckFaces(const aiScene& scene) {
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        aiMesh& mesh = *scene.mMeshes[m];
        unsigned types = 0;
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            const aiFace& face = mesh.mFaces[f];
            if (face.mNumIndices == 0 || !face.mIndices) throw MeshFileError(kInconsistent);
            if (face.mNumIndices > MeshLimits::kPolygonCorners) {
                throw MeshFileError("holds a polygon of " + std::to_string(face.mNumIndices) + " corners, more than " +
                                    std::to_string(MeshLimits::kPolygonCorners));
            }
            for (unsigned k = 0; k < face.mNumIndices; ++k) {
                if (face.mIndices[k] >= mesh.mNumVertices) throw MeshFileError(kInconsistent);
            }
            const unsigned n = face.mNumIndices;
            types |= n == 1   ? aiPrimitiveType_POINT
                     : n == 2 ? aiPrimitiveType_LINE
                     : n == 3 ? aiPrimitiveType_TRIANGLE
                              : aiPrimitiveType_POLYGON;
        }
        mesh.mPrimitiveTypes = types;
    }
}

/// The reason for a file the library did not read, in words of the tool's own: the
/// library's messages may quote the file.
std::string RefusalReason(const std::string& libraryMessage, const std::string& name) {
    if (libraryMessage.rfind("No suitable reader found", 0) == 0) return "not in a mesh format the mesh library reads";
    if (libraryMessage.rfind("Validation failed", 0) == 0) return kInconsistent;
    const std::string extension = std::filesystem::path(name).extension().string();
    return "the mesh library cannot read it" + (extension.empty() ? std::string() : " as " + extension);
}

} // namespace

std::vector<facet_face_data> ReadMeshBytes(const std::string& bytes, const std::string& name,
                                           const RelatedFiles& related) {
    if (bytes.empty()) throw MeshFileError("is empty");
    const MeshFormat format = DetectMeshFormat(bytes, name);
    CheckMeshHeader(bytes, format);
    if (format == MeshFormat::Gltf || format == MeshFormat::Glb) CheckGltf(bytes, format, name, related);
    Assimp::Importer importer;
    importer.SetIOHandler(new BoundedFiles(name, bytes, related));
    // Only positions matter: dropping the rest lets vertices that share a position be joined.
    importer.SetPropertyInteger(AI_CONFIG_PP_RVC_FLAGS, aiComponent_NORMALS | aiComponent_TANGENTS_AND_BITANGENTS |
                                                            aiComponent_COLORS | aiComponent_TEXCOORDS |
                                                            aiComponent_BONEWEIGHTS | aiComponent_ANIMATIONS |
                                                            aiComponent_TEXTURES | aiComponent_LIGHTS |
                                                            aiComponent_CAMERAS | aiComponent_MATERIALS);
    // The library checks what it read before anything works on it; the processing follows
    // only on a scene that passed.
    const aiScene* scene = importer.ReadFile(name, aiProcess_ValidateDataStructure);
    if (scene) {
        CheckFaces(*scene);
        scene = importer.ApplyPostProcessing(aiProcess_RemoveComponent | aiProcess_Triangulate |
                                             aiProcess_JoinIdenticalVertices | aiProcess_SortByPType);
    }
    if (!scene || !scene->mRootNode) throw MeshFileError(RefusalReason(importer.GetErrorString(), name));
    Collected collected;
    CollectMeshes(*scene, *scene->mRootNode, aiMatrix4x4(), collected);
    if (collected.faces.empty()) throw MeshFileError("holds no triangles");
    return std::move(collected.faces);
}

} // namespace QuorVizTool
