/*
 * Loads a file byte for byte into one string, reporting a directory, a failed open or a broken
 * read as an InputError naming the path.
 */
#include "Files.h"
#include "InputError.h"
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace QuorVizTool {

std::string ReadWholeFile(const std::string& path) {
    std::error_code error;
    // The error_code overload does not throw, so a missing path falls through to the open below.
    if (std::filesystem::is_directory(path, error)) throw InputError::InFile(path, "is a directory");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw InputError::InFile(path, std::string("cannot read: ") + std::strerror(errno));
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw InputError::InFile(path, "cannot read");
    return text.str();
}

} // namespace QuorVizTool
