/*
 * Reads a mesh file through Assimp and flattens its node tree into triangle sets in one common
 * space. ReadMeshFile first checks the path, then imports the file and collects recursively from
 * the root node. The importer owns the scene, so coordinates and indices are copied out before it
 * is destroyed. Failures found here are thrown as MeshFileError with the reason alone.
 */
#include "MeshFile.h"
#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace QuorVizTool {

namespace {

void CheckReadable(const std::string& path) {
    std::error_code error;
    // Follows symbolic links, so a link to a regular file is accepted.
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) throw MeshFileError("no such file");
    if (std::filesystem::is_directory(status)) throw MeshFileError("is a directory");
    if (!std::filesystem::is_regular_file(status)) throw MeshFileError("not a regular file");
    std::ifstream probe(path, std::ios::binary);
    if (!probe) throw MeshFileError(std::strerror(errno));
}

/// Appends the triangles of every mesh below `node`, placed by the accumulated transform.
void CollectMeshes(const aiScene& scene, const aiNode& node, const aiMatrix4x4& parent,
                   std::vector<facet_face_data>& out) {
    // With the parent on the left, a point goes through the node's own transform first and then
    // through those of its ancestors.
    const aiMatrix4x4 transform = parent * node.mTransformation;
    for (unsigned m = 0; m < node.mNumMeshes; ++m) {
        const aiMesh& mesh = *scene.mMeshes[node.mMeshes[m]];
        // Made per placement: a mesh used by two nodes yields two entries, each with its own
        // coordinates.
        facet_face_data face;
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            const aiFace& polygon = mesh.mFaces[f];
            // Triangulation leaves points and lines as they are, with one or two indices.
            if (polygon.mNumIndices != 3) continue;
            for (unsigned k = 0; k < 3; ++k)
                face.triangles.push_back(static_cast<int>(polygon.mIndices[k]));
        }
        if (face.triangles.empty()) continue;
        face.coordinates.reserve(3 * static_cast<std::size_t>(mesh.mNumVertices));
        // Vertices are copied in order, including unused ones, so the indices taken above stay
        // right without renumbering.
        for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
            const aiVector3D p = transform * mesh.mVertices[v];
            for (const double c : {double(p.x), double(p.y), double(p.z)}) {
                // Checked after the transform, which can itself push a value out of range. NaN
                // needs this test of its own because it compares false with the limit below.
                if (!std::isfinite(c)) throw MeshFileError("coordinates that are not finite numbers");
                if (std::fabs(c) > 1e9) throw MeshFileError("coordinates beyond +-1e9");
                face.coordinates.push_back(c);
            }
        }
        out.push_back(std::move(face));
    }
    for (unsigned c = 0; c < node.mNumChildren; ++c)
        CollectMeshes(scene, *node.mChildren[c], transform, out);
}

} // namespace

std::vector<facet_face_data> ReadMeshFile(const std::string& path) {
    CheckReadable(path);
    Assimp::Importer importer;
    // Only positions matter: dropping the rest lets vertices that share a position be joined.
    importer.SetPropertyInteger(AI_CONFIG_PP_RVC_FLAGS, aiComponent_NORMALS | aiComponent_TANGENTS_AND_BITANGENTS |
                                                            aiComponent_COLORS | aiComponent_TEXCOORDS |
                                                            aiComponent_BONEWEIGHTS | aiComponent_ANIMATIONS |
                                                            aiComponent_TEXTURES | aiComponent_LIGHTS |
                                                            aiComponent_CAMERAS | aiComponent_MATERIALS);
    // SortByPType splits meshes that mix triangles with points or lines. The returned scene lives
    // only as long as `importer`.
    const aiScene* scene = importer.ReadFile(path, aiProcess_RemoveComponent | aiProcess_Triangulate |
                                                       aiProcess_JoinIdenticalVertices | aiProcess_SortByPType);
    if (!scene || !scene->mRootNode) throw MeshFileError(importer.GetErrorString());
    std::vector<facet_face_data> faces;
    CollectMeshes(*scene, *scene->mRootNode, aiMatrix4x4(), faces);
    // CollectMeshes adds no empty entries, so an empty list means that the whole tree had no
    // triangle.
    if (faces.empty()) throw MeshFileError("holds no triangles");
    return faces;
}

} // namespace QuorVizTool
