#pragma once
#include "CadModel.h"
#include <QuorKernel/Construction.h>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace QuorVizTool {

class InputFile;

/// The face meshes of one mesh file, shared by every entity that names it.
using MeshFaces = std::shared_ptr<const std::vector<facet_face_data>>;
/// The bodies of one CAD file, shared by every entity that names it.
using CadFile = std::shared_ptr<const CadModel>;

/// Where the mesh and CAD files of one model come from, and those read so far. Paths start at
/// the model file's folder and must stay inside it (after following links) unless `anywhere` is
/// given; a file is read once however often, and by whichever path, it is named. Each file,
/// and what the mesh files refer to (an OBJ's material library, ...), passes the same rules; a
/// CAD file counts against the same limits as a mesh file.
class MeshFolder {
public:
    /// The most one mesh file, and all of them together, may hold.
    static constexpr std::size_t kFileLimit = std::size_t(128) << 20;
    static constexpr std::size_t kTotalLimit = std::size_t(512) << 20;

    /// `folder` is the model file's folder ("" for the current one); CAD files are meshed
    /// with `cad`.
    MeshFolder(const std::string& folder, bool anywhere, const CadOptions& cad = CadOptions());

    /// The face meshes of the file `given` names; throws MeshFileError.
    MeshFaces Read(const std::string& given);
    /// The bodies of the CAD file `given` names; throws MeshFileError (with the reason for a
    /// file that cannot be opened) or CadFileError.
    CadFile ReadCad(const std::string& given);

private:
    /// The file `path` names, made absolute and free of links; throws MeshFileError when it
    /// lies outside the folder and that is not allowed.
    std::filesystem::path Resolve(const std::filesystem::path& path) const;
    /// The bytes of `file`, counted against the total.
    std::string ReadBytes(InputFile& file);
    /// What a mesh file refers to, or nullptr when it may not or cannot be read.
    const std::string* Related(const std::string& path);

    std::filesystem::path folder_; ///< absolute, free of links
    bool anywhere_;
    CadOptions cad_;
    std::size_t total_ = 0;
    std::map<std::pair<std::uint64_t, std::uint64_t>, MeshFaces> meshes_; ///< by device and inode
    std::map<std::string, std::unique_ptr<std::string>> related_;         ///< null: refused
    std::map<std::pair<std::uint64_t, std::uint64_t>, CadFile> cadFiles_; ///< by device and inode
};

} // namespace QuorVizTool
