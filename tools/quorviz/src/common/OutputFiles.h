#pragma once
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace QuorVizTool {

/// The files a command writes, never left half-written and never put where something other
/// than a file stood. By what the path names:
/// - "-": the bytes go to the standard output stream given;
/// - a regular file, a symbolic link to one, or nothing yet: a complete new file is made
///   beside the target (the link followed: the file it names is replaced, the link stays)
///   and renamed over it, keeping the permissions of the file it replaces;
/// - a character device or a FIFO: written directly (a FIFO waits for its reader);
/// - anything else (a folder, a block device, a socket, a link to nothing) is refused, and so
///   is a path that names one of the command's input files or another output (compared as
///   files where both exist, else as absolute paths free of links, "." and "..");
/// - an empty path is bad input (InputError).
/// Commit writes the temporary files first, then the direct outputs, and renames the
/// temporary files into place only when all of them are complete; SIGINT, SIGTERM, SIGHUP,
/// SIGQUIT and SIGPIPE remove the temporary files, and a temporary file of a target that a
/// process which is gone left behind is removed when the target is next written. Not
/// thread-safe.
class OutputFiles {
public:
    /// `inputs`: the files the command read, which no output may name.
    OutputFiles(std::vector<std::string> inputs, std::ostream& standardOutput);

    /// Takes `path` as an output and returns its number for Fill; throws OutputError "PATH:
    /// cannot write: reason" when it is refused. Meant for every output before the work that
    /// makes them.
    std::size_t Plan(const std::string& path);
    /// The bytes of output `number`.
    void Fill(std::size_t number, std::string bytes);
    /// Writes every planned file. A failure removes the temporary files it made, and throws
    /// OutputError "PATH: cannot write: reason".
    void Commit();

private:
    struct Pending {
        std::string path;
        std::string bytes;
    };

    std::vector<std::string> inputs_;
    std::ostream& standardOutput_;
    std::vector<Pending> files_;
};

} // namespace QuorVizTool
