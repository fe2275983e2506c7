/*
 * Queues file contents in memory and puts them on disk in two phases: Add touches nothing on disk,
 * and Commit writes a temporary for each queued file before it renames them in the order they were
 * added. A failure in the first phase leaves the targets as they were; one in the second leaves
 * the targets renamed so far in place.
 */
#include "OutputFiles.h"
#include "InputError.h"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace QuorVizTool {

namespace {

/// Writes `bytes` to a new file beside `path` and returns its name.
std::string WriteTemporary(const std::string& path, const std::string& bytes) {
    const std::filesystem::path target(path);
    if (std::filesystem::is_directory(target)) throw OutputError(path + ": cannot write: is a directory");
    for (int attempt = 0; attempt < 100; ++attempt) {
        // For "out.glb" and process 123 this gives ".out.glb.tmp123-0", then ".out.glb.tmp123-1"
        // if that name is taken. It has to be in the target's own folder, because rename cannot
        // cross file systems.
        const std::filesystem::path temporary =
            target.parent_path() /
            ("." + target.filename().string() + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(attempt));
        std::FILE* file = std::fopen(temporary.string().c_str(), "wbx");
        if (!file) {
            if (errno == EEXIST) continue;
            throw OutputError(path + ": cannot write: " + std::strerror(errno));
        }
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        // fclose can change errno, so the reason for a short write is saved first. fclose also
        // flushes buffered bytes, so its result counts as part of the write.
        const int writeError = errno;
        const bool closed = std::fclose(file) == 0;
        if (!written || !closed) {
            const std::string reason = std::strerror(written ? errno : writeError);
            std::remove(temporary.string().c_str());
            throw OutputError(path + ": cannot write: " + reason);
        }
        return temporary.string();
    }
    throw OutputError(path + ": cannot write: no free temporary name");
}

} // namespace

void OutputFiles::Add(std::string path, std::string bytes) { files_.emplace_back(std::move(path), std::move(bytes)); }

void OutputFiles::Commit() {
    std::vector<std::string> temporaries;
    const auto removeAll = [&temporaries] {
        for (const std::string& name : temporaries)
            std::remove(name.c_str());
    };
    try {
        for (const auto& file : files_)
            temporaries.push_back(WriteTemporary(file.first, file.second));
    } catch (...) {
        removeAll();
        throw;
    }
    for (std::size_t i = 0; i < files_.size(); ++i) {
        if (std::rename(temporaries[i].c_str(), files_[i].first.c_str()) != 0) {
            const std::string reason = std::strerror(errno);
            // The names before i have been renamed and are gone: if i is 2 of 4, only temporaries
            // 2 and 3 are left to remove.
            temporaries.erase(temporaries.begin(), temporaries.begin() + static_cast<std::ptrdiff_t>(i));
            removeAll();
            throw OutputError(files_[i].first + ": cannot write: " + reason);
        }
    }
    files_.clear();
}

} // namespace QuorVizTool
