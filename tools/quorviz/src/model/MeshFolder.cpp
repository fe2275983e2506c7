/*
 * Reads the mesh and CAD files that a model names, confined to the model file's folder unless any
 * path is allowed. Read and ReadCad resolve the path, then go through ReadOnce, which reuses an
 * earlier result for the same file. Files that a mesh refers to come in through Related while the
 * mesh is being parsed. All of them draw on one running total, total_, which only grows.
 */
#include "MeshFolder.h"
#include "Files.h"
#include "MeshFile.h"
#include "MeshLimits.h"
#include <algorithm>
#include <cerrno>

namespace QuorVizTool {

namespace {

// Compares whole path components, so /data/models2 is not inside /data/models. The folder itself
// counts as inside, and an empty last component (from a trailing slash) ends the comparison. Both
// paths must be resolved already, as ".." is not interpreted here.
bool Inside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    auto f = folder.begin();
    auto p = path.begin();
    for (; f != folder.end() && !f->empty(); ++f, ++p) {
        if (p == path.end() || *f != *p) return false;
    }
    return true;
}

MeshFileError Refusal(const FileReadError& error) {
    if (error.Code() == ENOENT || error.Code() == ENOTDIR) return MeshFileError("no such file");
    return MeshFileError(error.what());
}

/// What `read` makes of the file at `path`, made once per file: a file named again (by any
/// path) is found in `cache` by its device and inode.
template <class Value, class Read>
Value ReadOnce(const std::filesystem::path& path, std::map<std::pair<std::uint64_t, std::uint64_t>, Value>& cache,
               const Read& read) {
    try {
        // Opened even when the result is cached, because the identity is taken from the open file.
        // A failed read stores nothing, so naming the file again tries it again.
        InputFile file(path.string());
        const std::pair<std::uint64_t, std::uint64_t> identity{file.Device(), file.Inode()};
        const auto known = cache.find(identity);
        if (known != cache.end()) return known->second;
        Value value = read(file);
        cache.emplace(identity, value);
        return value;
    } catch (const FileReadError& error) {
        throw Refusal(error);
    }
}

} // namespace

MeshFolder::MeshFolder(const std::string& folder, bool anywhere, const CadOptions& cad)
    : anywhere_(anywhere), cad_(cad) {
    cad_.triangleLimit = MeshLimits::kTriangles;
    const std::filesystem::path absolute = std::filesystem::absolute(folder.empty() ? "." : folder);
    std::error_code error;
    // Resolved the same way as the paths in Resolve, since Inside compares the two component by
    // component.
    folder_ = std::filesystem::weakly_canonical(absolute, error);
    if (error) folder_ = absolute.lexically_normal();
}

std::filesystem::path MeshFolder::Resolve(const std::filesystem::path& path) const {
    const std::filesystem::path joined = path.is_absolute() ? path : folder_ / path;
    std::error_code error;
    // Links and ".." are resolved before the folder check, so a link within the folder is judged
    // by where it leads. With the folder /m, "../x.stl" becomes /x.stl and is refused.
    std::filesystem::path resolved = std::filesystem::weakly_canonical(joined, error);
    if (error) resolved = joined.lexically_normal();
    if (!anywhere_ && !Inside(resolved, folder_))
        throw MeshFileError("lies outside the model file's folder (--any-mesh-path allows that)");
    return resolved;
}

std::string MeshFolder::ReadBytes(InputFile& file) {
    // A file over kFileLimit is not reported here as a matter of the total; it goes on to ReadAll,
    // which is given the smaller of the two limits. The subtraction relies on total_ never passing
    // kTotalLimit.
    if (file.Size() > kTotalLimit - total_ && file.Size() <= kFileLimit)
        throw MeshFileError("the mesh files together are larger than " + ByteSize(kTotalLimit));
    std::string bytes = file.ReadAll(std::min(kFileLimit, kTotalLimit - total_));
    total_ += bytes.size();
    return bytes;
}

const std::string* MeshFolder::Related(const std::string& path) {
    const auto known = related_.find(path);
    if (known != related_.end()) return known->second.get();
    // The entry is made before the attempt, so a failure stays as null and is not tried again. The
    // strings are held by pointer, so those already handed out stay valid as the map grows. The
    // key is the path as asked for: two spellings of one file are read and counted twice.
    std::unique_ptr<std::string>& bytes = related_[path];
    try {
        InputFile file(Resolve(path).string());
        bytes = std::make_unique<std::string>(ReadBytes(file));
    } catch (const std::runtime_error&) {
        // Refused or unreadable: the mesh library goes on without it, or says that it cannot.
    }
    return bytes.get();
}

MeshFaces MeshFolder::Read(const std::string& given) {
    const std::filesystem::path path = Resolve(given);
    return ReadOnce(path, meshes_, [&](InputFile& file) {
        const std::string bytes = ReadBytes(file);
        return std::make_shared<const std::vector<facet_face_data>>(
            ReadMeshBytes(bytes, path.string(), [this](const std::string& other) { return Related(other); }));
    });
}

CadFile MeshFolder::ReadCad(const std::string& given) {
    const std::filesystem::path path = Resolve(given);
    return ReadOnce(path, cadFiles_, [&](InputFile& file) {
        if (file.Size() == 0) throw MeshFileError("is empty");
        if (file.Size() > kFileLimit) throw MeshFileError("is larger than " + ByteSize(kFileLimit));
        if (file.Size() > kTotalLimit - total_)
            throw MeshFileError("the mesh and CAD files together are larger than " + ByteSize(kTotalLimit));
        // Counted before parsing, so a file that the CAD reader then rejects has still used its
        // share of the total.
        total_ += file.Size();
        // The CAD readers open the file themselves: the checks above hold for what they read.
        return std::make_shared<const CadModel>(ReadCadFile(path.string(), cad_));
    });
}

} // namespace QuorVizTool
